// Shared parts of the log reader fuzz targets: the application and sensor database set
// up once, the checks every loaded package must pass, and the native log round trip.
//
// The sensor defaults live in a database in a temporary folder (on /dev/shm when there
// is one, since the readers add rows); KADREL_FUZZ_NODB=1 runs without a database.

#ifndef LOGFUZZ_H
#define LOGFUZZ_H

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "config.h"
#include "database.h"
#include "logtext.h"
#include "telemetrydata.h"

namespace logfuzz {

inline void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void setUp(const char* programName)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    qInstallMessageHandler(dropMessages);
    // Application and database live until the process ends: destroying them among the
    // static destructors at exit would reach Qt's own statics after they are gone.
    static QTemporaryDir* dataHome = new QTemporaryDir(QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm/kadrel-fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/kadrel-fuzz-XXXXXX"));
    static std::string folder = dataHome->path().toStdString();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    qputenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit());
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    if (qgetenv("KADREL_FUZZ_NODB") == "1")
        return;
    QDir().mkpath(Config::configLocation());
    if (!Config::initializeDb())
        abort();
}

// The program database's sensor defaults, for models that read and add them as the
// program's own does; none under KADREL_FUZZ_NODB.
inline SensorDefaults* programDefaults()
{
    return Config::isDatabaseReady() ? Config::db()->sensorDefaults() : nullptr;
}

// Loads bytes as a log of the format; checks what the model then holds.
inline bool load(TelemetryData* model, const uint8_t* data, size_t size,
                 TelemetryData::LogFormat format)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    int changed = 0;
    int loaded = 0;
    QObject::connect(model, &TelemetryData::sensorsChanged, [&changed] { ++changed; });
    QObject::connect(model, &TelemetryData::logFileLoaded, [&loaded] { ++loaded; });
    const bool ok = model->loadData(&buffer, format, QStringLiteral("fuzz"), QDateTime());
    QObject::disconnect(model, nullptr, nullptr, nullptr);
    if (buffer.isOpen() || changed != 1 || loaded != (ok ? 1 : 0))
        abort();
    const TelemetryDataPackage* package = model->getPackage();
    if (!ok) {
        // A failed load offers nothing.
        if (!package->isEmpty() || !package->getConstMessages()->isEmpty())
            abort();
        return false;
    }
    // Times count from the earliest sample or message; the length is the latest.
    long latest = 0;
    bool any = false;
    long earliest = 0;
    const auto see = [&](long t) {
        earliest = any ? std::min(earliest, t) : t;
        latest = any ? std::max(latest, t) : t;
        any = true;
    };
    for (const TelemetrySensor& sensor : *package->getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            if (var.getParam() < 1 || var.getParam() > 255 || var.getSensorID() != sensor.getId())
                abort();
            long previous = 0;
            for (int i = 0; i < var.count(); ++i) {
                const long t = var.getConstItems()->at(i).getTimestamp();
                if (i > 0 && t < previous)
                    abort();
                previous = t;
                see(t);
            }
        }
    }
    for (const TelemetryMessage& m : *package->getConstMessages())
        see(m.getTimestamp());
    // The earliest time is above 0 when the file's earliest line held only values the
    // reader drops (undescribed): the log starts at that line all the same.
    if (any && (earliest < 0 || latest != package->getMaxTimestamp()))
        abort();
    return true;
}

// Sensors, parameters (number, name, raw unit), samples and messages as comparable
// values; messages of equal times may change places when sorted, so they are sorted here.
// Names, labels and units are compared as the native log's code page holds them.
struct Content
{
    std::vector<std::tuple<uint, QString, int, QString, QString>> parameters;
    std::vector<std::tuple<uint, int, long, int, int, int>> samples;
    std::vector<std::tuple<long, uint, QString, int, int>> messages;
    QString model;
    QString comment;

    bool operator==(const Content& o) const
    {
        return parameters == o.parameters && samples == o.samples && messages == o.messages
               && model == o.model && comment == o.comment;
    }
};

