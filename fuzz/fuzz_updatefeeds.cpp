// Fuzz target of the update feeds: any document must read as a program feed and as a
// definition record without harm; a version that was read reads back the same from a
// feed written with it, and a record counts as complete only with an http(s) address.
//   fuzz_updatefeeds fuzz/corpus/updatefeeds

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

#include "updatechecker.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    const QString version = UpdateCheckerWorker::parseVersion(bytes);
    UpdateCheckerWorker::isNewer(version);
    if (!version.isEmpty()) {
        const QByteArray feed = "<Updates><PackageUpdate><Version>" + version.toHtmlEscaped().toUtf8()
                                + "</Version></PackageUpdate></Updates>";
        if (UpdateCheckerWorker::parseVersion(feed) != version)
            abort();
    }

    const DeviceDefinitionInfo info = UpdateCheckerWorker::getDevInfo(bytes);
    if (info.isComplete()) {
        const QString scheme = info.url.scheme().toLower();
        if (!info.date.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || info.sha1.size() != 40)
            abort();
    }
    return 0;
}
