#ifndef APPSMANAGER_H
#define APPSMANAGER_H

#include "appssource.h"
#include "volumepresence.h"

#include <QDir>
#include <QPoint>
#include <QVector>
#include <QWidget>

class AppDownloader;
class AppsListModel;
class AppsSortFilterProxyModel;
class QCheckBox;
class QItemSelection;
class QLineEdit;
class QListView;
class QProgressDialog;
class QPushButton;
class QSplitter;
class SimpleWebViewer;

// The Lua app manager: the merged app list with its filters and search, the description of
// the selected app, and installing, updating and removing apps on the transmitter volume.
class AppsManager : public QWidget
{
    Q_OBJECT

public:
    explicit AppsManager(QWidget* parent = nullptr);
    ~AppsManager() override;

    void setTransmitterPath(const QString& path);
    // The volume as the wizard found it; installs and removals stop once it has gone.
    void setVolume(const VolumePresence& volume) { m_volume = volume; }
    void setCustomAppsSources(const QStringList& sources);
    // The current transmitter, for the compatibility filter.
    void setTransmitter(int hardwareId, const QVersionNumber& firmware);
    QString getAppsCountMessage() const;

    void installApp(int row);
    void removeApp(int row);
    // Removes the app's files (only its catalogue destinations below "Apps") and the folders
    // that become empty, never above the volume root; false when the main file stays.
    bool doRemoveApp(const LuaApp& app);

    AppsListModel* model() const { return m_model; }
    AppsSortFilterProxyModel* proxy() const { return m_proxy; }
    QListView* view() const { return m_view; }
    int selectedRow() const { return m_selectedRow; }
    QPushButton* installButton() const { return m_install; }
    QPushButton* uninstallButton() const { return m_uninstall; }
    QProgressDialog* progressDialog() const { return m_progress; }

signals:
    // A status text for `timeout` ms (0: until the next one); also statusChanged(QString).
    void statusChanged(QString message, int timeout = 0);
    void error();

public slots:
    void onAppFilterTextChanged(QString text);
    void onCustomMenuRequested(QPoint point);
    void onInstallAppClicked();
    void onUninstallAppClicked();
    void onAppDownloaderFinished();
    // The update step of the context menu, for one row of the list model.
    void updateApp(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onSelectionChanged(const QItemSelection& selected);
    void startInstall(int row, const QString& label, const QString& logText);
    void refreshButtons();
    // Removes a folder's files and then the folder if empty; `parent` is relative to the
    // volume root.
    void removeFolder(const QString& parent, const Folder& folder);
    void removeEmptyUpwards(const QString& directory);
    QString volumePath(const QString& destination) const;
    void emitCount();

    QDir m_transmitterDir;
    VolumePresence m_volume;
    QVector<AppDownloader*> m_downloaders;
    int m_selectedRow = -1;
    AppsListModel* m_model;
    AppsSortFilterProxyModel* m_proxy;
    QListView* m_view;
    QLineEdit* m_search;
    QPushButton* m_clear;
    QSplitter* m_splitter;
    SimpleWebViewer* m_viewer;
    QPushButton* m_install;
    QPushButton* m_uninstall;
    QProgressDialog* m_progress;
    QCheckBox* m_onlyInstalled;
    QCheckBox* m_onlyUpdatable;
    QCheckBox* m_onlyCompatible;
};

#endif // APPSMANAGER_H
