#ifndef DIALOGLOADLOGS_H
#define DIALOGLOADLOGS_H

#include <QDialog>
#include <QVector>

#include "telemetrydatapackage.h"

namespace Ui {
class DialogLoadLogs;
}

class WidgetModel;

// Stores several downloaded logs in the program database, all under one model and folder
// the user picks; each is named after its log and described by its date. A failure is
// shown; the logs stored before it stay stored and a retry stores only the rest.
class DialogLoadLogs : public QDialog
{
    Q_OBJECT

public:
    DialogLoadLogs(QVector<TelemetryDataPackage> packages, QWidget* parent = nullptr);
    ~DialogLoadLogs() override;

    WidgetModel* chooser() const;
    // How many of the packages are stored already.
    int storedCount() const { return m_stored; }

signals:
    // Every log was stored under modelId (logId is 0); the dialog closes next.
    void modelActivated(int modelId, int logId);

public slots:
    void accept() override;

private:
    QVector<TelemetryDataPackage> m_packages;
    Ui::DialogLoadLogs* ui;
    int m_modelId = 0;
    int m_folderId = 0;
    int m_stored = 0;
};

#endif // DIALOGLOADLOGS_H
