#include "telemetrydata.h"

#include "csvlogloader.h"
#include "nmealogloader.h"
#include "sensors.h"
#include "telemetrylog.h"
#include "zmllogloader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <memory>

TelemetryData::TelemetryData(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
}

namespace {
TelemetryData::LoaderFactory loaderFactories[3] = {nullptr, nullptr, nullptr};
} // namespace

void TelemetryData::setLoaderFactory(LogFormat format, LoaderFactory factory)
{
    if (format >= NativeLog && format <= NmeaLog)
        loaderFactories[format] = factory;
}

LogFileLoader* TelemetryData::createLoader(LogFormat format, QIODevice* device,
                                           SensorDefaults* defaults)
{
    if (format < NativeLog || format > NmeaLog)
        return nullptr;
    LogFileLoader* loader = nullptr;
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
    if (loader)
        loader->setSensorDefaults(defaults);
    return loader;
}

bool TelemetryData::loadData(const QString& path)
{
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    LogFormat format;
    if (extension == QLatin1String("log"))
        format = NativeLog;
    else if (extension == QLatin1String("zml"))
        format = XmlLog;
    else if (extension == QLatin1String("nmea") || extension == QLatin1String("txt"))
        format = NmeaLog;
    else
        return false;

    const QFileInfo info(path);
    QFile file(path);
    return loadData(&file, format, info.baseName(), info.lastModified());
}

void TelemetryData::switchLoggingOff()
{
    if (m_package.m_logging) {
        m_package.m_logging = false;
        emit loggingStatusChanged(false);
    }
}

bool TelemetryData::runLoader(QIODevice* device, LogFormat format)
{
    m_package.m_maxTimestamp = 0;
    m_package.m_firstTimestamp = 0;
    m_package.m_newLogPending = true;
    switchLoggingOff();

    std::unique_ptr<LogFileLoader> loader(createLoader(format, device, m_sensorDefaults));
    if (!loader)
        return false;
    m_package.privateClearData();
    // Whatever was loaded before, the package is no stored log any more.
    m_package.m_logId = 0;
    if (!loader->loadLog(&m_package)) {
        // Whatever the reader took in before it failed is not offered as a log.
        m_package.privateClearData();
        m_package.m_firstTimestamp = 0;
        emit sensorsChanged(&m_package.m_sensors);
        return false;
    }
    return true;
}

bool TelemetryData::loadData(QIODevice* device, LogFormat format, const QString& name,
                             const QDateTime& date)
{
    if (!runLoader(device, format))
        return false;
    m_package.m_logDateTime = date;
    m_package.m_logName = name;
    m_package.m_logChanged = true;
    m_package.normalize();
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
    return true;
}

bool TelemetryData::loadData(const QByteArray& bytes, const QDateTime& date, int logId)
{
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    if (!runLoader(&buffer, NativeLog))
        return false;
    m_package.m_logId = logId;
    m_package.m_logDateTime = date;
    m_package.m_logChanged = false;
    m_package.normalize();
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
    return true;
}

void TelemetryData::loadingStarted()
{
    m_package.privateClearData();
    m_package.m_logId = 0;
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
    setLogging(false);
    emit loggingStatusChanged(false);
    if (updateTimestamps)
        m_package.normalize();
    emit sensorsChanged(&m_package.m_sensors);
    emit logFileLoaded(m_package.m_logId);
}

void TelemetryData::setLogging(bool loggingEnabled)
{
    if (loggingEnabled) {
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
    if (!var)
        return;
    uchar type = 0;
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
    emit sensorsChanged(&m_package.m_sensors);
}

void TelemetryData::removeDataAfterTimestamp(long timestamp)
{
    for (TelemetrySensor& sensor : m_package.m_sensors) {
        for (TelemetryVar& var : *sensor.getVariables())
            var.removeAfterTimestamp(timestamp);
    }
    emit sensorsChanged(&m_package.m_sensors);
}
