#ifndef DIALOGQXTASKA_H
#define DIALOGQXTASKA_H

#include "dialogbusycursor.h"
#include "sdcfat.h"
#include "sensordata.h"
#include "serialworkerrelay.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QPushButton;
class QTableWidget;
class QXTRecordsModel;
class SelectableTableView;
class SerialPortWrapper;

// The QUIBEX taska terminal box: the recordings on its card (loaded as logs on request),
// its sound files, and the sensor labels found on the card, stored as display defaults.
// While it is open the serial worker is held in the terminal-box mode. The loaded logs go
// from the worker to the main window directly; the dialog only learns the result.
//
// A failure of the serial port gets one box, the dialog's, in place of the main window's;
// while no port is open nothing can be loaded, and a port opened again has its card read
// anew. The way back is the dialog's own, since it keeps the main window's port chooser
// out of reach: Retry in the box, or Reconnect beside Close while the port stays closed,
// opens the port again under its name. However it closes (Close, Escape, done(), success,
// the window's close button, deletion) it gives back the mode and its busy cursor once,
// and stops a card read that is still running. Deletes itself when closed.
class DialogQXTaska : public QDialog
{
    Q_OBJECT

public:
    explicit DialogQXTaska(SerialPortWrapper* worker, QWidget* parent = nullptr);
    ~DialogQXTaska() override;

    void done(int result) override;

    // Runs the dialog modally to its end (the main window's opener).
    static void run(SerialPortWrapper* worker, QWidget* parent);

private slots:
    void loadRecordPressed(bool doubleClickedItem);
    void handleSensorsDetected(const QVector<SensorData>& sensors);
    void handleRecordsLoaded(const SoundFATVector& records);
    void handleSoundsLoaded(const SoundFATVector& sounds);
    void QXTaskaLogItemsLoaded(int status);
    void portOpenChanged(bool open);
    void portFailed();
    // Opens the port that failed again; its card is read anew once it is open.
    void reconnect();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildRecordsPage();
    QWidget* buildSoundsPage();
    // Gives back the mode and the cursor, and stops a running read; once.
    void release();
    void setControlsEnabled(bool enabled);
    // The failed load's box, once the worker has been heard out: a port failure behind the
    // failed load is told in the same box.
    void reportLoadFailure();
    // A warning box; none while another of this dialog's is open. With `offerRetry` (the
    // port failed) it has Retry as well, which reconnects.
    void warn(const QString& text, bool offerRetry = false);
    // Reconnect is offered while the port the worker holds is closed.
    void updateReconnect();
    bool portOpen() const;

    QPointer<SerialPortWrapper> m_worker;
    QXTRecordsModel* m_model = nullptr;
    SelectableTableView* m_view = nullptr;
    QPushButton* m_load = nullptr;
    QTableWidget* m_sounds = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_reconnect = nullptr;
    DialogBusyCursor m_busy;
    bool m_loading = false;
    bool m_loadFailed = false; // its box is still to come
    bool m_boxOpen = false;
    bool m_released = false;
    // The port's error text while it is still to be told.
    QString m_portError;
    SerialWorkerRelay::PortErrorClaim m_portErrors;
};

#endif // DIALOGQXTASKA_H
