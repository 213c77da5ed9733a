// Fuzz target of the update and app catalogues ("update.json", "apps.json"): any document
// reads without harm, and every entry that comes out is one the program may act on: http
// or https addresses, 40-digit SHA-1 digests, no negative size, destinations that stay on
// the volume, and app files only below "Apps".
//   ASAN_OPTIONS=fast_unwind_on_malloc=0 fuzz_catalogues fuzz/corpus/catalogues
// (the full unwinding lets the leak checker see the toolkit frame named below)

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "appssource.h"
#include "updatessource.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// An empty volume root: destinations are resolved against a folder that exists.
QString volumeRoot()
{
    static QTemporaryDir dir;
    return dir.path();
}

void checkFile(const File& file, bool app)
{
    if (!VolumePath::isWebAddress(file.url) || !VolumePath::isSha1(file.hash) || file.size < 0
        || !VolumePath::isSafeDestination(file.destination) || file.name.isEmpty()
        || (app && !file.destination.startsWith(QLatin1String("Apps/"))))
        abort();
    if (!VolumePath::resolve(volumeRoot(), file.destination).startsWith(volumeRoot() + QLatin1Char('/')))
        abort();
}

} // namespace

// The toolkit's JSON parser of this version loses a few small allocations on some malformed
// documents, inside the toolkit; what the readers allocate themselves is still checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QJsonDocument::fromJson\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    QVector<LuaApp> apps;
    AppsSource::parseApps(bytes, QUrl(QStringLiteral("http://updates.example/files/apps.json")), nullptr, &apps);
    const QList<int> ids{1, 2, 3};
    AppsSource::parseApps(bytes, QUrl(QStringLiteral("https://updates.example/apps.json")), &ids, &apps);
    for (const LuaApp& app : qAsConst(apps)) {
        if ((!app.description.isEmpty() && !VolumePath::isWebAddress(app.description))
            || (!app.previewIcon.isEmpty() && !VolumePath::isWebAddress(app.previewIcon)))
            abort();
        for (const File& file : LuaApp::getAllFilesPrivate(app.rootFolder))
            checkFile(file, true);
        app.getMainFile();
    }

    for (int hw : {673, 674, 0}) {
        for (const Update& update : UpdatesSource::parseUpdates(bytes, hw, apps)) {
            if (!update.hardwareIds.contains(hw))
                abort();
            for (const File& file : UpdatesSource::parseFiles(bytes, update.id))
                checkFile(file, false);
        }
    }
    for (const File& file : UpdatesSource::parseFiles(bytes, 1))
        checkFile(file, false);
    return 0;
}
