#ifndef MODALANSWERER_H
#define MODALANSWERER_H

// Answers the modal boxes and dialogs the main window opens while a test drives it: a
// timer looks for the application's active modal widget, records what it shows and
// answers it with the scripted reply (or a default one).
//
// A progress dialog is the program's wait while it works, shown only when the work takes
// longer than a moment: a loaded machine shows it where a free one does not. It is not
// recorded and not answered (it closes when the work ends), and the widget below it is not
// recorded again once it has gone; a handler still sees it, with the kind "wait".

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

struct ModalRecord
{
    QString kind;  // "box", "file" or "dialog" ("wait" only for a handler)
    QString title;
    QString text;  // the box's text, the file dialog's caption
    QStringList buttons;
};

class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    // Gets the modal widget and what was recorded of it; returns true once it has
    // answered it. Without a handler: boxes get "Close", "Cancel", "No" or "OK" (the first
    // that exists), file dialogs are cancelled, other dialogs accepted.
    using Handler = std::function<bool(QWidget* modal, const ModalRecord& record)>;

    ModalAnswerer()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // The file that the next file dialog chooses (then cleared); empty: cancel.
    void setNextFile(const QString& path) { m_nextFile = path; }

    QList<ModalRecord> records;
    // Most modal widgets seen open at the same time.
    int mostOpenAtOnce = 0;

    QStringList titles() const
    {
        QStringList list;
        for (const ModalRecord& r : records)
            list << r.title;
        return list;
    }

    static bool clickButton(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove('&') == text) {
                button->click();
                return true;
            }
        }
        return false;
    }

private slots:
    void poll()
    {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w)))
                ++open;
        }
        mostOpenAtOnce = qMax(mostOpenAtOnce, open);

        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (qobject_cast<QProgressDialog*>(modal)) {
            ModalRecord wait;
            wait.kind = QStringLiteral("wait");
            wait.title = modal->windowTitle();
            if (m_handler)
                m_handler(modal, wait);
            return;
        }
        if (modal != m_current) {
            m_current = modal;
            ModalRecord record;
            record.title = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                record.kind = QStringLiteral("box");
                record.text = box->text();
                for (QAbstractButton* button : box->buttons())
                    record.buttons << button->text().remove('&');
            } else if (qobject_cast<QFileDialog*>(modal)) {
                record.kind = QStringLiteral("file");
                record.text = modal->windowTitle();
            } else {
                record.kind = QStringLiteral("dialog");
            }
            records.append(record);
        }
        const ModalRecord& record = records.last();
        if (m_handler && m_handler(modal, record))
            return;
        answerDefault(modal);
    }

private:
    void answerDefault(QWidget* modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (const char* text : {"Close", "Cancel", "No", "OK"}) {
                if (clickButton(box, QLatin1String(text)))
                    return;
            }
            box->reject();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (m_nextFile.isEmpty()) {
                files->reject();
            } else {
                // The whole path typed into the name field: it does not depend on the folder
                // the dialog has got to show meanwhile.
                files->selectFile(m_nextFile);
                if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(m_nextFile);
                m_nextFile.clear();
                static_cast<QDialog*>(files)->accept();
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->accept();
        }
    }

    QTimer m_timer;
    Handler m_handler;
    QString m_nextFile;
    QPointer<QWidget> m_current;
};

#endif // MODALANSWERER_H
