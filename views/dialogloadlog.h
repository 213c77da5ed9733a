#ifndef DIALOGLOADLOG_H
#define DIALOGLOADLOG_H

#include <QDialog>
#include <QString>

namespace Ui {
class DialogLoadLog;
}

class WidgetManager;
class WidgetModel;

// Stores the telemetry model's current log in the program database, under a model and
// folder the user picks, with the name and description the user edits. The log is
// packed off the window's thread; a failure is shown and leaves no row behind.
class DialogLoadLog : public QDialog
{
    Q_OBJECT

public:
    DialogLoadLog(WidgetManager* manager, QWidget* parent = nullptr);
    ~DialogLoadLog() override;

    WidgetModel* chooser() const;

signals:
    // The log was stored as logId under modelId; the dialog closes next.
    void modelActivated(int modelId, int logId);

public slots:
    void showDialog();
    void accept() override;

private:
    void modelSelected(int modelId, int folderId);

    WidgetManager* m_manager;
    Ui::DialogLoadLog* ui;
    int m_modelId = 0;
    int m_folderId = 0;
    QString m_hint;
};

#endif // DIALOGLOADLOG_H
