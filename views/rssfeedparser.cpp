/*
 * Turns a news feed's bytes into at most kMaxItems items, and those items into the HTML page the
 * reader shows. parse walks the XML stream and collects each item's title, link and raw
 * description text. At each item's end, pictureOf takes the first img src from the raw description
 * and plainText strips its tags; both decode a few character entities through decodeEntities.
 * pageHtml then resolves each item's link and picture against the feed's address through webUrl,
 * drops any picture that is not a web address, and escapes every feed text before it goes into a
 * row.
 */
#include "rssfeedparser.h"

#include "weburl.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

// The few entities a description's text holds; others stay as written.
QString decodeEntities(const QString& text)
{
    // Without any '&' nothing can change, so the text is returned without building a copy.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // An entity runs from '&' to the next ';'. Example: in "a&amp;b", i=1 finds end=5 and the
        // name "amp"; "&" is appended and the scan resumes at 6.
        const int end = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // With no ';' or one more than ten characters away, the '&' is copied as a plain
        // character. This limits a name to nine characters and keeps the scan from jumping far
        // ahead.
        if (end < 0 || end - i > 10) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringRef name = text.midRef(i + 1, end - i - 1);
        QString decoded;
        if (name == QLatin1String("amp"))
            decoded = QStringLiteral("&");
        else if (name == QLatin1String("lt"))
            decoded = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            decoded = QStringLiteral(">");
        else if (name == QLatin1String("quot"))
            decoded = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            decoded = QStringLiteral("'");
        else if (name == QLatin1String("nbsp"))
            decoded = QString(QChar(0xA0));
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // The numeric form is read as hexadecimal after "#x" or "#X" and as decimal after "#"
            // alone, so "#x41" and "#65" both give code 65.
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero, values past the last Unicode code point and surrogate halves leave decoded
            // empty, so the entity stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                decoded = QString::fromUcs4(&code, 1);
        }
        // For an unknown name or a rejected number, only the '&' is copied and the scan goes on
        // from the next character, so the rest of the entity is copied as ordinary text.
        if (decoded.isEmpty()) {
            out.append(c);
            ++i;
            continue;
        }
        out.append(decoded);
        // Resumes after the ';' that closed the entity.
        i = end + 1;
    }
    return out;
}

// Only these six ASCII whitespace characters may sit around the '=' of a src attribute; other
// Unicode spaces break the match.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

} // namespace

QString RssFeedParser::pictureOf(const QString& html)
{
    // The first <img ...src="..."...>: src lies before the tag's first '>', its value may
    // hold any character but '"'. Scanned once, so a hostile description costs linear
    // time.
    int from = 0;
    while (true) {
        // The tag name is matched without regard to case, so "<IMG" is found as well.
        const int tag = html.indexOf(QLatin1String("<img"), from, Qt::CaseInsensitive);
        if (tag < 0)
            return QString();
        // close is the first '>' after the tag name, and only a src that starts before it belongs
        // to this tag.
        int close = html.indexOf(QLatin1Char('>'), tag + 4);
        if (close < 0)
            return QString(); // nothing can end the tag
        int at = tag + 4;
        while (true) {
            // Each "src" before close is tried in turn; at moves past it, so a candidate that is
            // rejected is not found again.
            const int src = html.indexOf(QLatin1String("src"), at, Qt::CaseInsensitive);
            if (src < 0 || src >= close)
                break;
            at = src + 3;
            int i = src + 3;
            while (i < html.size() && isSpace(html.at(i)))
                ++i;
            // Only whitespace may come between src and '='; anything else rejects this candidate,
            // and the search goes on from at.
            if (i >= html.size() || html.at(i) != QLatin1Char('='))
                continue;
            ++i;
            while (i < html.size() && isSpace(html.at(i)))
                ++i;
            // Only a double-quoted value counts; single-quoted or bare values are passed over.
            if (i >= html.size() || html.at(i) != QLatin1Char('"'))
                continue;
            const int endQuote = html.indexOf(QLatin1Char('"'), i + 1);
            if (endQuote < 0)
                continue;
            // The value may itself contain '>', so close does not limit it; it only counts when
            // some '>' still follows the closing quote. Example: <img src="a>b"> yields a>b.
            if (html.indexOf(QLatin1Char('>'), endQuote + 1) < 0)
                continue;
            // The attribute value is HTML text, so entities such as &amp; in the address are
            // decoded.
            return decodeEntities(html.mid(i + 1, endQuote - i - 1));
        }
        // No usable src in this tag; an <img inside it has none either.
        from = close + 1;
    }
}

QString RssFeedParser::plainText(const QString& html)
{
    QString out;
    out.reserve(html.size());
    int i = 0;
    while (i < html.size()) {
        if (html.at(i) == QLatin1Char('<')) {
            // A tag is everything from '<' to the next '>', and it is dropped whole, attributes
            // included.
            const int close = html.indexOf(QLatin1Char('>'), i + 1);
            if (close >= 0) {
                i = close + 1;
                continue;
            }
            // No '>' after it: no tag starts here or later.
            out.append(html.midRef(i));
            break;
        }
        out.append(html.at(i));
        ++i;
    }
    // Entities are decoded after the tags are removed, so an encoded &lt;b&gt; survives as the
    // text <b> instead of being stripped.
    return decodeEntities(out);
}

