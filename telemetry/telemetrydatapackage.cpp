/*
 * Implements the package's lookups, its alarm repeat filter and two heavier steps on a whole log.
 * normalize shifts every sample and message to times relative to m_firstTimestamp and records the
 * largest one; release frees a package that has been replaced. Lookups scan the sensor vector
 * linearly and return the first sensor with a matching id, or null. Large logs are normalised over
 * WorkerPool threads, and large packages are freed on a worker, so neither step holds the calling
 * thread for long.
 */
#include "telemetrydatapackage.h"

#include "workerpool.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {
constexpr long kAlarmRepeatMs = 1500;
// A parameter counts as actual while its newest sample is at most 4000 ms older than now.
constexpr long kActualMs = 4000;
// Below this many samples a log is normalised on the calling thread alone.
constexpr qint64 kParallelSamples = 1 << 20;
} // namespace

void TelemetryDataPackage::Message::add(const TelemetryMessage& m)
{
    const char alarm = m.getAlarm();
    if (alarm != 0) {
        // Repeats are measured from the last kept alarm, and plain messages do not reset the
        // filter. Example: an alarm kept at 1000 drops the same alarm at 2400 (2400 is at most
        // 2500), but keeps it at 2600.
        if (alarm == lastAlarm && m.getTimestamp() <= lastAlarmTime + kAlarmRepeatMs)
            return;
        lastAlarm = alarm;
        lastAlarmTime = m.getTimestamp();
    }
    messages.append(m);
}

long TelemetryDataPackage::Message::normalizeMessages(long t0, long maxTime)
{
    std::sort(messages.begin(), messages.end(), TelemetryMessage::lessThan);
    for (TelemetryMessage& m : messages)
        m.setTimestamp(m.getTimestamp() - t0);
    // After sorting, only the tail can exceed maxTime, so trimming from the back is enough; an
    // empty list returns 0.
    while (!messages.isEmpty() && messages.constLast().getTimestamp() > maxTime)
        messages.removeLast();
    return messages.isEmpty() ? 0 : messages.constLast().getTimestamp();
}

TelemetryDataPackage::TelemetryDataPackage()
{
    qRegisterMetaType<TelemetryDataPackage>("TelemetryDataPackage");
}

const TelemetrySensor* TelemetryDataPackage::getConstSensor(uint id) const
{
    for (const TelemetrySensor& sensor : m_sensors) {
        if (sensor.getId() == id)
            return &sensor;
    }
    return nullptr;
}

TelemetrySensor* TelemetryDataPackage::getSensor(uint id)
{
    for (TelemetrySensor& sensor : m_sensors) {
        if (sensor.getId() == id)
            return &sensor;
    }
    return nullptr;
}

const TelemetryVar* TelemetryDataPackage::getConstParamById(uint id, uchar param) const
{
    const TelemetrySensor* sensor = getConstSensor(id);
    return sensor ? sensor->getConstVar(param) : nullptr;
}

const TelemetryVar* TelemetryDataPackage::getConstParamById(const TelemetrySimplePair& pair) const
{
    const TelemetrySensor* sensor = getConstSensor(pair.sensorId);
    return sensor ? sensor->getConstVar(pair.param) : nullptr;
}

const TelemetrySensor* TelemetryDataPackage::getConstSensorByParam(const TelemetryVar* var) const
{
    return var ? getConstSensor(var->getSensorID()) : nullptr;
}

bool TelemetryDataPackage::isTelemetryActual(uint id, uchar param) const
{
    const TelemetryVar* var = getConstParamById(id, param);
    if (!var)
        return false;
    return m_loggingStart + var->getMaxTime() + kActualMs >= QDateTime::currentMSecsSinceEpoch();
}

