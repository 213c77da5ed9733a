// The news reader: the feed parser on its own, and the window against the local HTTP
// server: escaped items, pictures one by one, redirects within their limits, bodies
// beyond theirs, and links that may or may not reach the desktop.

#include <QtTest>
#include <QtEndian>

#include <zlib.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QTextDocument>

#include "config.h"
#include "rssfeedparser.h"
#include "simplewebviewer.h"
#include "testhttpserver.h"
#include "widgetrss.h"

namespace {

// Encodes a solid red picture of the given size to PNG bytes in memory, through a QBuffer.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small PNG whose header claims width x height pixels (its checksum mended): a reader that
// trusted the header would allocate the whole picture. Made from a real picture of that
// size, it would take a minute and over a gigabyte to encode.
QByteArray pngClaiming(int width, int height)
{
    // Starts from a real 1 x 1 PNG, so the signature, the chunk layout and the pixel data stay
    // valid and only the header fields change.
    QByteArray bytes = png(1, 1);
    // Overwrites 4 bytes at an offset with a big-endian value, the byte order PNG uses for its
    // integers.
    const auto put = [&bytes](int at, quint32 value) {
        char field[4];
        qToBigEndian(value, field);
        bytes.replace(at, 4, field, 4);
    };
    // After the 8-byte signature: the IHDR chunk's length (4), type (4), width, height, then
    // 5 more bytes of data and the checksum over type and data.
    put(16, quint32(width));
    // Offsets: 8 signature bytes plus 4 length bytes plus 4 type bytes put the width at 16 and the
    // height at 20; the 5 more bytes end at 28, so the checksum is at 29.
    put(20, quint32(height));
    // The zlib CRC starts at the type at offset 12 and runs over 4 type bytes and 13 data bytes
    // (width 4, height 4, plus 5 single bytes).
    put(29, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 4 + 13)));
    return bytes;
}

// Parts are inserted as they are, so callers pass escaped text wherever markup must arrive as
// text.
QByteArray rssItem(const QByteArray& title, const QByteArray& link, const QByteArray& description)
{
    return "<item><title>" + title + "</title><link>" + link + "</link><description>" + description
           + "</description></item>";
}

QByteArray rss(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title><link>http://x.invalid/</link>"
           + items + "</channel></rss>";
}

// QTextDocument puts U+FFFC in the plain text for each inline picture; it is removed so that
// checks see only the words.
QString text(WidgetRSS& reader)
{
    return reader.browser()->toPlainText().remove(QChar::ObjectReplacementCharacter);
}

// Registered as a QDesktopServices URL handler: the desktop calls its "open" slot by name with the
// URL, and the URL is only recorded.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class TestWidgetRSS : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void pictureAndText_data();
    void pictureAndText();
    void redirectTarget_data();
    void redirectTarget();
    void fiveEscapedItems();
    void picturesThroughRedirects();
    void redirectLoopEnds();
    void oversizedBodyRefused_data();
    void oversizedBodyRefused();
    void hugePictureRefused();
    void oversizedPictureRefused();
    void failingPictureStopsTheRest();
    void onlyWebLinksOpen();
    void nonWebAddressesRefused_data();
    void nonWebAddressesRefused();
    void feedOnlyFromTheWeb();
    void noFeedWithoutServer();

private:
    TestHttpServer m_server;
};

// The feed address is built from the configured update server, so pointing that server at the
// local one makes /en/rss/ the feed.
void TestWidgetRSS::initTestCase()
{
    QVERIFY(m_server.start());
    Config::getInstance()->updateServer = m_server.baseUrl();
    QCOMPARE(WidgetRSS::feedUrl(), m_server.url(QStringLiteral("/en/rss/")));
}

// Clearing the log before each test makes requestCount and maxRequestsInFlight count only that
// test's requests.
void TestWidgetRSS::init()
{
    m_server.clearLog();
}

