// Fuzz target of the news feed: any document must read without harm into at most five
// items, and the page made of them must hold exactly one row and one link per item: no
// text of the feed may open an element of its own. Picture addresses are web addresses.
//   fuzz_rssfeed fuzz/corpus/rssfeed

#include <QCoreApplication>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

#include "rssfeedparser.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString warning;
    const QVector<RssItem> items = RssFeedParser::parse(bytes, &warning);
    if (items.size() > RssFeedParser::kMaxItems)
        abort();

    const QUrl base(QStringLiteral("https://news.invalid/en/rss/"));
    for (const RssItem& item : items) {
        const QUrl picture = RssFeedParser::pictureUrl(item, base);
        if (!picture.isEmpty() && picture.scheme() != QLatin1String("http") && picture.scheme() != QLatin1String("https"))
            abort();
    }
    const QString page = RssFeedParser::pageHtml(items, base);
    if (page.count(QLatin1String("<tr class=")) != items.size() || page.count(QLatin1String("<a ")) != items.size()
        || page.count(QLatin1String("<img ")) > items.size())
        abort();

    // The description helpers on the raw text as well.
    const QString text = QString::fromUtf8(bytes);
    RssFeedParser::pictureOf(text);
    RssFeedParser::plainText(text);
    return 0;
}
