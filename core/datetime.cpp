#include "datetime.h"

namespace {

// Widens the year of a format with exactly two 'y' characters; any other format stays.
QString withFourDigitYear(QString format)
{
    if (format.count(QLatin1Char('y')) == 2)
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

QString DateTime::shortDateFormat(const QLocale& locale)
{
    return withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString DateTime::shortDateTimeFormat(const QLocale& locale)
{
    return withFourDigitYear(locale.dateTimeFormat(QLocale::ShortFormat));
}
