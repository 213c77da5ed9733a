#ifndef RSSFEEDPARSER_H
#define RSSFEEDPARSER_H

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

// One news item as read from the feed: texts as the feed gives them, the description
// without its markup, and the address of its first picture (empty when none).
struct RssItem
{
    QString title;
    QString link;
    QString description;
    QString picture;
};

// Reads the news feed (RSS 2.0 or RDF) and writes the page the news reader shows. The
// feed comes from the network: every text of it lands in the page escaped, and a picture
// or link address counts only as a web address.
class RssFeedParser
{
public:
    static constexpr int kMaxItems = 5;

    // The first kMaxItems items. A malformed document gives the items read before the
    // fault, with the warning text in *warning (left empty for a document that is merely
    // cut off).
    static QVector<RssItem> parse(const QByteArray& feed, QString* warning = nullptr);

    // The address of an item's link or picture against the feed's address: relative ones
    // resolved; an invalid URL unless it is http or https.
    static QUrl webUrl(const QString& address, const QUrl& base);

    // The first picture address of an HTML description (its img element's src), and the
    // description as plain text.
    static QString pictureOf(const QString& html);
    static QString plainText(const QString& html);

    // The page of the items, their pictures named by pictureUrl.
    static QString pageHtml(const QVector<RssItem>& items, const QUrl& base);
    static QString placeholderHtml();

    // The address an item's picture is loaded from and named by in the page (empty for
    // none or for an address that is not a web address).
    static QUrl pictureUrl(const RssItem& item, const QUrl& base);
};

#endif // RSSFEEDPARSER_H
