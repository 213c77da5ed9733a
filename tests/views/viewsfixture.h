#ifndef VIEWSFIXTURE_H
#define VIEWSFIXTURE_H

// Helpers of the telemetry view tests: logs built in memory, the window bus wired to a
// telemetry model as the main window wires it, and layout text written and read with the
// program's JSON library.

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QByteArray>
#include <QDir>
#include <QVector>

#include <ctime>
#include <limits>

#include "config.h"
#include "json.h"
#include "json_fs.h"
#include "kadrelwidget.h"
#include "telemetrydata.h"
#include "widgetmanager.h"

namespace ViewsFixture {

struct Sample
{
    long time;
    int raw;
};

// A numeric parameter with samples of type 1 and the given decimals.
inline TelemetryVar makeVar(int param, const QString& name, const QString& unit,
                            const QVector<Sample>& samples, int decimals = 0, int type = 1)
{
    TelemetryVar var(param, name, unit);
    for (const Sample& s : samples)
        var.addItem(TelemetryItem(type, decimals, s.raw, s.time), true);
    return var;
}

// Samples every `stepMs` from `fromMs` to `toMs` inclusive, of value f(time).
template <typename F>
QVector<Sample> series(long fromMs, long toMs, long stepMs, F f)
{
    QVector<Sample> samples;
    for (long t = fromMs; t <= toMs; t += stepMs)
        samples.append({t, f(t)});
    return samples;
}

inline TelemetrySensor makeSensor(uint id, const QString& name, const QVector<TelemetryVar>& vars)
{
    TelemetrySensor sensor(id, name);
    for (const TelemetryVar& var : vars)
        sensor.addVariable(var, false);
    return sensor;
}

inline void openDatabase()
{
    QDir().mkpath(Config::configLocation());
    Config::initializeDb();
}

// The telemetry model and the window bus, wired as the main window wires them.
struct Bus
{
    TelemetryData data;
    WidgetManager manager{&data};

    Bus()
    {
        QObject::connect(&data, &TelemetryData::sensorsChanged, &manager, &WidgetManager::sensorsChanged);
        QObject::connect(&data, &TelemetryData::valueAdded, &manager, &WidgetManager::valueAdded);
        QObject::connect(&data, &TelemetryData::logFileLoaded, &manager, [this](int) { manager.logFileLoaded(); });
        QObject::connect(&manager, &WidgetManager::changeUnitRequest, &data, &TelemetryData::setUnit);
        QObject::connect(&manager, &WidgetManager::clearSensorsRequest, &data, &TelemetryData::clearSensors);
        QObject::connect(&manager, &WidgetManager::setLogStatusRequest, &data, &TelemetryData::setLogging);
    }

    void setSensors(const QVector<TelemetrySensor>& sensors,
                    const QVector<TelemetryMessage>& messages = {})
    {
        TelemetryDataPackage package;
        *package.getData() = sensors;
        for (const TelemetryMessage& m : messages)
            package.getMessages()->add(m);
        long last = 0;
        for (const TelemetrySensor& s : sensors)
            for (const TelemetryVar& v : *s.getConstVariables())
                last = qMax(last, v.getMaxTime());
        package.setMaxTimestamp(last);
        data.setDataPackage(package);
    }

    // Brings a window up as the workspace does: connect, register, activate, load.
    template <typename W>
    void attach(W* window, Vector<JsonKeyValue*>* entry = nullptr)
    {
        window->connectManager(&manager);
        manager.addWidget(window);
        manager.setActive(window);
        if (entry)
            window->load(entry);
    }
};

// A window's layout entry as the workspace writes it: {"Type": kind, own keys}.
inline QByteArray saveEntry(SerializableWidget* window, const char* kind, bool isExport = false)
{
    QBuffer buffer;
    Json writer;
    if (writer.openFile(WriteBuffer, &buffer) != ERR_OK)
        return QByteArray();
    writer.openObject();
    writer.openObjectVar("Type");
    writer.addString(kind);
    writer.closeObjectVar();
    window->save(&writer, isExport);
    writer.closeObject();
    if (writer.closeFile() != ERR_OK)
        return QByteArray();
    return buffer.data();
}

// The keys of a window's exported entry but "Type", sorted: what the window's class says
// it exports (its exportedKeys(), which its stand-in keeps where it cannot be drawn).
inline QStringList exportedKeys(SerializableWidget* window, const char* kind)
{
    QStringList keys = QJsonDocument::fromJson(saveEntry(window, kind, true)).object().keys();
    keys.removeAll(QStringLiteral("Type"));
    keys.sort();
    return keys;
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A parsed layout entry; members() is null when the text does not parse to an object.
struct Entry
{
    Json json;
    explicit Entry(const QByteArray& text)
    {
        QBuffer buffer;
        buffer.setData(text);
        if (json.Parse(ReadChunk, nullptr, &buffer) != ERR_OK)
            json.reset();
    }
    Vector<JsonKeyValue*>* members() { return json.getRoot()->getObject(); }
};

// n sensors with the ids firstId, firstId + 1, ..., each with the parameter 1 ("Value"
// [m], two samples).
inline QVector<TelemetrySensor> manySensors(int n, int firstId = 1)
{
    QVector<TelemetrySensor> sensors;
    sensors.reserve(n);
    for (int id = firstId; id < firstId + n; ++id)
        sensors.append(makeSensor(uint(id), QStringLiteral("S%1").arg(id),
                                  {makeVar(1, QStringLiteral("Value"), QStringLiteral("m"), {{0, id}, {1000, id}})}));
    return sensors;
}

// A layout entry {"Type": kind, "Sensors": [...]} of n elements naming parameter 1 of the
// sensors 1 to n, or of sensor 1 n times over (repeated); each element the pair followed by
// `tail` (for the graph's further values).
inline QByteArray sensorListEntry(const char* kind, int n, const QByteArray& tail = QByteArray(),
                                  bool repeated = false)
{
    QByteArray text = QByteArray("{\"Type\": \"") + kind + "\", \"Sensors\": [";
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? ",[" : "[") + QByteArray::number(repeated ? 1 : i) + ",1" + tail + "]";
    return text + "]}";
}

// CPU time the calling thread has used so far, in ns. Unlike the wall clock it does not
// grow while other programs have the processor, so that a comparison of two costs holds
// on a loaded machine.
inline qint64 threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// How much more job 1 costs than job 0: the least CPU time of several runs of each
// (interleaved, so that a slow spell hits both), as a ratio. prepare(k) builds what job k
// needs, outside the measurement; run(k) is measured.
template <typename Prepare, typename Run>
double costRatio(Prepare prepare, Run run, int runs = 7)
{
    qint64 least[2] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            prepare(k);
            const qint64 start = threadCpuNs();
            run(k);
            least[k] = qMin(least[k], threadCpuNs() - start);
        }
    }
    return double(least[1]) / double(qMax<qint64>(least[0], 1));
}

} // namespace ViewsFixture

#endif // VIEWSFIXTURE_H
