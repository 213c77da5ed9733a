#ifndef NATIVELOGSAMPLES_H
#define NATIVELOGSAMPLES_H

// Native logs of every kind the reader meets, made the same way on every run (no
// random numbers of the system): written ones, hand-made ones with odd lines, and
// damaged ones (zero blocks of a power cut, binary junk, a cut last line, lines too long
// to keep, descriptions late in the file). tests/telemetry/data/nativelogs.sha1 holds
// the SHA-1 of the dump (packageState below) of each as the reader of one thread
// loaded them before it was spread over threads.

#include "packagedump.h"
#include "telemetrydatapackage.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

namespace nativelogs {

// A linear congruential generator: the same numbers everywhere.
class Numbers
{
public:
    explicit Numbers(quint32 seed)
        : m_state(seed)
    {
    }
    quint32 next(quint32 bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    quint32 m_state;
};

inline QByteArray idField(quint32 id)
{
    return QByteArray::number(id & 0xFFFF).rightJustified(5, '0')
           + QByteArray::number(id >> 16).rightJustified(5, '0');
}

inline QByteArray timeField(qint64 time)
{
    return time < 0 ? '-' + QByteArray::number(-time).rightJustified(8, '0')
                    : QByteArray::number(time).rightJustified(9, '0');
}

struct SensorShape
{
    quint32 id;
    const char* name;
    int params;
};

const SensorShape kSensors[] = {
    {0x0001A401, "Vario", 8}, {0x0002A451, "MUI \x8A\xE8", 4}, {0x0003B102, "GPS", 6}, {0x0004C723, "RPM", 5}};

inline QByteArray descriptions(const SensorShape& sensor)
{
    QByteArray text = "000000000;" + idField(sensor.id) + ";0;" + sensor.name + "; \n";
    for (int p = 1; p <= sensor.params; ++p)
        text += "000000000;" + idField(sensor.id) + ';' + QByteArray::number(p) + ";Param "
                + QByteArray::number(p) + ';' + (p % 2 ? "m" : "\xB0" "C") + '\n';
    return text;
}

// One line of values of a sensor; odd fields now and then.
inline QByteArray dataLine(const SensorShape& sensor, qint64 time, Numbers& numbers, bool odd)
{
    QByteArray line = timeField(time) + ';' + idField(sensor.id);
    for (int p = 1; p <= sensor.params; ++p) {
        const int type = p % 4 == 0 ? 1 : (p % 4 == 1 ? 4 : (p % 4 == 2 ? 8 : 0));
        QByteArray value = QByteArray::number(int(numbers.next(20000)) - 10000);
        if (odd) {
            switch (numbers.next(8)) {
            case 0: value = " +" + value + ' '; break;
            case 1: value = "1.5"; break;
            case 2: value = "99999999999999999999"; break;
            case 3: value = "4294967295"; break;
            case 4: value = "-2147483648"; break;
            default: break;
            }
        }
        line += ';' + QByteArray::number(p) + ';' + QByteArray::number(type) + ';'
                + QByteArray::number(p % 3) + ';' + value;
    }
    if (odd && numbers.next(3) == 0)
        line += ";99;1;0;5"; // an undescribed parameter
    if (odd && numbers.next(4) == 0)
        line += ";2;1"; // an incomplete group
    return line + '\n';
}

// A flight as the program writes it, with comment lines, messages, undescribed sensors
// and parameters, times out of order and odd numbers among the lines.
inline QByteArray flight(int rounds, quint32 seed, const QByteArray& lineEnd = "\n")
{
    Numbers numbers(seed);
    QByteArray text = "# Flight \xC5\xA0koln\xC3\xAD\n# first comment\n";
    for (const SensorShape& sensor : kSensors)
        text += descriptions(sensor);
    for (int round = 0; round < rounds; ++round) {
        qint64 time = qint64(round) * 20 + 1;
        if (round % 97 == 13)
            time = -qint64(numbers.next(500)); // before the start of a cut log
        else if (round % 89 == 7)
            time -= 3000; // out of order
        for (const SensorShape& sensor : kSensors)
            text += dataLine(sensor, time + (sensor.id & 3), numbers, numbers.next(10) == 0);
        if (round % 50 == 25)
            text += timeField(time + 7) + ';' + idField(kSensors[0].id) + ";15;16;0;Low voltage \xE2\x9C\x93;"
                    + QByteArray::number(round % 5) + ';' + QByteArray::number(round % 256) + '\n';
        if (round % 70 == 40)
            text += timeField(time + 9) + ';' + idField(0x00099999) + ";1;1;0;5\n"; // no such sensor
        if (round % 333 == 100)
            text += "# comment " + QByteArray::number(round) + '\n';
        if (round % 120 == 60)
            text += timeField(time + 11) + ";0000000000;15;16;0;alarm;7;65\n";
    }
    if (lineEnd != "\n")
        text.replace("\n", lineEnd);
    return text;
}

// Bytes overwritten from at on: the blocks of zeros a power cut leaves, or junk.
inline QByteArray overwritten(QByteArray text, int at, int size, Numbers* junk)
{
    for (int i = at; i < at + size && i < text.size(); ++i)
        text[i] = junk ? char(junk->next(256)) : '\0';
    return text;
}

// The logs, by name.
inline QVector<QPair<QString, QByteArray>> samples()
{
    QVector<QPair<QString, QByteArray>> logs;
    logs << qMakePair(QStringLiteral("flight"), flight(900, 1));

    // Zero blocks across line ends, binary junk, a zero in a message text and a cut
    // last line.
    {
        QByteArray text = flight(900, 2);
        text = overwritten(text, 9000, 700, nullptr);
        text = overwritten(text, 40000, 4096, nullptr);
        Numbers junk(77);
        text = overwritten(text, 70000, 3000, &junk);
        text.insert(text.indexOf("Low voltage", 100000) + 3, '\0');
        text.chop(17);
        logs << qMakePair(QStringLiteral("damaged"), text);
    }

    logs << qMakePair(QStringLiteral("crlf"), flight(400, 3, "\r\n") + "000001234;0000100002;1;1;0;7\r");

    // Sensors described late: data before its description are dropped, a renamed
    // sensor, a parameter of a sensor without a sensor line, and lines whose time is
    // no number (read as 0: descriptions, or nothing when too short).
    {
        Numbers numbers(4);
        QByteArray text = "# Late\n" + descriptions(kSensors[0]);
        for (int round = 0; round < 1200; ++round) {
            const qint64 time = qint64(round) * 20 + 5;
            text += dataLine(kSensors[0], time, numbers, false);
            if (round >= 100)
                text += dataLine(kSensors[1], time + 1, numbers, false);
            if (round >= 300)
                text += dataLine(kSensors[3], time + 2, numbers, round % 7 == 0);
            if (round == 200)
                text += descriptions(kSensors[1]);
            if (round == 400)
                text += "000000000;" + idField(kSensors[3].id) + ";2;Late param;V\n";
            if (round == 500)
                text += "junk;" + idField(kSensors[0].id) + ";0;Renamed; \n";
            if (round == 600)
                text += "x;" + idField(kSensors[0].id) + ";1;Too short\ny;z;300;a;b\n;;\n";
            if (round == 700)
                text += descriptions(kSensors[3]);
        }
        logs << qMakePair(QStringLiteral("late descriptions"), text);
    }

    // Data before any description: their times count, their values are dropped.
    {
        Numbers numbers(5);
        QByteArray text;
        for (int round = 0; round < 300; ++round)
            text += dataLine(kSensors[2], qint64(round) * 10 + 3, numbers, false);
        text += descriptions(kSensors[2]);
        for (int round = 300; round < 900; ++round)
            text += dataLine(kSensors[2], qint64(round) * 10 + 3, numbers, false);
        logs << qMakePair(QStringLiteral("descriptions after data"), text);
    }

    // Lines far too long to keep: one inside, one at the very end without line end.
    {
        QByteArray text = flight(200, 6);
        const int middle = text.indexOf('\n', text.size() / 2) + 1;
        text.insert(middle, QByteArray(3 << 20, '7') + '\n');
        text += QByteArray(3 << 20, '8');
        logs << qMakePair(QStringLiteral("overlong lines"), text);
    }

    // A first line too long to keep: the '#' line after it is a comment.
    logs << qMakePair(QStringLiteral("overlong first line"),
                      QByteArray(5 << 20, 'x') + "\n# not the model\n" + flight(50, 7));

    // The earliest times near the end: a value of a sensor nothing describes, then a
    // sample.
    {
        QByteArray text = flight(600, 10);
        const int at = text.indexOf('\n', text.size() * 3 / 4) + 1;
        text.insert(at, timeField(-7000) + ';' + idField(0x00099999) + ";1;1;0;5\n");
        text += timeField(-5000) + ';' + idField(kSensors[2].id) + ";3;0;0;-4\n";
        logs << qMakePair(QStringLiteral("earliest time at the end"), text);
    }

    // Only white space after the last line end; a header line without its line end.
    logs << qMakePair(QStringLiteral("white space at the end"), flight(300, 8) + " \t ");
    logs << qMakePair(QStringLiteral("header line at the end"), flight(300, 9) + "# last words");

    // No line at all; old Mac line ends only (one long line); a data line cut inside
    // its last value.
    logs << qMakePair(QStringLiteral("empty"), QByteArray());
    logs << qMakePair(QStringLiteral("carriage returns only"), flight(100, 13, "\r"));
    logs << qMakePair(QStringLiteral("cut inside a value"), flight(300, 14) + timeField(6100) + ';'
                                                                  + idField(kSensors[0].id) + ";1;4;1;12;2;8;2;34");

    // Sensors described again late in the log, messages without class or type, and
    // comment lines between the data.
    {
        QByteArray text = flight(300, 15);
        QByteArray again = descriptions(kSensors[1]);
        again.replace("Param", "Again");
        text += again + "# between\n" + flight(300, 16).mid(40);
        text += timeField(9000) + ';' + idField(kSensors[0].id) + ";15;16;0;no class\n";
        text += timeField(9001) + ';' + idField(kSensors[0].id) + ";15;16;0;no type;2\n";
        logs << qMakePair(QStringLiteral("described again"), text);
    }
    return logs;
}

// What a load gave, as comparable text: the result, whether the log ended early, the
// log's length and the package.
inline QString packageState(bool loaded, bool endedEarly, const TelemetryDataPackage& package)
{
    return QStringLiteral("loaded:%1 endedEarly:%2 length:%3\n")
               .arg(int(loaded))
               .arg(int(endedEarly))
               .arg(package.getMaxTimestamp())
           + dumpPackage(package);
}

} // namespace nativelogs

#endif // NATIVELOGSAMPLES_H
