/*
 * Checks an update server for newer program builds and device definitions, and downloads the
 * definition database, off the GUI thread. UpdateChecker owns a thread in which
 * UpdateCheckerWorker runs; each request is queued there as feed addresses first, then the program
 * check, then the device check. The program check reads the release feed and, when nothing newer
 * is found and development builds are wanted, goes on to the testing feed. The device check
 * compares the local database's SHA-1 with the feed's digest. The two "not found" answers of one
 * request are collected in the checker and merged into a single updateNotFound.
 */
#include "updatechecker.h"

#include "config.h"
#include "corelog.h"
#include "downloader.h"
#include "handover.h"
#include "queuedcall.h"
#include "utils.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtDebug>

namespace {

// A feed that could not be read, with where from and why (the address without its query).
// An automatic check that fails (no network, no server) is noted; one the user asked for
// is a warning.
void reportFeedError(const AbstractDownloader& download, const char* feed, bool silent)
{
    // User info is stripped as well as the query, so neither reaches the log.
    const QString text = QStringLiteral("UpdateChecker: %1 could not be downloaded from %2: %3")
                             .arg(QLatin1String(feed),
                                  download.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo),
                                  download.lastError());
    if (silent)
        qCInfo(kadrelNet).noquote() << text;
    else
        qCWarning(kadrelNet).noquote() << text;
}

} // namespace

// --- UpdateCheckerWorker

UpdateCheckerWorker::UpdateCheckerWorker(const QString& databasePath, QObject* parent)
    : QObject(parent)
    , m_databasePath(databasePath)
{
    // Its results reach the checker queued.
    HandOver::markEmissions(this);
}

// Called before every check, so a change of the server setting takes effect on the next request.
void UpdateCheckerWorker::setFeedUrls(const QUrl& release, const QUrl& testing, const QUrl& devices)
{
    m_releaseUrl = release;
    m_testingUrl = testing;
    m_devicesUrl = devices;
}

void UpdateCheckerWorker::checkForUpdates(bool silentMode, bool checkDevBuilds)
{
    // Without a server there is nothing to ask: a check the user asked for is told so,
    // once for both feeds, in turn with the answers of the checks queued before it.
    if (m_releaseUrl.isEmpty()) {
        if (!silentMode)
            emit noUpdateServer();
        return;
    }
    // The release check is passed checkDevBuilds, so it alone may chain on to the testing feed.
    checkProgramFeed(m_releaseUrl, silentMode, false, checkDevBuilds);
}

void UpdateCheckerWorker::checkForDevBuilds(bool silentMode)
{
    // The testing feed never chains further, so a request reads at most two program feeds.
    checkProgramFeed(m_testingUrl, silentMode, true, false);
}

void UpdateCheckerWorker::checkProgramFeed(const QUrl& url, bool silent, bool testing, bool checkDevBuilds)
{
    auto* download = new FileDownloader(url, this);
    // Feeds larger than 1 MiB are refused by the downloader.
    download->setMaxSize(kMaxFeedSize);
    // The downloader frees itself through the event loop once it finishes, whether it succeeded or
    // failed.
    connect(download, &AbstractDownloader::finished, download, &QObject::deleteLater);
    connect(download, &AbstractDownloader::downloaded, this, [=] {
        qCInfo(kadrelNet, "%s",
               testing ? "UpdateChecker: Downloaded testing Updates.xml" : "UpdateChecker: Downloaded Updates.xml");
        const QString version = parseVersion(download->data());
        // An unreadable feed counts as a failed check only when the user asked; a silent check
        // goes on to compare the empty version.
        if (version.isEmpty() && !silent) {
            emit kadrelUpdateNotFound(false);
            return;
        }
        qCInfo(kadrelNet).noquote()
            << (testing ? "UpdateChecker: Found development version:" : "UpdateChecker: Found version:")
            << version;
        if (isNewer(version)) {
            qCInfo(kadrelNet, "%s",
                   testing ? "UpdateChecker: Testing update available" : "UpdateChecker: Update available");
            // The testing flag tells the receiver which feed offered the version; this is emitted
            // in silent checks too.
            emit kadrelUpdateDetected(version, testing);
        } else if (checkDevBuilds) {
            // Here no kadrelUpdateNotFound is emitted; the testing feed's check gives the answer,
            // so each request still yields one answer from the program side.
            checkForDevBuilds(silent);
        } else {
            qCInfo(kadrelNet, "%s",
                   testing ? "UpdateChecker: You are using the latest version (development)"
                           : "UpdateChecker: You are using the latest version");
            if (!silent)
                emit kadrelUpdateNotFound(true);
        }
    });
    connect(download, &AbstractDownloader::error, this, [=] {
        reportFeedError(*download, testing ? "testing Updates.xml" : "Updates.xml", silent);
        // A failure reaches the checker as false, which makes the merged updateNotFound false as
        // well.
        if (!silent)
            emit kadrelUpdateNotFound(false);
    });
    download->startDownload();
}