// A name, label or unit as a native log's description line holds it: in Windows-1250,
// where characters the code page lacks are replaced.
inline QString asWritten(const QString& text)
{
    const QByteArray bytes = LogText::fieldToWindows1250(text);
    return LogText::fieldFromWindows1250(bytes.constData(), bytes.constData() + bytes.size());
}

inline Content content(const TelemetryDataPackage& package)
{
    Content c;
    c.model = package.getModelName();
    c.comment = package.getComment();
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        c.parameters.emplace_back(sensor.getId(), asWritten(sensor.getName()), 0, QString(), QString());
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            c.parameters.emplace_back(sensor.getId(), QString(), var.getParam(), asWritten(var.getName()),
                                      asWritten(var.getRawUnit()));
            for (const TelemetryItem& item : *var.getConstItems())
                c.samples.emplace_back(sensor.getId(), var.getParam(), item.getTimestamp(),
                                       item.getType(), item.getDecimals(), item.getRawInt());
        }
    }
    for (const TelemetryMessage& m : *package.getConstMessages())
        c.messages.emplace_back(m.getTimestamp(), m.getSensorId(), m.getText(),
                                int(m.getMessageClass()), int(m.getMessageType()));
    std::sort(c.messages.begin(), c.messages.end());
    // Times as a written log has them: from its earliest sample or message (the offset a
    // dropped earliest line gave them is not written).
    long earliest = LONG_MAX;
    for (const auto& s : c.samples)
        earliest = std::min(earliest, std::get<2>(s));
    for (const auto& m : c.messages)
        earliest = std::min(earliest, std::get<0>(m));
    for (auto& s : c.samples)
        std::get<2>(s) -= earliest;
    for (auto& m : c.messages)
        std::get<0>(m) -= earliest;
    return c;
}

// The first difference of two contents, on stderr, so that a failed round trip says
// what was lost.
inline void printDifference(const Content& before, const Content& after)
{
    // Percent-encoded, so that blanks at the ends and other bytes show.
    const auto text = [](const QString& s) { return s.toUtf8().toPercentEncoding(" "); };
    for (size_t i = 0; i < std::max(before.parameters.size(), after.parameters.size()); ++i) {
        const auto none = std::make_tuple(0u, QString(), 0, QString(), QString());
        const auto& p = i < before.parameters.size() ? before.parameters[i] : none;
        const auto& q = i < after.parameters.size() ? after.parameters[i] : none;
        if (p != q) {
            std::fprintf(stderr, "parameter %zu: %u '%s' %d '%s' '%s' became %u '%s' %d '%s' '%s'\n", i,
                         std::get<0>(p), text(std::get<1>(p)).constData(), std::get<2>(p), text(std::get<3>(p)).constData(),
                         text(std::get<4>(p)).constData(), std::get<0>(q), text(std::get<1>(q)).constData(), std::get<2>(q),
                         text(std::get<3>(q)).constData(), text(std::get<4>(q)).constData());
            return;
        }
    }
    if (before.samples != after.samples)
        std::fprintf(stderr, "samples: %zu became %zu, or their values changed\n", before.samples.size(),
                     after.samples.size());
    else if (before.messages != after.messages)
        std::fprintf(stderr, "messages: %zu became %zu, or their texts changed\n", before.messages.size(),
                     after.messages.size());
    else
        std::fprintf(stderr, "model or comment: '%s' '%s' became '%s' '%s'\n", text(before.model).constData(),
                     text(before.comment).constData(), text(after.model).constData(), text(after.comment).constData());
}

// A loaded log, written as a native log and read again, is the same log.
inline void checkRoundTrip(const TelemetryData& model, bool withHeader)
{
    const TelemetryDataPackage* package = model.getPackage();
    TelemetryData again;
    again.setSensorDefaults(programDefaults());
    if (!again.loadData(package->exportData(), QDateTime(), 1))
        abort();
    Content before = content(*package);
    Content after = content(*again.getPackage());
    if (!withHeader) {
        before.model.clear();
        before.comment.clear();
        after.model.clear();
        after.comment.clear();
    }
    if (!(before == after)) {
        printDifference(before, after);
        abort();
    }
}

} // namespace logfuzz

#endif // LOGFUZZ_H
