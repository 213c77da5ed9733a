// Colour themes and language codes of the settings.

#include "config.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

namespace {

struct Theme
{
    const char* name;
    const char* styleSheet;
    const char* color; // ARGB, alpha first
};

const Theme THEMES[Config::kThemeCount] = {
    {QT_TRANSLATE_NOOP("Config", "Red"), ":/Data/Resources/Style_red.css", "#DDff4248"},
    {QT_TRANSLATE_NOOP("Config", "Blue"), ":/Data/Resources/Style_blue.css", "#DD4F6CAB"},
};

} // namespace

QStringList Config::availableThemes()
{
    QStringList names;
    for (const Theme& theme : THEMES)
        names << tr(theme.name);
    return names;
}

void Config::setCurrentThemeIndex(unsigned index)
{
    if (index >= unsigned(kThemeCount))
        return;
    getInstance()->themeIndex = index;

    QFile file(QString::fromLatin1(THEMES[index].styleSheet));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    // The application's style sheet property: set through the meta-object, so that the
    // settings need no widget library (a plain core application just keeps the text).
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty("styleSheet", QString::fromUtf8(text));
}

QString Config::getCurrentThemeColor()
{
    const unsigned index = getInstance()->themeIndex;
    return QString::fromLatin1(THEMES[index < unsigned(kThemeCount) ? index : 0].color);
}

QString Config::getLanguage()
{
    const QString code = QLocale().name().left(2);
    return code == QLatin1String("cs") ? QStringLiteral("cz") : code;
}

QString Config::getUpdatesDBLanguageCode(const QLocale& locale)
{
    const QString code = locale.name().left(2);
    if (code == QLatin1String("cs"))
        return QStringLiteral("cz");
    if (code == QLatin1String("fr") || code == QLatin1String("de"))
        return code;
    return QStringLiteral("en");
}
