/*
 * Keeps one TelemetryDataPackage and changes it in place for recording, loading, cutting and unit
 * choice, announcing each change by signal. Every loadData overload builds a LogLoadJob, runs it
 * inside a SensorDefaults::Batch and hands it to finishLoad, which swaps the loaded package in or
 * empties the current one. prepareLoad is the shared first step of a load: it resets the time
 * bookkeeping and turns recording off. m_newLogPending decides whether setLogging(true) starts a
 * fresh log or resumes the current one. Bulk loads run between loadingStarted and loadingFinished.
 */
#include "telemetrydata.h"

#include "csvlogloader.h"
#include "logloadjob.h"
#include "nmealogloader.h"
#include "sensordefaults.h"
#include "sensors.h"
#include "telemetrylog.h"
#include "zmllogloader.h"

#include <QtDebug>

#include <memory>
#include <utility>

TelemetryData::TelemetryData(QObject* parent)
    : QObject(parent)
{
    // The sensor vector pointer travels in signals, so its type is registered with Qt's meta-type
    // system for queued connections.
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
}

namespace {
// One slot per LogFormat, indexed by its int value and shared by every instance; a null slot means
// the built-in reader is used.
TelemetryData::LoaderFactory loaderFactories[3] = {nullptr, nullptr, nullptr};

} // namespace

void TelemetryData::setLoaderFactory(LogFormat format, LoaderFactory factory)
{
    // Formats outside NativeLog..NmeaLog are ignored without notice, because they would index past
    // the array.
    if (format >= NativeLog && format <= NmeaLog)
        loaderFactories[format] = factory;
}

LogFileLoader* TelemetryData::createLoader(LogFormat format, QIODevice* device,
                                           SensorDefaults* defaults)
{
    // This range check must come before the array is indexed; for example, format 3 returns null
    // instead of reading past the array.
    if (format < NativeLog || format > NmeaLog)
        return nullptr;
    LogFileLoader* loader = nullptr;
    // A set factory wins over the built-in reader; clearing it with null falls back to the switch
    // below.
    if (loaderFactories[format]) {
        loader = loaderFactories[format](device);
    } else {
        switch (format) {
        case NativeLog:
            loader = new CSVLogLoader(device);
            break;
        case XmlLog:
            loader = new ZMLLogLoader(device);
            break;
        case NmeaLog:
            loader = new NMEALogLoader(device);
            break;
        }
    }
    // Defaults are attached only to a reader that was actually created.
    if (loader)
        loader->setSensorDefaults(defaults);
    return loader;
}

bool TelemetryData::loadData(const QString& path)
{
    LogLoadJob job(path);
    job.setSensorDefaults(m_sensorDefaults);
    // The defaults of a log's new parameters go to the database in one transaction.
    const SensorDefaults::Batch batch(m_sensorDefaults);
    // The job reads on this thread, and the batch lives until this function returns, so it spans
    // both the read and finishLoad.
    job.run();
    return finishLoad(job);
}

void TelemetryData::switchLoggingOff()
{
    // Sends the signal only on a real change, so repeated calls stay silent.
    if (m_package.m_logging) {
        m_package.m_logging = false;
        emit loggingStatusChanged(false);
    }
}

void TelemetryData::prepareLoad()
{
    m_package.m_maxTimestamp = 0;
    m_package.m_firstTimestamp = 0;
    // With a new log pending, the next setLogging(true) clears the package before recording,
    // instead of resuming it.
    m_package.m_newLogPending = true;
    switchLoggingOff();
}

bool TelemetryData::loadData(QIODevice* device, LogFormat format, const QString& name,
                             const QDateTime& date)
{
    // An unknown format still stops recording and resets times, but it leaves the current package
    // data in place.
    if (format < NativeLog || format > NmeaLog) {
        prepareLoad();
        return false;
    }
    LogLoadJob job(device, format, name, date);
    job.setSensorDefaults(m_sensorDefaults);
    // The defaults of a log's new parameters go to the database in one transaction.
    const SensorDefaults::Batch batch(m_sensorDefaults);
    job.run();
    return finishLoad(job);
}

bool TelemetryData::loadData(const QByteArray& bytes, const QDateTime& date, int logId)
{
    LogLoadJob job(bytes, date, logId);
    job.setSensorDefaults(m_sensorDefaults);
    // The defaults of a log's new parameters go to the database in one transaction.
    const SensorDefaults::Batch batch(m_sensorDefaults);
    job.run();
    return finishLoad(job);
}

QString TelemetryData::endedEarlyMessage()
{
    return tr("The log file ends early: the incomplete end of its last line was left out.");
}