void UpdateCheckerWorker::checkForDevicesUpdates(bool silentMode)
{
    const bool silent = silentMode;
    // The program feed's check has said that there is no server.
    if (m_devicesUrl.isEmpty())
        return;
    auto* download = new FileDownloader(m_devicesUrl, this);
    download->setMaxSize(kMaxFeedSize);
    connect(download, &AbstractDownloader::finished, download, &QObject::deleteLater);
    connect(download, &AbstractDownloader::downloaded, this, [=] {
        qCInfo(kadrelNet, "UpdateChecker: Downloaded DevUpdate.xml");
        const DeviceDefinitionInfo info = getDevInfo(download->data());
        // An unusable record offers nothing, not even in a silent check.
        if (!info.isComplete()) {
            qCWarning(kadrelNet, "UpdateChecker: Incomplete device definition record");
            if (!silent)
                emit devicesUpdateNotFound(false);
            return;
        }
        qCInfo(kadrelNet).noquote() << "UpdateChecker: Found device definition:"
                                    << info.date.toString(QLatin1String(kDateFormat));
        // A missing local database never matches, so the feed's record is offered as an update.
        if (QFileInfo(m_databasePath).isFile()
            && Cryptographic::validateFileHash(m_databasePath, info.sha1, QCryptographicHash::Sha1)) {
            qCInfo(kadrelNet, "UpdateChecker: You have the latest device definition file");
            if (!silent)
                emit devicesUpdateNotFound(true);
            return;
        }
        qCInfo(kadrelNet, "UpdateChecker: Device definition update available");
        // Reported even in silent checks.
        emit devicesUpdateDetected(info);
    });
    connect(download, &AbstractDownloader::error, this, [=] {
        reportFeedError(*download, "DevUpdate.xml", silent);
        if (!silent)
            emit devicesUpdateNotFound(false);
    });
    download->startDownload();
}

// The database download keeps no "not found" state; its progress and result reach the GUI only
// through downloadDeviceStatus and deviceDefinitionReplaced.
void UpdateCheckerWorker::downloadDeviceDefinition(DeviceDefinitionInfo devUpdInfo)
{
    // One database download at a time: a new request replaces a running one (its
    // transfer aborted, its temporary file removed).
    delete m_databaseDownload.data();
    if (!devUpdInfo.isComplete()) {
        qCWarning(kadrelNet, "UpdateDownload: Error downloading device definition file");
        emit downloadDeviceStatus(-1);
        return;
    }

    // The new database goes to a temporary file and replaces "updates.sqlite" only once
    // its digest matched; otherwise the database in place stays.
    auto* download = new SaveFileDownloader(devUpdInfo.url, m_databasePath, this);
    // The downloader compares this digest with the file it received; a difference shows up as an
    // error with hashMismatch() true.
    download->setExpectedSha1(devUpdInfo.sha1);
    m_databaseDownload = download;
    // The count is reset for each request. With kDownloadAttempts 3, mismatches on attempts 1 and
    // 2 restart the download, and a third mismatch ends in -1.
    m_attempt = 1;
    connect(download, &AbstractDownloader::downloadProgress, this, &UpdateCheckerWorker::downloadDeviceStatus);
    connect(download, &AbstractDownloader::downloaded, this, [=] {
        emit downloadDeviceStatus(100);
        // Without a finished-to-deleteLater connection here, each outcome must free the downloader
        // itself.
        download->deleteLater();
        emit deviceDefinitionReplaced();
    });
    connect(download, &AbstractDownloader::error, this, [=] {
        if (download->hashMismatch()) {
            emit downloadDeviceStatus(100); // the transfer itself completed
            qCInfo(kadrelNet, "Downloaded device definition file hash does not match.");
            if (m_attempt < kDownloadAttempts) {
                ++m_attempt;
                qCInfo(kadrelNet).noquote() << "Retry" << QStringLiteral("%1/%2").arg(m_attempt).arg(kDownloadAttempts);
                // After this attempt's finished().
                QMetaObject::invokeMethod(download, &AbstractDownloader::startDownload, Qt::QueuedConnection);
                return;
            }
        } else {
            qCWarning(kadrelNet, "UpdateDownload: Error downloading device definition file");
        }
        // Reached after a network error or after the last digest mismatch.
        emit downloadDeviceStatus(-1);
        download->deleteLater();
    });
    download->startDownload();
}