QVector<RssItem> RssFeedParser::parse(const QByteArray& feed, QString* warning)
{
    QVector<RssItem> items;
    QXmlStreamReader reader(feed);
    QString element;
    RssItem item;
    QString description;

    // The loop stops as soon as kMaxItems items are collected, so the rest of the feed is never
    // read or checked for errors.
    while (!reader.atEnd() && items.size() < kMaxItems) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // reader.name() is the local name, so an item element with a namespace prefix matches
            // too.
            if (reader.name() == QLatin1String("item")) {
                item = RssItem();
                // The link starts from the element's rss:about attribute; the text of a later link
                // element is appended to it rather than replacing it.
                item.link = reader.attributes().value(QLatin1String("rss:about")).toString();
                description.clear();
            }
            // element tracks the latest start tag. Channel-level title and link text also
            // accumulate into item, but the reset at the next item start discards it.
            element = reader.name().toString();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only runs are skipped, and text split over several runs is joined by the
            // += below.
            if (reader.isWhitespace())
                break;
            if (element == QLatin1String("title"))
                item.title += reader.text();
            else if (element == QLatin1String("link"))
                item.link += reader.text();
            else if (element == QLatin1String("description"))
                description += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("item")) {
                // The picture is taken from the raw description before its markup is stripped.
                item.picture = pictureOf(description);
                item.description = plainText(description);
                items.append(item);
                item = RssItem();
                description.clear();
            }
            break;
        default:
            break;
        }
    }
    if (warning) {
        warning->clear();
        if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            *warning = QStringLiteral("XML ERROR:%1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    }
    return items;
}

QUrl RssFeedParser::webUrl(const QString& address, const QUrl& base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // A relative address is resolved against base; for example img/a.png against a base ending in
    // /feed/rss.xml becomes .../feed/img/a.png. An absolute address passes through unchanged.
    const QUrl url = base.resolved(QUrl(trimmed));
    if (!url.isValid() || !WebUrl::isWebScheme(url.scheme()))
        return QUrl();
    return url;
}

QUrl RssFeedParser::pictureUrl(const RssItem& item, const QUrl& base)
{
    return webUrl(item.picture, base);
}

QString RssFeedParser::placeholderHtml()
{
    // The heading is translated text, escaped before it goes into the markup.
    return QStringLiteral("<html><head><link rel='stylesheet' type='text/css' href='format.css'></head><body>"
                          "<table width=\"100%\"><tr><td></td> <td width=\"300\"><table><h1 align=\"center\">%1"
                          "</h1></table></td><td></td></tr></body></html>")
        .arg(QCoreApplication::translate("WidgetRSS", "ZEVI model RSS").toHtmlEscaped());
}

QString RssFeedParser::pageHtml(const QVector<RssItem>& items, const QUrl& base)
{
    QStringList rows;
    // i numbers the rows from 0, so the first row gets the class odd and the second even; this
    // gives the alternating row style.
    for (int i = 0; i < items.size(); ++i) {
        const RssItem& item = items.at(i);
        const QUrl picture = pictureUrl(item, base);
        const QUrl link = webUrl(item.link, base);
        // A picture that is missing or not a web address leaves the picture cell empty.
        const QString image = picture.isEmpty()
                                  ? QString()
                                  : QStringLiteral("<img  src=\"%1\" >")
                                        .arg(picture.toString(QUrl::FullyEncoded).toHtmlEscaped());
        // Links that are no web address stay in the page as written; a click on one
        // opens nothing.
        const QString href = link.isEmpty() ? item.link : link.toString(QUrl::FullyEncoded);
        // One substitution pass, so that no text of the feed is read as a placeholder.
        rows << QCoreApplication::translate(
                    "WidgetRSS",
                    "<tr class=\"%3\"><td class=\"article\"><b>%1</b><br><table cellpadding=\"5\"><tr><td "
                    "bgcolor=\"#ffffff\" valign=\"middle\">%5</td><td  valign=\"top\"><div "
                    "align=\"justify\">%4</div><div align=\"right\"><a href=\"%2\">Detail</a></td></tr>"
                    "</table></td></tr>")
                    .arg(item.title.toHtmlEscaped(), href.toHtmlEscaped(),
                         i % 2 == 0 ? QStringLiteral("odd") : QStringLiteral("even"),
                         item.description.toHtmlEscaped(), image);
    }
    return QStringLiteral("<html><head><link rel='stylesheet' type='text/css' href='format.css'></head><body>"
                          "<table width=\"100%\"><tr><td></td> <td width=\"320\"><table>%1</table></td><td></td>"
                          "</tr></body></html>")
        .arg(rows.join(QLatin1Char(' ')));
}
