#ifndef APPSLISTMODEL_H
#define APPSLISTMODEL_H

#include "appssource.h"

#include <QAbstractListModel>
#include <QMap>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>
#include <QVersionNumber>

class FileDownloader;

// The Lua apps of every app catalogue merged into one list, keyed by the file name of each
// app's main file, with their state on the transmitter volume. Catalogues load through the
// view's fetch protocol, the default one first.
class AppsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        VersionRole = Qt::UserRole,
        AuthorRole,
        InstalledRole,
        UpToDateRole,
        HardwareIdsRole,
        MinFirmwareRole
    };

    // Preview pictures larger than this, in bytes or in pixels per side, are not shown.
    static constexpr qint64 kMaxIconBytes = 1024 * 1024;
    static constexpr int kMaxIconSide = 1024;

    struct LuaAppPrivate : LuaApp
    {
        explicit LuaAppPrivate(const LuaApp& app) : LuaApp(app) {}
        ~LuaAppPrivate();
        bool iconRequested = false;
        QPixmap preview;
        FileDownloader* iconDownloader = nullptr;
        // Volume state, worked out once and refreshed after changes (-1: not yet known).
        int installed = -1;
        int upToDate = -1; // 2: no main file
    };

    explicit AppsListModel(const QStringList& sources = QStringList(), QObject* parent = nullptr);
    ~AppsListModel() override;

    QString rootPath() const { return m_rootPath; }
    // The volume; forgets the worked-out states without a change notification.
    void setRootPath(const QString& path);

    void setCustomAppSources(QStringList sources);
    void initSources(const QStringList& sources);
    QVector<AppsSource*> sources() const { return m_sources; }

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void downloadAppIcon(const QModelIndex& index) const;

    // The app of a row; null outside the list.
    const LuaApp* app(int row) const;
    // The first row with the same name, version, author, release date and hardware ids.
    int findRow(const LuaApp& app) const;
    // Works out the row's volume state again and tells the views.
    void refreshRow(int row);

signals:
    void appsLoaded();
    void error(QString message);

private slots:
    void onAppsSourceLoadingFinished(int sourceIndex);
    void onAppsInfoDataReady(const AppsSource* source);

private:
    void updateState(LuaAppPrivate* app) const;
    void iconArrived(FileDownloader* downloader, const QPersistentModelIndex& index) const;

    QString m_rootPath;
    QVector<AppsSource*> m_sources;
    QVector<LuaAppPrivate*> m_apps;
    QMap<QString, int> m_mainFileRows;
};

class AppsSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit AppsSortFilterProxyModel(QObject* parent = nullptr);

public slots:
    void setFilterInstalled(bool filter);
    void setFilterCompatible(bool filter);
    void setFilterUpdatable(bool filter);
    void setCurrentTransmitter(int hwId) { m_transmitter = hwId; }
    void setCurrentTransmitterFW(QVersionNumber version) { m_firmware = version; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_filterInstalled = false;
    bool m_filterCompatible = false;
    bool m_filterUpdatable = false;
    int m_transmitter = 0;
    QVersionNumber m_firmware;
};

#endif // APPSLISTMODEL_H
