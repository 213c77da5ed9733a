#ifndef DATETIME_H
#define DATETIME_H

#include <QLocale>
#include <QString>

// Locale date formats with four-digit years.
class DateTime
{
public:
    // The locale's short date format; a two-digit year "yy" becomes "yyyy".
    static QString shortDateFormat(const QLocale& locale);
    // The locale's short date-and-time format; a two-digit year "yy" becomes "yyyy".
    static QString shortDateTimeFormat(const QLocale& locale);
};

#endif // DATETIME_H
