#ifndef DIALOGEDITLOG_H
#define DIALOGEDITLOG_H

#include <QDialog>
#include <QPersistentModelIndex>

namespace Ui {
class DialogEditLog;
}

class QAbstractItemModel;

// Edits the name and the description of one stored log, through the folder tree model
// (which writes them to the database). Modeless: the browser goes on meanwhile, so on OK
// the row is found again by the log's id; a log that is gone is said so.
class DialogEditLog : public QDialog
{
    Q_OBJECT

public:
    // index: any cell of the log's row in model (the folder tree, or a proxy over it).
    DialogEditLog(QAbstractItemModel* model, QModelIndex index, QWidget* parent = nullptr);
    ~DialogEditLog() override;

    int logId() const { return m_logId; }

public slots:
    void accept() override;

private:
    // Column 0 of the log's row, found again by id when the kept one went.
    QModelIndex logRow() const;

    QAbstractItemModel* m_model;
    QPersistentModelIndex m_nameCell;
    QPersistentModelIndex m_detailsCell;
    int m_logId = 0;
    Ui::DialogEditLog* ui;
};

#endif // DIALOGEDITLOG_H
