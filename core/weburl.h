#ifndef WEBURL_H
#define WEBURL_H

#include <QString>
#include <QUrl>

// Addresses that come from outside (feeds, catalogues, pages, settings) are followed only
// when they are web addresses: never a file, a program or another scheme.
namespace WebUrl {

// "http" or "https", in any letter case.
bool isWebScheme(const QString& scheme);
// A valid http or https address with a host.
bool isWebAddress(const QUrl& url);

} // namespace WebUrl

#endif // WEBURL_H
