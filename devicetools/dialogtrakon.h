#ifndef DIALOGTRAKON_H
#define DIALOGTRAKON_H

#include "dialogbusycursor.h"
#include "serialworkerrelay.h"
#include "telemetrydatapackage.h"
#include "trakonpacket.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QVector>

class QLabel;
class QProgressBar;
class QPushButton;
class SelectableTableView;
class SerialPortWrapper;
class TRAKONRecordsModel;

// Imports tracks from the TRAKON GPS logger. While it is open the serial worker runs its
// GPS-logger session: the dialog lists the track headers, downloads the chosen tracks
// with the overall progress and a Cancel button, and offers Close or Retry on a session
// error. The tracks go from the worker to the main window directly.
//
// A cancelled download keeps the tracks finished before it (the worker delivers them as
// logs; the dialog says how many). A port that fails under the session is a session error
// ("USB adapter not found"), the one box of that failure; Retry then opens the port again.
// However it closes, the dialog ends the session, hides the progress and gives back its
// busy cursor, once. Deletes itself when closed.
class DialogTRAKON : public QDialog
{
    Q_OBJECT

public:
    explicit DialogTRAKON(SerialPortWrapper* worker, QWidget* parent = nullptr);
    ~DialogTRAKON() override;

    void done(int result) override;

    // Runs the dialog modally to its end (the main window's opener).
    static void run(SerialPortWrapper* worker, QWidget* parent);

private slots:
    void processError(const QString& message);
    void loadRecordPressed(bool doubleClickedItem);
    void handleHeadersLoaded(const TRAKONRecords& records);
    void onRecordsLoaded(int result, const QVector<TelemetryDataPackage>& records);
    void onPercentageChanged(int percent);
    void cancelPressed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildRecordsPage();
    void connectError();
    void resetCounters();
    // The worker has handled the cancel: whatever it delivered for it has arrived.
    void cancelSettled();
    void setControlsEnabled(bool enabled);
    // Ends the session, hides the progress and gives back the cursor; once.
    void release();

    QPointer<SerialPortWrapper> m_worker;
    TRAKONRecordsModel* m_model = nullptr;
    SelectableTableView* m_view = nullptr;
    QPushButton* m_load = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_noRecords = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    DialogBusyCursor m_busy;
    QMetaObject::Connection m_errorConnection;
    SerialWorkerRelay::PortErrorClaim m_portErrors;

    // Progress of a download: tracks asked for (0: none running) and finished.
    int m_requested = 0;
    int m_finished = 0;
    // The download that runs (set until its result, a cancel or an error) and its size.
    bool m_downloading = false;
    int m_downloadSize = 0;
    // A progress below 100 was seen in this download (a leading 100 is the previous
    // read's end).
    bool m_progressStarted = false;
    // Cancel pressed, and the worker has not handled it yet.
    bool m_cancelSettling = false;
    int m_keptAfterCancel = 0;
    bool m_released = false;
};

#endif // DIALOGTRAKON_H