void TestWidgetRSS::parse_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("warns");

    QByteArray eight;
    QStringList five;
    QStringList fiveLinks;
    for (int i = 1; i <= 8; ++i) {
        eight += rssItem("T" + QByteArray::number(i), "http://x.invalid/" + QByteArray::number(i), "D");
        if (i <= 5) {
            five << QStringLiteral("T%1").arg(i);
            fiveLinks << QStringLiteral("http://x.invalid/%1").arg(i);
        }
    }
    // Eight items are given and only the first five are kept.
    QTest::newRow("eight items give five") << rss(eight) << five << fiveLinks << false;
    QTest::newRow("rdf item") << QByteArray("<rdf:RDF xmlns:rdf=\"r\" xmlns:rss=\"s\"><item rss:about=\"http://a.invalid/\">"
                                            "<title>A</title><link>x</link></item></rdf:RDF>")
                              << QStringList{"A"} << QStringList{"http://a.invalid/x"} << false;
    const QByteArray two = rss(rssItem("One", "l1", "d") + rssItem("Two", "l2", "d"));
    // "</item>" is 7 bytes, so the cut keeps 13 bytes past it, exactly "<item><title>". The second
    // item is cut short with no warning, and only "One" is kept.
    QTest::newRow("cut off") << two.left(two.indexOf("</item>") + 20)
                             << QStringList{"One"} << QStringList{"l1"} << false;
    // A mismatched end tag gives a warning, but the item read before it is kept.
    QTest::newRow("malformed") << QByteArray("<rss><channel>" + rssItem("One", "l1", "d") + "<item><title>x</tle>")
                               << QStringList{"One"} << QStringList{"l1"} << true;
    // CDATA content is taken as it stands, markup included.
    QTest::newRow("cdata title") << rss(rssItem("<![CDATA[<b>bold</b>]]>", "l", "d")) << QStringList{"<b>bold</b>"}
                                 << QStringList{"l"} << false;
    QTest::newRow("not xml") << QByteArray("\x01\x02 garbage") << QStringList() << QStringList() << true;
}

void TestWidgetRSS::parse()
{
    QFETCH(QByteArray, feed);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, links);
    QFETCH(bool, warns);

    QString warning;
    const QVector<RssItem> items = RssFeedParser::parse(feed, &warning);
    QStringList gotTitles;
    QStringList gotLinks;
    for (const RssItem& item : items) {
        gotTitles << item.title;
        gotLinks << item.link;
    }
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotLinks, links);
    // A warning is expected exactly when the row says so, and it then starts with "XML ERROR:".
    QCOMPARE(!warning.isEmpty(), warns);
    if (warns)
        QVERIFY(warning.startsWith(QLatin1String("XML ERROR:")));
}

void TestWidgetRSS::pictureAndText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("plain");

    // The tag and attribute names match in any case, and spaces around "=" are allowed.
    QTest::newRow("capitals") << "<p><IMG alt=\"x\" SRC = \"a.png\" /></p>Text" << "a.png" << "Text";
    QTest::newRow("none") << "<p>Just words</p>" << "" << "Just words";
    QTest::newRow("first of two") << "<img src=\"1.png\"><img src=\"2.png\">x" << "1.png" << "x";
    // A src after the tag's ">" belongs to the text, not to the tag.
    QTest::newRow("src after the tag's end") << "<img alt=x>src=\"no.png\">y" << "" << "src=\"no.png\">y";
    // A single-quoted src yields no picture, but the tag is still removed from the text.
    QTest::newRow("single quotes") << "<img src='q.png'>z" << "" << "z";
    // Entities are decoded both in the picture address and in the text.
    QTest::newRow("entities") << "<img src=\"a.png?x=1&amp;y=2\">Tom &amp; Jerry &lt;3"
                              << "a.png?x=1&y=2" << "Tom & Jerry <3";
    // A lone "<" that starts no tag stays in the text.
    QTest::newRow("open tag") << "a < b" << "" << "a < b";
    // Twenty thousand unfinished img openings with one closing ">" are expected to give neither a
    // picture nor any text.
    QTest::newRow("many img") << QString(QStringLiteral("<img ")).repeated(20000) + ">" << "" << "";
}

