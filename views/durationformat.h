#ifndef DURATIONFORMAT_H
#define DURATIONFORMAT_H

#include <QByteArray>
#include <QString>
#include <QVector>

// A span of milliseconds written in a clock-time pattern, as a translation gives it. The
// pattern uses the letters of QTime::toString: H or h (hours), m (minutes), s (seconds),
// doubled for a leading zero; z (milliseconds) or zzz (with leading zeros); text in single
// quotes ('' for a quote) and every other character stay as they are. Unlike a clock
// time, the hours go on counting past a day, so that a long log keeps its row times.
//
// The pattern is read once; writing a time then costs no more than a few appends, which
// matters for an export of millions of rows.
class DurationFormat
{
public:
    static constexpr const char* kDefaultPattern = "H:mm:ss.zzz";

    DurationFormat() : DurationFormat(QLatin1String(kDefaultPattern)) {}
    explicit DurationFormat(const QString& pattern);

    // The time as UTF-8 text; nothing for a negative time.
    void append(QByteArray* out, qint64 ms) const;
    QString text(qint64 ms) const;

private:
    enum class Field { Text, Hours, Minutes, Seconds, Milliseconds };
    struct Part
    {
        Field field;
        int width;       // digits at least (leading zeros)
        QByteArray text; // Text: the characters, UTF-8
    };
    void addText(const QString& text);

    QVector<Part> m_parts;
};

#endif // DURATIONFORMAT_H
