// Fuzz target of the settings file: any "config.jsn" must load or be refused cleanly, and
// whatever loads must survive a save and a second load unchanged.
//   fuzz_config fuzz/corpus/config

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "config.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Every Config field that the round trip must keep, compared field by field.
struct Snapshot
{
    QString lastDir, exportDir, joystickGuid, pngExportPath, language;
    QByteArray windowState, windowGeometry;
    int pngExportWidth, pngExportHeight, modelId;
    bool autoUpdate, checkDev, autoOpenTx;
    QStringList appSources;
    unsigned themeIndex;
    QString updateServer;

    bool operator==(const Snapshot& o) const
    {
        return lastDir == o.lastDir && exportDir == o.exportDir && joystickGuid == o.joystickGuid
               && pngExportPath == o.pngExportPath && language == o.language && windowState == o.windowState
               && windowGeometry == o.windowGeometry && pngExportWidth == o.pngExportWidth
               && pngExportHeight == o.pngExportHeight && modelId == o.modelId && autoUpdate == o.autoUpdate
               && checkDev == o.checkDev && autoOpenTx == o.autoOpenTx && appSources == o.appSources
               && themeIndex == o.themeIndex && updateServer == o.updateServer;
    }
};

Snapshot take(const Config* c)
{
    // The initializer follows the member order of Snapshot, so both lists must change together.
    return {c->lastDir,        c->exportDir,       c->joystickGuid,   c->pngExportPath, c->language,
            c->windowState,    c->windowGeometry,  c->pngExportWidth, c->pngExportHeight, c->modelId,
            c->autoUpdate,     c->checkDev,        c->autoOpenTx,     c->appSources,    c->themeIndex,
            c->updateServer};
}

// Back to the defaults, so that every input starts from the same state.
void reset(Config* c)
{
    c->lastDir.clear();
    c->exportDir.clear();
    c->joystickGuid.clear();
    c->pngExportPath.clear();
    c->language.clear();
    c->windowState.clear();
    c->windowGeometry.clear();
    // The non-empty defaults are 640 by 480 for the PNG export, autoUpdate and autoOpenTx on, and
    // the default update server.
    c->pngExportWidth = 640;
    c->pngExportHeight = 480;
    c->modelId = 0;
    c->autoUpdate = true;
    c->checkDev = false;
    c->autoOpenTx = true;
    c->appSources.clear();
    c->themeIndex = 0;
    c->updateServer = Config::defaultUpdateServer();
}

Config* g_config = nullptr;
QString g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    // Set before the first Config::getInstance(), so that the settings file the runs overwrite
    // lies in a temporary folder.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The folder must exist, or the settings file could not be opened for writing in each run.
    QDir().mkpath(Config::configLocation());
    g_config = Config::getInstance();
    g_file = g_config->settingsFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(g_file);
    // Being unable to write the input is a failure of the harness itself, not of the loader.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    reset(g_config);
    // A refused file is an accepted outcome; only a crash or a failed check below counts as a
    // finding.
    if (g_config->load() != 0)
        return 0;
    const Snapshot loaded = take(g_config);
    // Whatever loaded must also save.
    if (g_config->save() != 0)
        abort();
    // Reset again so that the second load's values can only come from the saved file.
    reset(g_config);
    if (g_config->load() != 0)
        abort();
    // Any field that differs after save and reload is a finding.
    if (!(take(g_config) == loaded))
        abort();
    return 0;
}