bool TelemetryData::finishLoad(LogLoadJob& job)
{
    switch (job.status()) {
    case LogLoadJob::Loaded:
        break;
    case LogLoadJob::Failed:
        prepareLoad();
        // Whatever was loaded before, the package is no stored log any more, and
        // nothing of the failed load is offered as a log.
        m_package.privateClearData();
        m_package.m_logId = 0;
        m_package.m_firstTimestamp = 0;
        if (!job.problem().isEmpty())
            qCInfo(kadrelTelemetry).noquote()
                << "Log" << job.source() << "not loaded:" << job.problem();
        // Sent with the now-empty sensor vector, so views drop the previous log.
        emit sensorsChanged(&m_package.m_sensors);
        return false;
    default:
        // Cancelled, never run, or no log format: the package stays as it was.
        return false;
    }

    // Runs on the old package before the swap, so any loggingStatusChanged signal comes before the
    // new data arrives.
    prepareLoad();
    TelemetryDataPackage loaded = job.takePackage();
    // The model's own state goes on: stopped, with a new log pending on recording.
    loaded.m_logging = false;
    loaded.m_newLogPending = true;
    // Loading state and recording start belong to the model, not to the file, so they are carried
    // over from the current package.
    loaded.m_loading = m_package.m_loading;
    loaded.m_loggingStart = m_package.m_loggingStart;
    // The new package is in place before the old one is released, which may free it on a worker
    // thread.
    TelemetryDataPackage previous = std::move(m_package);
    m_package = std::move(loaded);
    TelemetryDataPackage::release(std::move(previous));
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
    if (job.endedEarly()) {
        qCWarning(kadrelTelemetry).noquote()
            << "Log" << job.source() << "ends early: the incomplete end of its last line was left out";
        // Sent after sensorsChanged and logFileLoaded, so listeners already have the log when the
        // warning arrives.
        emit statusChanged(endedEarlyMessage());
    }
    return true;
}

void TelemetryData::loadingStarted()
{
    m_package.privateClearData();
    m_package.m_logId = 0;
    // A bulk load begins as a new log dated now, with id 0, recording on and a zero recording
    // start.
    m_package.m_logDateTime = QDateTime::currentDateTime();
    m_package.m_firstTimestamp = 0;
    m_package.m_logging = true;
    m_package.m_loggingStart = 0;
    m_package.m_loading = true;
    emit sensorsChanged(&m_package.m_sensors);
}

void TelemetryData::loadingFinished(bool updateTimestamps)
{
    m_package.m_loading = false;
    m_package.m_newLogPending = true;
    m_package.m_logChanged = true;
    // With false, setLogging only clears m_logging, so loggingStatusChanged is sent here
    // explicitly.
    setLogging(false);
    emit loggingStatusChanged(false);
    // normalize makes all times relative to m_firstTimestamp and sets m_maxTimestamp; without this
    // step times stay as they were loaded.
    if (updateTimestamps)
        m_package.normalize();
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
}

void TelemetryData::setLogging(bool loggingEnabled)
{
    if (loggingEnabled) {
        // The package is cleared only when a new log is pending. clearSensors sends packageCleared
        // and sensorsChanged, and the zero start then skips the resume step below.
        if (m_package.m_newLogPending) {
            clearSensors();
            m_package.m_logDateTime = QDateTime::currentDateTime();
            m_package.m_loggingStart = 0;
            m_package.m_logChanged = true;
            m_package.m_newLogPending = false;
        }
        long start = static_cast<long>(QDateTime::currentMSecsSinceEpoch());
        // A paused recording resumes where it stopped: no gap for the pause.
        if (m_package.m_loggingStart != 0)
            start -= m_package.m_maxTimestamp;
        m_package.m_loggingStart = start;
    }
    m_package.m_logging = loggingEnabled;
}

void TelemetryData::stopLogging(bool loggingStopped)
{
    // A false argument does nothing; true stops recording and marks the next start as a new log.
    if (!loggingStopped)
        return;
    m_package.m_logging = false;
    m_package.m_newLogPending = true;
    m_package.m_logChanged = true;
}

void TelemetryData::clearSensors()
{
    m_package.privateClearData();
    m_package.m_logId = 0;
    emit packageCleared();
    emit sensorsChanged(&m_package.m_sensors);
}

void TelemetryData::setDataPackage(const TelemetryDataPackage& package)
{
    m_package.m_loading = false;
    m_package.m_newLogPending = true;
    m_package.m_logChanged = true;
    m_package.m_logging = false;
    emit loggingStatusChanged(false);
    m_package = package;
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
}

void TelemetryData::setUnit(TelemetrySimplePair sensor, QString unit)
{
    TelemetrySensor* found = m_package.getSensor(sensor.sensorId);
    TelemetryVar* var = found ? found->getVar(sensor.param) : nullptr;
    // An unknown sensor or parameter leaves everything unchanged and sends no signal.
    if (!var)
        return;
    uchar type = 0;
    // GetConvertType returns the conversion index and writes its type through the pointer; both
    // are stored on the variable.
    const uchar index = GetConvertType(var->getRawUnit(), unit, &type);
    qCDebug(kadrelTelemetry) << "Unit change:" << var->getRawUnit() << "->" << unit << "type"
                             << type << "index" << index;
    var->setConvertIndex(type, index);
    emit sensorsChanged(&m_package.m_sensors);
}

void TelemetryData::removeDataBeforeTimestamp(long timestamp)
{
    for (TelemetrySensor& sensor : m_package.m_sensors) {
        for (TelemetryVar& var : *sensor.getVariables())
            var.removeBeforeTimestamp(timestamp);
    }
    // Sent even when no sample was removed.
    emit sensorsChanged(&m_package.m_sensors);
}

void TelemetryData::removeDataAfterTimestamp(long timestamp)
{
    for (TelemetrySensor& sensor : m_package.m_sensors) {
        for (TelemetryVar& var : *sensor.getVariables())
            var.removeAfterTimestamp(timestamp);
    }
    // Like the cut before a timestamp, this applies to every parameter and always signals.
    emit sensorsChanged(&m_package.m_sensors);
}