QString TelemetryDataPackage::formatID(ushort value)
{
    // Example: 0x0A3F gives high byte 0x0A padded with a space to " a" and low byte 0x3F as "3f",
    // which after toUpper is " A.3F".
    return QStringLiteral("%1.%2")
        .arg(value >> 8, 2, 16, QLatin1Char(' '))
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

void TelemetryDataPackage::privateClearData()
{
    m_sensors.clear();
    m_messages = Message();
    m_modelName.clear();
    m_logName.clear();
    m_comment.clear();
    m_logDateTime = QDateTime();
    // The log id, the recording flags and the times stay, so callers reset those themselves when
    // needed.
    m_logChanged = false;
}

void TelemetryDataPackage::normalize()
{
    std::vector<TelemetryVar*> vars;
    qint64 samples = 0;
    for (TelemetrySensor& sensor : m_sensors) {
        for (TelemetryVar& var : *sensor.getVariables()) {
            vars.push_back(&var);
            samples += var.count();
        }
    }
    std::vector<long> lasts(vars.size(), 0);
    // One core is left to the GUI thread.
    const int threads = samples < kParallelSamples ? 1 : std::min(QThread::idealThreadCount() - 1, int(vars.size()));
    if (threads <= 1) {
        for (size_t i = 0; i < vars.size(); ++i)
            lasts[i] = vars[i]->normalizeItems(m_firstTimestamp, kMaxSpanMs);
    } else {
        // Parameters are independent: those of a large log are spread over threads,
        // the largest first.
        std::vector<size_t> order(vars.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Largest first, so that a big parameter taken last does not leave one thread working
        // alone.
        std::sort(order.begin(), order.end(),
                  [&vars](size_t a, size_t b) { return vars[a]->count() > vars[b]->count(); });
        std::atomic<size_t> next{0};
        const auto work = [&] {
            // Each thread takes the next unclaimed index from the shared atomic counter, so every
            // parameter is normalised exactly once, and each writes only its own slot of lasts.
            for (size_t k = next++; k < order.size(); k = next++)
                lasts[order[k]] = vars[order[k]]->normalizeItems(m_firstTimestamp, kMaxSpanMs);
        };
        WorkerPool& pool = WorkerPool::shared();
        pool.reserveThreads(threads - 1);
        std::vector<WorkerPool::TicketPtr> tickets;
        for (int t = 1; t < threads; ++t) {
            tickets.push_back(WorkerPool::ticket());
            pool.start(tickets.back(), work);
        }
        // The calling thread works too, and every ticket is finished before lasts is read, because
        // work refers to locals of this frame.
        work();
        for (const WorkerPool::TicketPtr& ticket : tickets)
            pool.finish(ticket);
    }
    long largest = 0;
    for (const long last : lasts)
        largest = std::max(largest, last);
    // The log's length is the latest of all parameter and message times; an empty package gives 0.
    m_maxTimestamp = std::max(largest, m_messages.normalizeMessages(m_firstTimestamp, kMaxSpanMs));
}

void TelemetryDataPackage::release(TelemetryDataPackage&& package)
{
    // Smaller packages are freed here. What counts is the memory held, the room reserved
    // ahead included: a load cancelled early holds few samples in much room.
    constexpr qint64 kReleaseAsideBytes = qint64(16) << 20;
    qint64 bytes = 0;
    for (const TelemetrySensor& sensor : package.m_sensors) {
        for (const TelemetryVar& var : *sensor.getConstVariables())
            bytes += qint64(var.getConstItems()->capacity()) * qint64(sizeof(TelemetryItem));
    }
    // The limit is 16 MiB (16777216 bytes); below it the package is freed at once on this thread.
    if (bytes < kReleaseAsideBytes) {
        package = TelemetryDataPackage();
        return;
    }
    // The package is moved into a shared holder so the job can own it; the caller's object is left
    // as an empty package.
    auto held = std::make_shared<TelemetryDataPackage>(std::move(package));
    package = TelemetryDataPackage();
    // The job holds the only reference: the package goes with it on the worker.
    WorkerPool::shared().start(nullptr, [held = std::move(held)]() mutable { held.reset(); });
}