// --- UpdateChecker

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent)
{
    // Needed so the queued signals and calls that carry DeviceDefinitionInfo across threads can be
    // delivered.
    qRegisterMetaType<DeviceDefinitionInfo>("DeviceDefinitionInfo");
    m_thread = new QThread(this);
    HandOver::markThread(m_thread);
    m_thread->setObjectName(QStringLiteral("Update checker"));
    // The worker has no parent, because an object with a parent cannot be moved to another thread;
    // it is deleted when the thread finishes.
    m_worker = new UpdateCheckerWorker(Config::configLocation() + QDir::separator() + QStringLiteral("updates.sqlite"));
    HandOver::acceptFrom(m_worker, this);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &UpdateCheckerWorker::kadrelUpdateDetected, this, &UpdateChecker::kadrelUpdateDetected);
    connect(m_worker, &UpdateCheckerWorker::devicesUpdateDetected, this, &UpdateChecker::devicesUpdateDetected);
    connect(m_worker, &UpdateCheckerWorker::downloadDeviceStatus, this, &UpdateChecker::downloadDeviceStatus);
    connect(m_worker, &UpdateCheckerWorker::deviceDefinitionReplaced, this,
            &UpdateChecker::deviceDefinitionReplaced);
    // The "not found" answers are not forwarded directly; they are merged per request in the slots
    // below.
    connect(m_worker, &UpdateCheckerWorker::kadrelUpdateNotFound, this, &UpdateChecker::onKadrelUpdateNotFound);
    connect(m_worker, &UpdateCheckerWorker::devicesUpdateNotFound, this, &UpdateChecker::onDeviceUpdateNotFound);
    connect(m_worker, &UpdateCheckerWorker::noUpdateServer, this, &UpdateChecker::noUpdateServer);
    // Started only after all connections exist, so no early emission is lost.
    m_thread->start();
}

UpdateChecker::~UpdateChecker()
{
    HandOver::quit(m_thread);
    // Waits up to kThreadQuitWaitMs, 30 seconds, for running downloads to end before terminating
    // the thread.
    if (!m_thread->wait(kThreadQuitWaitMs)) {
        qCCritical(kadrelNet, "Terminating update checker!");
        m_thread->terminate();
        m_thread->wait();
    }
    HandOver::acquire(m_thread);
}

QString UpdateChecker::getKadrelUpdateUrl()
{
    // The path is appended to the setting as it stands; an empty setting gives only the path,
    // which is why checkForUpdates passes empty URLs instead.
    return Config::getInstance()->updateServer + QStringLiteral("/zevikadrel/linux_x64/Updates.xml");
}

QString UpdateChecker::getKadrelDevUpdateUrl()
{
    return Config::getInstance()->updateServer + QStringLiteral("/zevikadreldev/linux_x64/Updates.xml");
}

QString UpdateChecker::getDevicesUpdateUrl()
{
    return Config::getInstance()->updateServer + QStringLiteral("/files/update/Updates.xml");
}

void UpdateChecker::checkForUpdates(bool silent)
{
    // Cleared so that answers from an earlier request do not complete the merge for this one.
    m_kadrelResult = 0;
    m_deviceResult = 0;
    UpdateCheckerWorker* worker = m_worker;
    // Without an update server nothing is looked for: the automatic check goes nowhere
    // and says nothing; the worker tells a check the user asked for that there is no
    // server (noUpdateServer).
    const bool server = !Config::getInstance()->updateServer.isEmpty();
    // Empty URLs make both worker checks return without a download.
    const QUrl release(server ? QUrl(getKadrelUpdateUrl()) : QUrl());
    const QUrl testing(server ? QUrl(getKadrelDevUpdateUrl()) : QUrl());
    const QUrl devices(server ? QUrl(getDevicesUpdateUrl()) : QUrl());
    const bool checkDev = Config::getInstance()->checkDev;
    // Queued, in this order, into the worker's thread.
    queueCall(worker, &UpdateCheckerWorker::setFeedUrls, release, testing, devices);
    // The worker runs its queued calls in order, so these checks see the addresses set just above.
    queueCall(worker, &UpdateCheckerWorker::checkForUpdates, silent, checkDev);
    queueCall(worker, &UpdateCheckerWorker::checkForDevicesUpdates, silent);
}

void UpdateChecker::checkForUpdates()
{
    // Same as a check the user asked for.
    checkForUpdates(false);
}

void UpdateChecker::downloadDeviceDefinition(DeviceDefinitionInfo devInfo)
{
    // Runs in the worker's thread; any running database download is replaced there.
    queueCall(m_worker, &UpdateCheckerWorker::downloadDeviceDefinition, devInfo);
}

void UpdateChecker::onKadrelUpdateNotFound(bool operationSuccess)
{
    // Example: the program check succeeded (1) and the device check failed (2), so
    // updateNotFound(false) is emitted. If either side found an update, its slot is never called
    // and nothing is emitted.
    m_kadrelResult = operationSuccess ? 1 : 2;
    if (m_kadrelResult != 0 && m_deviceResult != 0)
        emit updateNotFound(m_kadrelResult == 1 && m_deviceResult == 1);
}

void UpdateChecker::onDeviceUpdateNotFound(bool operationSuccess)
{
    m_deviceResult = operationSuccess ? 1 : 2;
    // Whichever slot runs second emits the merged result. Silent checks never call these slots, so
    // they never emit updateNotFound.
    if (m_kadrelResult != 0 && m_deviceResult != 0)
        emit updateNotFound(m_kadrelResult == 1 && m_deviceResult == 1);
}
