/*
 * Turns a telemetry package into plain text, so a test can compare a whole load with one QCOMPARE
 * and read the difference when it fails. dumpPackage walks the sensors, their parameters and then
 * the messages in the package's own order. It uses dumpItems for each parameter's samples and
 * dumpText to escape every name, unit and message text, so any change in order or in any field
 * changes the text.
 */
#ifndef PACKAGEDUMP_H
#define PACKAGEDUMP_H

// A package as comparable text, one line per sensor, parameter and message:
//   model:<name> comment:<comment>
//   S<id>:<name>
//   P<param>:<label>[<raw unit>] <time>/<type>/<decimals>/<raw> ...
//     ("[<raw unit>-><display unit>]" when a unit choice applies)
//   M<sensor id>@<time>:<class>/<type>:<text>
// Characters below 0x20 and above 0x7E are shown as \u followed by four hex digits.

#include "telemetrydatapackage.h"

#include <QStringList>

inline QString dumpText(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7E)
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

inline QString dumpItems(const TelemetryVar& var)
{
    QStringList items;
    // Samples are written in their stored order, not sorted by time.
    for (const TelemetryItem& item : *var.getConstItems())
        items << QStringLiteral("%1/%2/%3/%4")
                     .arg(item.getTimestamp())
                     .arg(item.getType())
                     .arg(item.getDecimals())
                     .arg(item.getRawInt());
    return items.join(QLatin1Char(' '));
}

inline QString dumpPackage(const TelemetryDataPackage& package, bool withHeader = true)
{
    QStringList lines;
    // Callers pass false to compare only sensors, parameters and messages.
    if (withHeader)
        lines << QStringLiteral("model:%1 comment:%2")
                     .arg(dumpText(package.getModelName()), dumpText(package.getComment()));
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        lines << QStringLiteral("S%1:%2").arg(sensor.getId()).arg(dumpText(sensor.getName()));
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            QString unit = dumpText(var.getRawUnit());
            // The arrow part appears only when the display unit differs from the raw one, so an
            // unchanged unit reads as a single name.
            if (var.getUnit() != var.getRawUnit())
                unit += QStringLiteral("->") + dumpText(var.getUnit());
            QString line = QStringLiteral("P%1:%2[%3]")
                               .arg(var.getParam())
                               .arg(dumpText(var.getName()), unit);
            // A parameter without samples ends right after its unit, with no trailing space.
            if (!var.isEmpty())
                line += QLatin1Char(' ') + dumpItems(var);
            lines << line;
        }
    }
    for (const TelemetryMessage& m : *package.getConstMessages()) {
        // An alarm message shows "alarm " and its alarm character in place of its text.
        const QString text = m.isAlarm() ? QStringLiteral("alarm ") + QChar(QLatin1Char(m.getAlarm()))
                                         : m.getText();
        lines << QStringLiteral("M%1@%2:%3/%4:%5")
                     .arg(m.getSensorId())
                     .arg(m.getTimestamp())
                     .arg(int(m.getMessageClass()))
                     .arg(int(m.getMessageType()))
                     .arg(dumpText(text));
    }
    return lines.join(QLatin1Char('\n'));
}

#endif // PACKAGEDUMP_H