void TestWidgetRSS::pictureAndText()
{
    QFETCH(QString, html);
    QFETCH(QString, picture);
    QFETCH(QString, plain);
    QCOMPARE(RssFeedParser::pictureOf(html), picture);
    QCOMPARE(RssFeedParser::plainText(html), plain);
}

void TestWidgetRSS::redirectTarget_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target");

    // From /x/feed the base is /x/, and ".." goes up to the root, which gives /new.
    QTest::newRow("relative") << "http://a.invalid/x/feed" << "../new" << "http://a.invalid/new";
    QTest::newRow("absolute") << "http://a.invalid/feed" << "http://b.invalid/f" << "http://b.invalid/f";
    QTest::newRow("up to https") << "http://a.invalid/feed" << "https://a.invalid/feed" << "https://a.invalid/feed";
    // A move from https down to http is refused and gives an empty target.
    QTest::newRow("down to http") << "https://a.invalid/feed" << "http://a.invalid/feed" << "";
    QTest::newRow("file") << "http://a.invalid/feed" << "file:///etc/passwd" << "";
    QTest::newRow("ftp") << "https://a.invalid/feed" << "ftp://a.invalid/feed" << "";
    // An address with no host is refused as well.
    QTest::newRow("no host") << "http://a.invalid/feed" << "http:///x" << "";
}

void TestWidgetRSS::redirectTarget()
{
    QFETCH(QString, from);
    QFETCH(QString, location);
    QFETCH(QString, target);
    QCOMPARE(WidgetRSS::redirectTarget(QUrl(from), location).toString(), target);
}

