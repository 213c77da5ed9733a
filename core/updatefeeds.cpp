// The update feeds: program versions and the device definition record.

#include "updatechecker.h"

#include "config.h"
#include "weburl.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>
#include <QVersionNumber>

bool DeviceDefinitionInfo::isComplete() const
{
    // A definition record counts as complete only when all three fields check out: the date
    // parsed, the URL is an http or https address with a host, and the SHA-1 text is exactly 40
    // hexadecimal digits in either letter case.
    static const QRegularExpression digest(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    return date.isValid() && WebUrl::isWebAddress(url) && digest.match(sha1).hasMatch();
}

QString UpdateCheckerWorker::parseVersion(const QByteArray& data)
{
    QDomDocument document;
    // Malformed XML gives an empty string, the same result as a feed with no version.
    if (!document.setContent(data))
        return QString();
    const QDomElement root = document.documentElement();
    // Only direct children of the root are scanned. The first PackageUpdate that has a Version
    // child wins, and a PackageUpdate without one is skipped rather than ending the search.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("PackageUpdate"))
            continue;
        const QDomElement version = e.firstChildElement(QStringLiteral("Version"));
        if (!version.isNull())
            return version.text().trimmed();
    }
    return QString();
}

DeviceDefinitionInfo UpdateCheckerWorker::getDevInfo(const QByteArray& data)
{
    DeviceDefinitionInfo info;
    QDomDocument document;
    if (!document.setContent(data))
        return info;
    QString date;
    QString url;
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        // Tag names match in any letter case. A repeated tag overwrites the earlier one, so the
        // last Date, Url or SHA1 is the one kept.
        if (tag.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            date = e.text().trimmed();
        else if (tag.compare(QLatin1String("Url"), Qt::CaseInsensitive) == 0)
            url = e.text().trimmed();
        else if (tag.compare(QLatin1String("SHA1"), Qt::CaseInsensitive) == 0)
            info.sha1 = e.text().trimmed();
    }
    // A missing or unparsable date gives an invalid QDateTime, which isComplete then rejects.
    info.date = QDateTime::fromString(date, QLatin1String(kDateFormat));
    info.url = QUrl(url, QUrl::TolerantMode);
    return info;
}

bool UpdateCheckerWorker::isNewer(const QString& version)
{
    // The feed's version must compare strictly greater than the built-in program version; an equal
    // version gives false.
    return QVersionNumber::compare(QVersionNumber::fromString(version),
                                   QVersionNumber::fromString(QLatin1String(Config::kProgramVersion)))
           > 0;
}
