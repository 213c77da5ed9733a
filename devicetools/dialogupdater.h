#ifndef DIALOGUPDATER_H
#define DIALOGUPDATER_H

#include "deviceupdater.h"
#include "serialworkerrelay.h"

#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

class QSortFilterProxyModel;
class SerialPortWrapper;
class UpdatesModel;

namespace Ui {
class DialogUpdater;
}

// Updates the firmware of the sensors on the USB adapter. While it is open the serial
// worker runs its firmware updater mode: the dialog logs the session's statuses, offers
// the versions the firmware database holds for the connected sensor (or a firmware file
// of the user's), and shows the upload's progress. A second tab gives an overview of the
// whole database, filtered by name.
//
// From the moment an update is requested until it has finished or failed the dialog
// cannot be closed: a half-flashed sensor does not start. Otherwise, however it closes,
// it ends the updater mode and hides the progress, once. Status lines also go to the
// application log under "Updater".
//
// A failure of the serial port gets one box, the dialog's, in place of the main window's:
// it says when an update was cut short (the sensor must be updated again), and while the
// port stays closed it offers Reconnect, which opens the port again under its name; the
// session then starts over.
class DialogUpdater : public QDialog
{
    Q_OBJECT

public:
    explicit DialogUpdater(SerialPortWrapper* worker, QWidget* parent = nullptr);
    ~DialogUpdater() override;

    // Refused while an update runs.
    void done(int result) override;
    bool isUpdating() const { return m_updating; }
    QString customUpdateFile() const { return m_customFile; }

    // Runs the dialog modally to its end (the main window's opener).
    static void run(SerialPortWrapper* worker, QWidget* parent);

    // "<!DOCTYPE html>..." around text that has no html element of its own.
    static QString wrapHtml(const QString& text);

private slots:
    void updaterStatusChanged(const UpdatingStatus& status);
    void updaterSetFirmwares(const QStringList& list);
    void updaterRequestUpdateInfo();
    void updaterDetectedUpdateInfo(const QStringList& info);
    void updaterStartUpdate();
    void updaterUpdateProgress(int progress);
    void nextDeviceClicked();
    void updaterSelectCustomUpdate();
    void overviewCurrentRowChanged(const QModelIndex& newIndex, const QModelIndex& oldIndex);
    void filterTextChanged(const QString& text);
    void overviewClearFilter();
    void portOpenedChanged(bool open);
    void portFailed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updaterAppendStatus(const QString& text, bool error);
    void updaterInitStatusText();
    void overviewShowDescription(const QModelIndex& index);
    // The overview's row of the database description (hardware id 0), in the model.
    QModelIndex overviewGetDbInfoIndex() const;
    void hideDbInfoRow();
    // Ends the updater mode and hides the progress; once.
    void release();

    Ui::DialogUpdater* ui = nullptr;
    QPointer<SerialPortWrapper> m_worker;
    UpdatesModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QString m_statusIcon;
    QString m_errorIcon;
    QString m_customFile;
    int m_dbInfoHwId = 0;
    bool m_updating = false;
    // An update was asked for and has not finished: the sensor may hold part of an image.
    bool m_updateUnfinished = false;
    bool m_boxOpen = false;
    bool m_released = false;
    SerialWorkerRelay::PortErrorClaim m_portErrors;
};

#endif // DIALOGUPDATER_H
