#ifndef QUICKFIXTURE_H
#define QUICKFIXTURE_H

// Helpers of the tests of the QML windows: items of a view found by name or text, and a
// record of the QML engine's complaints.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStringList>
#include <mutex>

namespace QuickFixture {

// Collects the warnings and errors logged while it lives (QML complaints among them).
class MessageLog
{
public:
    MessageLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList warnings() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_warnings;
    }
    // Warnings that name a QML document or the QML engine.
    QStringList qmlWarnings() const
    {
        QStringList found;
        for (const QString& w : warnings()) {
            if (w.contains(QLatin1String("qml"), Qt::CaseInsensitive) || w.contains(QLatin1String("qrc:"))
                || w.contains(QLatin1String("Quick")))
                found << w;
        }
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        MessageLog* log = s_current;
        if (log && type != QtDebugMsg && type != QtInfoMsg) {
            std::lock_guard<std::mutex> lock(log->m_mutex);
            log->m_warnings << text;
        }
        if (log && log->m_previous)
            log->m_previous(type, context, text);
    }

    static inline MessageLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_warnings;
};

// Every item below `root` with that object name.
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (!root)
        return found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << itemsNamed(child, name);
    }
    return found;
}

// The texts of every Text item below `root`.
inline QStringList texts(QQuickItem* root)
{
    QStringList found;
    if (!root)
        return found;
    for (QQuickItem* child : root->childItems()) {
        const QVariant text = child->property("text");
        if (text.isValid() && child->inherits("QQuickText"))
            found << text.toString();
        found << texts(child);
    }
    return found;
}

// A drag that enters, moves over and drops at pos.
inline void dropOn(QWidget* target, QMimeData* data, const QPoint& pos)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace QuickFixture

#endif // QUICKFIXTURE_H
