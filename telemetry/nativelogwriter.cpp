// The native log writer: a package as text lines (read back by CSVLogLoader).
//
//   # model name                                  (UTF-8)
//   # comment                                     (UTF-8)
//   000000000;<id>;0;<sensor name>;<space>        (Windows-1250, one per sensor)
//   000000000;<id>;<param>;<label>;<raw unit>     (Windows-1250, one per parameter)
//   <time+1>;<id>;<param>;<type>;<decimals>;<raw>[;<param>;<type>;<decimals>;<raw>]...
//   <time+1>;<id>;15;16;0;<text>;<class>;<type>   (UTF-8, messages after the data)
//
// Times are written one higher, so that a sample at 0 does not read as a description
// line; the id is its low and high 16-bit halves as five digits each.

#include "filereplacer.h"
#include "logtext.h"
#include "telemetrydatapackage.h"

#include <QFile>

#include <limits>
#include <vector>

namespace {

constexpr int kMaxParam = 255;

// value in decimal, at least width characters: '0' after the sign fills the rest.
void appendNumber(QByteArray& out, qint64 value, int width = 0)
{
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int sign = value < 0 ? 1 : 0;
    while (end - p + sign < width && p > text + 1)
        *--p = '0';
    if (sign)
        *--p = '-';
    out.append(p, int(end - p));
}

// The time field of a sample or message. The time -1 (a sample kept before the start
// of a cut log) cannot be written one higher, since 0 marks a description line: it
// is written as -1, which reads back 1 ms early.
void appendTime(QByteArray& out, long time)
{
    qint64 field = time;
    if (time != -1 && time < std::numeric_limits<long>::max())
        field = qint64(time) + 1;
    appendNumber(out, field, 9);
}

void appendId(QByteArray& out, uint id)
{
    appendNumber(out, id & 0xFFFF, 5);
    appendNumber(out, id >> 16, 5);
}

bool isWritable(const TelemetryVar& var)
{
    return var.getParam() > 0 && var.getParam() <= kMaxParam;
}

void appendDescription(QByteArray& out, uint id, int param, const QString& label,
                       const QString& unit)
{
    out.append("000000000;");
    appendId(out, id);
    out.append(';');
    appendNumber(out, param);
    out.append(';');
    out.append(LogText::fieldToWindows1250(label));
    out.append(';');
    if (param == 0)
        out.append(' ');
    else
        out.append(LogText::fieldToWindows1250(unit));
    out.append('\n');
}

void appendValue(QByteArray& out, int param, const TelemetryItem& item)
{
    appendNumber(out, param);
    out.append(';');
    appendNumber(out, item.getType());
    out.append(';');
    appendNumber(out, item.getDecimals());
    out.append(';');
    appendNumber(out, item.getRawInt());
}

// One parameter in the merge, with the index of its next sample to write.
struct WritePosition
{
    const TelemetrySensor* sensor;
    const TelemetryVar* var;
    int next;

    bool hasNext() const { return next < var->count(); }
    long nextTime() const { return var->getConstItems()->at(next).getTimestamp(); }
};

// Data lines in time order: each line holds the values of one sensor at one time, in
// the sensor's parameter order; on equal times the earlier sensor goes first.
void appendData(QByteArray& out, std::vector<WritePosition>& positions)
{
    for (;;) {
        int found = -1;
        long time = 0;
        for (int i = 0; i < int(positions.size()); ++i) {
            const WritePosition& position = positions[size_t(i)];
            if (position.hasNext() && (found < 0 || position.nextTime() < time)) {
                found = i;
                time = position.nextTime();
            }
        }
        if (found < 0)
            return;
        const TelemetrySensor* sensor = positions[size_t(found)].sensor;
        appendTime(out, time);
        out.append(';');
        appendId(out, sensor->getId());
        for (size_t i = size_t(found); i < positions.size() && positions[i].sensor == sensor; ++i) {
            WritePosition& position = positions[i];
            if (!position.hasNext() || position.nextTime() != time)
                continue;
            out.append(';');
            appendValue(out, position.var->getParam(), position.var->getConstItems()->at(position.next));
            ++position.next;
        }
        out.append('\n');
    }
}

void appendMessage(QByteArray& out, const TelemetryMessage& message)
{
    appendTime(out, message.getTimestamp());
    out.append(';');
    appendId(out, message.isAlarm() ? 0 : message.getSensorId());
    out.append(";15;16;0;");
    out.append(LogText::fieldToUtf8(message.getMessage(), false));
    out.append(';');
    if (message.isAlarm()) {
        appendNumber(out, TelemetryMessage::ClassAlarm);
        out.append(';');
        appendNumber(out, qint8(message.getAlarm()));
    } else {
        appendNumber(out, message.getMessageClass());
        out.append(';');
        appendNumber(out, message.getMessageType());
    }
    out.append('\n');
}

} // namespace

QByteArray TelemetryDataPackage::exportData() const
{
    qint64 samples = 0;
    for (const TelemetrySensor& sensor : m_sensors) {
        for (const TelemetryVar& var : *sensor.getConstVariables())
            samples += var.count();
    }
    QByteArray out;
    // About 14 bytes a value plus the line heads; reserving avoids most regrowth.
    out.reserve(int(qMin<qint64>(samples * 16 + 4096, std::numeric_limits<int>::max() / 2)));

    out.append("# ");
    out.append(LogText::fieldToUtf8(m_modelName, true));
    out.append("\n# ");
    out.append(LogText::fieldToUtf8(m_comment, true));
    out.append('\n');

    std::vector<WritePosition> positions;
    for (const TelemetrySensor& sensor : m_sensors) {
        appendDescription(out, sensor.getId(), 0, sensor.getName(), QString());
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            // Numbers outside 1 to 255 cannot be read back as parameters: they would
            // rename the sensor (0) or be dropped.
            if (!isWritable(var))
                continue;
            appendDescription(out, sensor.getId(), var.getParam(), var.getName(), var.getRawUnit());
            positions.push_back({&sensor, &var, 0});
        }
    }
    appendData(out, positions);

    for (const TelemetryMessage& message : m_messages.messages)
        appendMessage(out, message);
    return out;
}

bool TelemetryDataPackage::exportDataToFile(const QString& path) const
{
    // The old file stays whole until the new one is; a full disk is a failure.
    FileReplacer file(path);
    if (!file.open())
        return false;
    const QByteArray data = exportData();
    return file.write(data) == data.size() && file.commit();
}