void TestWidgetRSS::fiveEscapedItems()
{
    QByteArray items;
    for (int i = 1; i <= 6; ++i) {
        const QByteArray n = QByteArray::number(i);
        // After XML decoding, the title is the markup "<b>Title n</b> %2 &amp;". The check below
        // expects to see it as literal text, which shows it was escaped again for the page.
        items += rssItem("&lt;b&gt;Title " + n + "&lt;/b&gt; %2 &amp;amp;",
                         "http://x.invalid/a?b=" + n + "&amp;c=\"&gt;&lt;script&gt;",
                         "&lt;p&gt;&lt;img src=\"/pics/" + n + ".png\"&gt;Body " + n
                             + " &amp;lt;i&amp;gt;&lt;/p&gt;");
        // Each item's picture is 160 x 60 and served at /pics/n.png.
        m_server.setBody("/pics/" + n + ".png", png(160, 60), "image/png");
    }
    m_server.setBody(QStringLiteral("/en/rss/"), rss(items), "application/rss+xml");

    WidgetRSS reader;
    reader.resize(400, 600);
    reader.show();
    QTRY_VERIFY(reader.isFeedDone());
    // Six items are in the feed, five are shown.
    QCOMPARE(reader.itemCount(), 5);
    const QString shown = text(reader);
    for (int i = 1; i <= 5; ++i) {
        // Markup of the feed shows as text; "%2" is no placeholder.
        QVERIFY2(shown.contains(QStringLiteral("<b>Title %1</b> %2 &amp;").arg(i)), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Body %1 <i>").arg(i)));
    }
    QVERIFY(!shown.contains(QLatin1String("Title 6")));
    const QString html = reader.browser()->document()->toHtml();
    // The link decodes to contain a quote and a script tag; neither may appear as markup in the
    // page.
    QVERIFY(!html.contains(QLatin1String("<script")));
    QVERIFY(!html.contains(QLatin1String("<b>Title")));

    // The pictures follow one by one, under the addresses the page names.
    QTRY_COMPARE(reader.pictures().size(), 5);
    QTRY_VERIFY(!reader.isBusy());
    QCOMPARE(reader.pictures().at(0), m_server.url(QStringLiteral("/pics/1.png")));
    // The pictures are fetched strictly one after another, never two requests at once.
    QCOMPARE(m_server.maxRequestsInFlight(), 1);
    const QImage picture =
        reader.browser()->document()->resource(QTextDocument::ImageResource, reader.pictures().at(0)).value<QImage>();
    // The picture is stored at half its served size: 160 x 60 becomes 80 x 30.
    QCOMPARE(picture.size(), QSize(80, 30));
}

void TestWidgetRSS::picturesThroughRedirects()
{
    // The relative target "feed2.xml" is resolved against /en/rss/, which gives /en/rss/feed2.xml.
    m_server.setRedirect(QStringLiteral("/en/rss/"), QStringLiteral("feed2.xml"));
    m_server.setBody(QStringLiteral("/en/rss/feed2.xml"),
                     rss(rssItem("One", "/one", "&lt;img src=\"/old.png\"&gt;x")), "application/rss+xml");
    m_server.setRedirect(QStringLiteral("/old.png"), m_server.baseUrl() + QStringLiteral("/new.png"));
    m_server.setBody(QStringLiteral("/new.png"), png(40, 40), "image/png");

    WidgetRSS reader;
    QTRY_VERIFY(reader.isFeedDone());
    QCOMPARE(reader.itemCount(), 1);
    // Registered under the address in the page, not the one it came from.
    QTRY_COMPARE(reader.pictures(), QList<QUrl>{m_server.url(QStringLiteral("/old.png"))});
    // The redirected picture is downloaded exactly once.
    QCOMPARE(m_server.requestCount(QStringLiteral("/new.png")), 1);
    // A relative link is made absolute against the feed.
    QVERIFY(reader.browser()->document()->toHtml().contains(m_server.baseUrl() + QStringLiteral("/one")));
}

void TestWidgetRSS::redirectLoopEnds()
{
    m_server.setRedirect(QStringLiteral("/en/rss/"), QStringLiteral("/loop"));
    // /loop redirects to itself, so only the reader's own limit ends the chain.
    m_server.setRedirect(QStringLiteral("/loop"), QStringLiteral("/loop"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error retrieving RSS feed: too many redirects"));
    WidgetRSS reader;
    QTRY_VERIFY(m_server.requestCount(QStringLiteral("/loop")) >= 5);
    QTRY_VERIFY(!reader.isBusy());
    // The extra wait makes sure that no request follows after the reader gives up.
    QTest::qWait(300);
    QCOMPARE(m_server.requestCount(QStringLiteral("/loop")), 5);
    QVERIFY(!reader.isFeedDone());
    // The reader keeps the text it shows before any feed has loaded.
    QVERIFY(text(reader).contains(QLatin1String("ZEVI model RSS")));
}

void TestWidgetRSS::oversizedBodyRefused_data()
{
    QTest::addColumn<bool>("omitLength");
    QTest::newRow("announced") << false;
    QTest::newRow("unannounced") << true;
}

void TestWidgetRSS::oversizedBodyRefused()
{
    QFETCH(bool, omitLength);

    TestHttpServer::Response big;
    // The description alone is kMaxFeedSize bytes, so the whole body exceeds the limit by the size
    // of the wrapper.
    big.body = rss(rssItem("Big", "http://x.invalid/", QByteArray(int(WidgetRSS::kMaxFeedSize), 'x')));
    big.contentType = "application/rss+xml";
    big.omitLength = omitLength;
    // The body is sent in 64 KiB chunks every 5 ms. Without a length header, the size can only be
    // found while reading.
    big.chunkSize = 64 * 1024;
    big.chunkIntervalMs = 5;
    m_server.setResponse(QStringLiteral("/en/rss/"), big);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error retrieving RSS feed: too large"));
    WidgetRSS reader;
    QTRY_COMPARE(m_server.requestCount(QStringLiteral("/en/rss/")), 1);
    QTRY_VERIFY(!reader.isBusy());
    QTest::qWait(200);
    // Refused whether or not the server announced the length.
    QVERIFY(!reader.isFeedDone());
    QVERIFY(!text(reader).contains(QLatin1String("Big")));
}

void TestWidgetRSS::hugePictureRefused()
{
    m_server.setBody(QStringLiteral("/en/rss/"),
                     rss(rssItem("One", "l", "&lt;img src=\"/huge.png\"&gt;x")
                         + rssItem("Two", "l", "&lt;img src=\"/small.png\"&gt;y")),
                     "application/rss+xml");
    // A small file that claims a picture of 20000 x 20000 pixels.
    m_server.setBody(QStringLiteral("/huge.png"), pngClaiming(20000, 20000), "image/png");
    m_server.setBody(QStringLiteral("/small.png"), png(10, 10), "image/png");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RSS picture refused"));
    WidgetRSS reader;
    QTRY_COMPARE(reader.pictures(), QList<QUrl>{m_server.url(QStringLiteral("/small.png"))});
}

void TestWidgetRSS::oversizedPictureRefused()
{
    m_server.setBody(QStringLiteral("/en/rss/"),
                     rss(rssItem("One", "l", "&lt;img src=\"/big.png\"&gt;x")
                         + rssItem("Two", "l", "&lt;img src=\"/after.png\"&gt;y")),
                     "application/rss+xml");
    // A decodable PNG followed by kMaxPictureSize zero bytes, so the file is over the limit in
    // bytes alone.
    m_server.setBody(QStringLiteral("/big.png"), png(10, 10) + QByteArray(int(WidgetRSS::kMaxPictureSize), '\0'),
                     "image/png");
    m_server.setBody(QStringLiteral("/after.png"), png(10, 10), "image/png");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error retrieving RSS feed: too large"));
    WidgetRSS reader;
    QTRY_COMPARE(m_server.requestCount(QStringLiteral("/big.png")), 1);
    QTRY_VERIFY(!reader.isBusy());
    // Unlike a refused header, a body that is too large stops the remaining pictures.
    QVERIFY(reader.pictures().isEmpty());

    // Nothing but the registered pictures is a resource of the page: the browser fetches
    // and reads nothing by itself.
    const QUrl other = m_server.url(QStringLiteral("/after.png"));
    // Both an unregistered address on the local server and a file address load as nothing.
    QCOMPARE(reader.browser()->loadResource(QTextDocument::ImageResource, other).toString(), QString());
    QCOMPARE(reader.browser()
                 ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))
                 .toString(),
             QString());
    QTest::qWait(200);
    // The wait allows for any late fetch; none happens.
    QCOMPARE(m_server.requestCount(QStringLiteral("/after.png")), 0);
}

void TestWidgetRSS::failingPictureStopsTheRest()
{
    m_server.setBody(QStringLiteral("/en/rss/"),
                     rss(rssItem("One", "l", "&lt;img src=\"/gone.png\"&gt;x")
                         + rssItem("Two", "l", "&lt;img src=\"/later.png\"&gt;y")),
                     "application/rss+xml");
    // /gone.png has no response set; its failed fetch stops the queue before /later.png, while
    // both items' text still shows.
    m_server.setBody(QStringLiteral("/later.png"), png(10, 10), "image/png");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error retrieving RSS feed"));
    WidgetRSS reader;
    QTRY_COMPARE(m_server.requestCount(QStringLiteral("/gone.png")), 1);
    QTRY_VERIFY(!reader.isBusy());
    QTest::qWait(200);
    QCOMPARE(m_server.requestCount(QStringLiteral("/later.png")), 0);
    QVERIFY(text(reader).contains(QLatin1String("Two")));
}

void TestWidgetRSS::onlyWebLinksOpen()
{
    m_server.setBody(QStringLiteral("/en/rss/"),
                     rss(rssItem("Local", "file:///etc/passwd", "x") + rssItem("Web", "https://x.invalid/n", "y")),
                     "application/rss+xml");
    UrlRecorder recorder;
    // Handlers for all three schemes record any attempt to open a link instead of letting it reach
    // the desktop.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    WidgetRSS reader;
    reader.resize(400, 500);
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    QTRY_COMPARE(reader.itemCount(), 2);
    // Click the "Detail" links of both items.
    QTextDocument* document = reader.browser()->document();
    QTextCursor cursor(document);
    // Each "Detail" is clicked two characters in, so the point lies inside the link text rather
    // than on its edge.
    while (!(cursor = document->find(QStringLiteral("Detail"), cursor)).isNull()) {
        QTextCursor inside(cursor);
        inside.setPosition(cursor.selectionStart() + 2);
        const QPoint point = reader.browser()->cursorRect(inside).center();
        QTest::mouseClick(reader.browser()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    // A file address passed straight to itemActivated is refused too.
    reader.itemActivated(QUrl(QStringLiteral("file:///etc/hosts")));

    // The handlers are removed before the comparison, because a failing QCOMPARE returns at once
    // and would leave them registered.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://x.invalid/n"))});
}

// Each guard on its own: the parser keeps a link or picture only when it is a web address,
// and the window opens nothing else, whatever the page holds.
void TestWidgetRSS::nonWebAddressesRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("https") << "https://x.invalid/n" << true;
    QTest::newRow("capitals") << "HTTP://x.invalid/n" << true;
    // A relative address resolves against the http base, so it counts as a web address.
    QTest::newRow("relative") << "/pics/a.png" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://x.invalid/a.png" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("mailto") << "mailto:a@x.invalid" << false;
}

void TestWidgetRSS::nonWebAddressesRefused()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    const QUrl base(QStringLiteral("http://x.invalid/en/rss/"));
    RssItem item;
    item.title = QStringLiteral("T");
    item.link = address;
    item.picture = address;
    QCOMPARE(RssFeedParser::webUrl(address, base).isEmpty(), !web);
    QCOMPARE(RssFeedParser::pictureUrl(item, base).isEmpty(), !web);
    // A picture is written into the page only when its address is a web address.
    QCOMPARE(RssFeedParser::pageHtml({item}, base).contains(QLatin1String("<img")), web);

    const QUrl target = base.resolved(QUrl(address));
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(target.scheme(), &recorder, "open");
    // The guard removes the handler even when a QCOMPARE returns early.
    const auto unset = qScopeGuard([&target] { QDesktopServices::unsetUrlHandler(target.scheme()); });
    WidgetRSS reader;
    reader.itemActivated(target);
    QCOMPARE(recorder.opened, web ? QList<QUrl>{target} : QList<QUrl>());
}

// A feed address that is no web address is not fetched, though the network access could
// read it.
void TestWidgetRSS::feedOnlyFromTheWeb()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile feed(dir.filePath(QStringLiteral("feed.xml")));
    QVERIFY(feed.open(QIODevice::WriteOnly));
    QVERIFY(feed.write(rss(rssItem("Local", "https://x.invalid/", "x"))) > 0);
    feed.close();
    const QString server = Config::getInstance()->updateServer;
    // The guard restores the configured server on every way out of the test.
    const auto restore = qScopeGuard([server] { Config::getInstance()->updateServer = server; });
    // The feed's own path follows the server's address: here as a fragment, which the
    // file is read without.
    Config::getInstance()->updateServer = QUrl::fromLocalFile(feed.fileName()).toString() + QLatin1Char('#');
    QCOMPARE(WidgetRSS::feedUrl().scheme(), QStringLiteral("file"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error retrieving RSS feed: not a web address"));
    WidgetRSS reader;
    // fetch returns without ever becoming busy, and no items arrive.
    reader.fetch();
    QVERIFY(!reader.isBusy());
    QVERIFY(!reader.isFeedDone());
    QCOMPARE(reader.itemCount(), 0);
}

// A build without an update server has no news feed: nothing is asked for.
void TestWidgetRSS::noFeedWithoutServer()
{
    const QString server = Config::getInstance()->updateServer;
    Config::getInstance()->updateServer.clear();
    const bool none = WidgetRSS::feedUrl().isEmpty();
    // The server is restored before the check, so a failure here cannot leave later tests without
    // it.
    Config::getInstance()->updateServer = server;
    QVERIFY(none);
}

QTEST_MAIN(TestWidgetRSS)
#include "tst_widgetrss.moc"
