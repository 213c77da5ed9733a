/*
 * Tells http and https addresses that have a host apart from every other URL, comparing schemes in
 * any letter case.
 */
#include "weburl.h"

namespace WebUrl {

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && isWebScheme(url.scheme());
}

} // namespace WebUrl
