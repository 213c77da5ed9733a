/*
 * Compiles a QTime-style pattern once into a list of parts, each either literal UTF-8 text or a
 * numeric field with a minimum width, then writes a millisecond span by walking that list. The
 * constructor gathers neighbouring literal characters into one text part through addText, which
 * drops empty text. append() derives each field from the span: hours without a cap, the other
 * fields modulo their unit.
 */
#include "durationformat.h"

namespace {

// Pads with zeros to the width, up to three digits: value 7 at width 3 gives "007", and 42 at
// width 2 gives "42".
void appendNumber(QByteArray* out, qint64 value, int width)
{
    if (value < 10 && width >= 2)
        out->append('0');
    if (value < 100 && width >= 3)
        out->append('0');
    out->append(QByteArray::number(value));
}

} // namespace

DurationFormat::DurationFormat(const QString& pattern)
{
    const QChar quote(QLatin1Char('\''));
    QString text;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == quote) {
            // '' is one quote, inside quoted text or outside; quoted text runs up to the
            // closing quote or the end.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == quote) {
                text += quote;
                i += 2;
                continue;
            }
            // A quote that is never closed makes the rest of the pattern text.
            for (++i; i < pattern.size(); ++i) {
                if (pattern.at(i) != quote) {
                    text += pattern.at(i);
                } else if (i + 1 < pattern.size() && pattern.at(i + 1) == quote) {
                    text += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        Field field = Field::Text;
        // A run longer than a field takes only its share, and the rest starts a new run: "mmm"
        // gives a two-digit minute and then a one-digit minute.
        int used = qMin(run, 2);
        switch (c.unicode()) {
        case 'H':
        case 'h':
            field = Field::Hours;
            break;
        case 'm':
            field = Field::Minutes;
            break;
        case 's':
            field = Field::Seconds;
            break;
        case 'z':
            field = Field::Milliseconds;
            // z and zz take one letter each; zzz or a longer run takes three.
            used = run >= 3 ? 3 : 1;
            break;
        default:
            break;
        }
        if (field == Field::Text) {
            text += c;
            ++i;
            continue;
        }
        // Text gathered so far becomes its own part before the field, so the order of the parts
        // stays as in the pattern.
        addText(text);
        text.clear();
        m_parts.append(Part{field, used, QByteArray()});
        i += used;
    }
    addText(text);
}

void DurationFormat::addText(const QString& text)
{
    if (!text.isEmpty())
        m_parts.append(Part{Field::Text, 0, text.toUtf8()});
}

void DurationFormat::append(QByteArray* out, qint64 ms) const
{
    if (ms < 0)
        return;
    for (const Part& part : m_parts) {
        switch (part.field) {
        case Field::Text:
            out->append(part.text);
            break;
        case Field::Hours:
            // Hours are not taken modulo 24: 90000000 ms gives 25.
            appendNumber(out, ms / 3600000, part.width);
            break;
        case Field::Minutes:
            // With "H:mm:ss.zzz", 3723004 ms gives 1, 2, 3 and 4, written as "1:02:03.004".
            appendNumber(out, ms / 60000 % 60, part.width);
            break;
        case Field::Seconds:
            appendNumber(out, ms / 1000 % 60, part.width);
            break;
        case Field::Milliseconds:
            appendNumber(out, ms % 1000, part.width);
            break;
        }
    }
}

QString DurationFormat::text(qint64 ms) const
{
    QByteArray bytes;
    append(&bytes, ms);
    return QString::fromUtf8(bytes);
}
