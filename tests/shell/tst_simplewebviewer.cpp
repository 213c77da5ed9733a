// The remote HTML viewer against the local test server: the page and its images in their
// three steps, time-outs and failures, the limit of requests at a time, the cache, links,
// and what it refuses to read.

#include <QtTest>

#include "simplewebviewer.h"
#include "testhttpserver.h"
#include "kadrelresources.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

// The response must be a meta-type to be a column of pageFails_data and be read back with QFETCH.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// PNG bytes of an image of one colour. A one-bit image ignores the colour and is set to index 0
// throughout, so a large pixel count still gives a small file.
QByteArray png(const QColor& color, int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Mono)
        image.fill(0);
    else
        image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A response the server holds back delayMs milliseconds, which lets a test see the viewer between
// steps.
TestHttpServer::Response delayed(const QByteArray& body, int delayMs, const QByteArray& type)
{
    TestHttpServer::Response response;
    response.body = body;
    response.delayMs = delayMs;
    response.contentType = type;
    return response;
}

// Pixels of the viewer's visible area in a pure colour.
int pixelsOf(SimpleWebViewer& viewer, QRgb color)
{
    // RGB32 makes each pixel one QRgb, so a scan line reads as an array.
    const QImage image = viewer.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The top byte is masked off on both sides, so only the colour is compared.
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (color & 0xFFFFFF) ? 1 : 0;
    }
    // A 40 by 30 image wholly in view counts 1200, kImageArea.
    return count;
}

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr int kImageArea = 40 * 30;

// Trimmed as well, so blank lines around the text do not count.
QString text(SimpleWebViewer& viewer)
{
    // Images stand in the text as object replacement characters.
    return viewer.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
}

// Records the addresses the desktop's URL handler is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order the handler was called.
    QList<QUrl> opened;
public slots:
    // Found by name: setUrlHandler calls the slot named open.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each test gets a new server and a new shown viewer from init, freed in cleanup, so no cache or
// download carries over.
class TestSimpleWebViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageThenImages();
    void htmlSetDirectly();
    void slowPageTimesOut();
    void pageFails_data();
    void pageFails();
    void limitOfFiveRequests();
    void imagesThatFail();
    void newAddressAbortsOldDownloads();
    void clearDiscardsLateAnswers();
    void noLocalFiles();
    void dataAndResourceImages();
    void oversizedImages();
    void linksOpenOnlyWebAddresses();
    void redirects();
    void reloadKeepsScrollPosition();

private:
    TestHttpServer* m_server = nullptr;
    SimpleWebViewer* m_viewer = nullptr;
};

void TestSimpleWebViewer::init()
{
    m_server = new TestHttpServer;
    QVERIFY(m_server->start());
    m_viewer = new SimpleWebViewer;
    m_viewer->resize(640, 480);
    m_viewer->show();
    // The tests count pixels grabbed from the viewport, so it must be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
}

void TestSimpleWebViewer::cleanup()
{
    delete m_viewer;
    m_viewer = nullptr;
    delete m_server;
    m_server = nullptr;
}

// "Loading...", then the page text, then the page with its image.
void TestSimpleWebViewer::pageThenImages()
{
    QCOMPARE(m_viewer->timeout(), 5000);
    // The page answers after 200 ms and its image after 400, so each of the three steps can be
    // seen.
    m_server->setResponse("/page.html", delayed("<html><body><p>Hello <b>there</b></p><img src=\"img/red.png\">"
                                                "</body></html>", 200, "text/html"));
    m_server->setResponse("/img/red.png", delayed(png(Qt::red, 40, 30), 400, "image/png"));

    m_viewer->setSource(m_server->url("/page.html"));
    // setSource shows the placeholder at once, before any event is handled.
    QCOMPARE(text(*m_viewer), QStringLiteral("Loading..."));
    QTRY_VERIFY(text(*m_viewer).startsWith(QStringLiteral("Hello there")));
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0); // the image is still on its way
    QTRY_COMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
    QCOMPARE(m_server->requestCount("/page.html"), 1);
    QCOMPARE(m_server->requestCount("/img/red.png"), 1);
    // All downloads are done and counted off.
    QCOMPARE(m_viewer->requestsInFlight(), 0);

    // The same address again keeps everything: nothing is fetched anew.
    m_viewer->setSource(m_server->url("/page.html"));
    m_viewer->reload();
    QTest::qWait(100);
    QCOMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
    // Two requests in all: the page and the image of the first load.
    QCOMPARE(m_server->requestLog().size(), 2);

    // After clear() the same address is fetched anew.
    m_viewer->clear();
    QVERIFY(text(*m_viewer).isEmpty());
    m_viewer->setSource(m_server->url("/page.html"));
    // After clear the placeholder is back, as for a new address.
    QCOMPARE(text(*m_viewer), QStringLiteral("Loading..."));
    QTRY_COMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
    QCOMPARE(m_server->requestCount("/page.html"), 2);
    QCOMPARE(m_server->requestCount("/img/red.png"), 2);
}

// HTML set as text: its images still arrive and show.
void TestSimpleWebViewer::htmlSetDirectly()
{
    m_server->setResponse("/red.png", delayed(png(Qt::red, 40, 30), 200, "image/png"));
    m_viewer->setHtml(QStringLiteral("<p>Direct</p><img src=\"%1\">").arg(m_server->url("/red.png").toString()));
    m_viewer->document()->size(); // lays it out, which asks for the image
    QTRY_COMPARE(m_server->requestCount("/red.png"), 1);
    // Still no red: the request is out, the answer 200 ms away.
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);
    QTRY_COMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
    QCOMPARE(text(*m_viewer), QStringLiteral("Direct"));
    // Later layouts, as on the image's arrival, do not ask for it again.
    QCOMPARE(m_server->requestCount("/red.png"), 1);
}

void TestSimpleWebViewer::slowPageTimesOut()
{
    m_viewer->setTimeout(400);
    // The answer would come after 30 s: the error well before it is the viewer's own
    // time-out, with room for a loaded machine.
    m_server->setResponse("/slow.html", delayed("<p>too late</p>", 30000, "text/html"));
    // Timed from setSource, to tell the viewer's time-out from the server's late answer.
    QElapsedTimer clock;
    clock.start();
    m_viewer->setSource(m_server->url("/slow.html"));
    QCOMPARE(text(*m_viewer), QStringLiteral("Loading..."));
    QTRY_COMPARE_WITH_TIMEOUT(text(*m_viewer), QStringLiteral("Connection error."), 20000);
    // No earlier than the 400 ms time-out, less 50 ms of timer slack.
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_viewer->requestsInFlight(), 0);
    // Not fetched again until the viewer is cleared.
    m_viewer->reload();
    QTest::qWait(100);
    QCOMPARE(text(*m_viewer), QStringLiteral("Connection error."));
    QCOMPARE(m_server->requestCount("/slow.html"), 1);
}

void TestSimpleWebViewer::pageFails_data()
{
    QTest::addColumn<TestHttpServer::Response>("response");
    // 0 keeps the viewer's own limit.
    QTest::addColumn<qint64>("maxSize");

    TestHttpServer::Response missing;
    missing.status = 404;
    missing.body = "<p>not here</p>";
    QTest::newRow("not found") << missing << qint64(0);
    TestHttpServer::Response truncated;
    truncated.body = QByteArray(4000, 'x');
    // The connection closes after 1000 of the 4000 bytes.
    truncated.truncateAfter = 1000;
    QTest::newRow("connection closed early") << truncated << qint64(0);
    TestHttpServer::Response stalled;
    stalled.body = QByteArray(4000, 'x');
    // After 1000 bytes nothing more comes, so only the viewer's time-out ends it.
    stalled.stallAfter = 1000;
    QTest::newRow("stalls half way") << stalled << qint64(0);
    TestHttpServer::Response large;
    // 5007 bytes against a limit of 1000, with the length announced.
    large.body = "<p>" + QByteArray(5000, 'x') + "</p>";
    QTest::newRow("larger than the limit") << large << qint64(1000);
    TestHttpServer::Response largeUnannounced = large;
    // No length given, so the limit can be found only from bytes received: 500-byte chunks every
    // 10 ms pass 1000 with the third.
    largeUnannounced.omitLength = true;
    largeUnannounced.chunkSize = 500;
    largeUnannounced.chunkIntervalMs = 10;
    QTest::newRow("larger than the limit, no length") << largeUnannounced << qint64(1000);
}

void TestSimpleWebViewer::pageFails()
{
    QFETCH(TestHttpServer::Response, response);
    QFETCH(qint64, maxSize);
    // Short, so the stalled row fails within half a second.
    m_viewer->setTimeout(500);
    if (maxSize > 0)
        m_viewer->setMaxResourceSize(maxSize);
    // Set here for every row.
    response.contentType = "text/html";
    m_server->setResponse("/page.html", response);
    m_viewer->setSource(m_server->url("/page.html"));
    // Every kind of failure shows the same text and leaves no request open.
    QTRY_COMPARE_WITH_TIMEOUT(text(*m_viewer), QStringLiteral("Connection error."), 10000);
    QCOMPARE(m_viewer->requestsInFlight(), 0);
}

// Eight images: five requests at a time, the rest after those, each image once.
void TestSimpleWebViewer::limitOfFiveRequests()
{
    QString html = QStringLiteral("<p>Eight</p>");
    for (int i = 0; i < 8; ++i) {
        html += QStringLiteral("<img src=\"i%1.png\">").arg(i);
        // Each image waits 300 ms, so the requests overlap and the server sees the most the viewer
        // sends at once.
        m_server->setResponse(QStringLiteral("/i%1.png").arg(i), delayed(png(Qt::red, 40, 30), 300, "image/png"));
    }
    m_server->setBody("/page.html", html.toUtf8(), "text/html");
    m_viewer->setSource(m_server->url("/page.html"));
    // All eight in full: 8 × 1200 = 9600 red pixels.
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(*m_viewer, kRed), 8 * kImageArea, 20000);
    // The highest number at once was exactly five: the limit was reached and never passed.
    QCOMPARE(m_server->maxRequestsInFlight(), 5);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_server->requestCount(QStringLiteral("/i%1.png").arg(i)), 1);
}

// Images that fail or are no images are left out and not asked for again.
void TestSimpleWebViewer::imagesThatFail()
{
    // No answer is set for missing.png; slow.png comes only after 30 s, well past the time-out.
    m_server->setBody("/page.html",
                      "<p>Page</p><img src=\"junk.png\"><img src=\"missing.png\"><img src=\"slow.png\">"
                      "<img src=\"red.png\">",
                      "text/html");
    // Announced as PNG, but not an image.
    m_server->setBody("/junk.png", "this is no image", "image/png");
    // Blue, so it would be seen if it were ever shown.
    m_server->setResponse("/slow.png", delayed(png(Qt::blue, 40, 30), 30000, "image/png"));
    m_server->setBody("/red.png", png(Qt::red, 40, 30), "image/png");
    // Room for the page and the red image on a loaded machine; the slow one never comes.
    m_viewer->setTimeout(2000);
    m_viewer->setSource(m_server->url("/page.html"));
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(*m_viewer, kRed), kImageArea, 20000);
    QTRY_COMPARE(m_viewer->requestsInFlight(), 0);
    QCOMPARE(text(*m_viewer), QStringLiteral("Page"));
    // The slow image was given up, not shown.
    QCOMPARE(pixelsOf(*m_viewer, kBlue), 0);

    m_viewer->reload();
    QTest::qWait(200);
    // Each address once: reload asks neither for the page nor for any image that failed.
    for (const char* path : {"/junk.png", "/missing.png", "/slow.png", "/red.png", "/page.html"})
        QCOMPARE(m_server->requestCount(QString::fromLatin1(path)), 1);
    QCOMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
}

void TestSimpleWebViewer::newAddressAbortsOldDownloads()
{
    m_server->setBody("/one.html", "<p>One</p><img src=\"slow.png\">", "text/html");
    m_server->setResponse("/slow.png", delayed(png(Qt::red, 40, 30), 1500, "image/png"));
    m_server->setBody("/two.html", "<p>Two</p>", "text/html");

    m_viewer->setSource(m_server->url("/one.html"));
    QTRY_COMPARE(m_server->requestCount("/slow.png"), 1);
    // The page is in; only the slow image is open.
    QCOMPARE(m_viewer->requestsInFlight(), 1);

    // The same address with another fragment keeps the download.
    QUrl again = m_server->url("/one.html");
    // Only the fragment differs from the current address.
    again.setFragment(QStringLiteral("top"));
    m_viewer->setSource(again);
    QCOMPARE(m_viewer->requestsInFlight(), 1);
    QCOMPARE(m_server->requestCount("/one.html"), 1);

    m_viewer->setSource(m_server->url("/two.html"));
    // Counted at once: the old image's download ended on setSource, the new page's began.
    QCOMPARE(m_viewer->requestsInFlight(), 1); // the new page only
    QTRY_COMPARE(text(*m_viewer), QStringLiteral("Two"));
    QTRY_COMPARE(m_server->requestsInFlight(), 0); // the aborted download is gone at once
    // Longer than the image's 1500 ms, so its answer would have arrived by now if kept.
    QTest::qWait(1700);
    QCOMPARE(text(*m_viewer), QStringLiteral("Two"));
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);
}

void TestSimpleWebViewer::clearDiscardsLateAnswers()
{
    m_server->setResponse("/red.png", delayed(png(Qt::red, 40, 30), 300, "image/png"));
    const QString html = QStringLiteral("<p>Direct</p><img src=\"%1\">").arg(m_server->url("/red.png").toString());
    m_viewer->setHtml(html);
    m_viewer->document()->size();
    QTRY_COMPARE(m_server->requestCount("/red.png"), 1);
    m_viewer->clear();
    // clear ends the open download at once.
    QCOMPARE(m_viewer->requestsInFlight(), 0);
    // Past the 300 ms delay of the answer.
    QTest::qWait(600);
    QVERIFY(text(*m_viewer).isEmpty());
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);

    // Nothing of it was kept: shown again, it is fetched again.
    m_viewer->setHtml(html);
    m_viewer->document()->size();
    QTRY_COMPARE(pixelsOf(*m_viewer, kRed), kImageArea);
    QCOMPARE(m_server->requestCount("/red.png"), 2);
}

// Neither a local page nor local images, whatever address a page gives them.
void TestSimpleWebViewer::noLocalFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile image(dir.filePath(QStringLiteral("red.png")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(png(Qt::red, 40, 30));
    image.close();
    QFile page(dir.filePath(QStringLiteral("secret.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<p>secret text</p><img src=\"red.png\">");
    page.close();
    const QString previousDir = QDir::currentPath();
    // With the temporary folder current, a relative red.png would name the file on disk if local
    // reading took place.
    QDir::setCurrent(dir.path());

    // A file address as the page itself.
    m_viewer->setSource(QUrl::fromLocalFile(page.fileName()));
    QTest::qWait(100);
    QVERIFY(!m_viewer->toPlainText().contains(QStringLiteral("secret")));
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);

    const QString local = image.fileName();
    // Four ways to name local files in HTML set as text: a relative name, an absolute path, a file
    // address and a style sheet link to the page.
    m_viewer->setHtml(QStringLiteral("<p>Set</p><img src=\"red.png\"><img src=\"%1\"><img src=\"%2\">"
                                     "<link rel=\"stylesheet\" href=\"%3\">")
                          .arg(local, QUrl::fromLocalFile(local).toString(), page.fileName()));
    m_viewer->document()->size();
    QTest::qWait(100);
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);

    // A remote page naming local paths.
    m_server->setBody("/page.html",
                      QStringLiteral("<p>Remote</p><img src=\"%1\"><img src=\"%2\">")
                          .arg(local, QUrl::fromLocalFile(local).toString())
                          .toUtf8(),
                      "text/html");
    m_viewer->setSource(m_server->url("/page.html"));
    QTRY_COMPARE(text(*m_viewer), QStringLiteral("Remote"));
    QTRY_COMPARE(m_viewer->requestsInFlight(), 0);
    QTest::qWait(100);
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);
    // Only the plain path is sent, resolved against the page's address; the file address is not
    // turned into a request.
    QCOMPARE(m_server->requestCount(local), 1); // asked of the server, which has none

    QDir::setCurrent(previousDir);
}

void TestSimpleWebViewer::dataAndResourceImages()
{
    // Makes the program's resources known, so the qrc: address below resolves.
    initKadrelResources();
    const QByteArray blue = png(Qt::blue, 40, 30).toBase64();
    // A data: address carries the PNG itself, base64 encoded.
    m_viewer->setHtml(QStringLiteral("<p>Data</p><img src=\"data:image/png;base64,%1\">").arg(QString::fromLatin1(blue)));
    m_viewer->document()->size();
    QTRY_COMPARE(pixelsOf(*m_viewer, kBlue), kImageArea);

    // Read directly, to know the height the image should add.
    const QImage icon(QStringLiteral(":/Icons/Program/Resources/modelselect.png"));
    QVERIFY(!icon.isNull());
    m_viewer->setHtml(QStringLiteral("<img src=\"qrc:/Icons/Program/Resources/modelselect.png\">"));
    const QSizeF withImage = m_viewer->document()->size();
    m_viewer->setHtml(QStringLiteral("<img src=\"qrc:/Icons/Program/Resources/none.png\">"));
    const QSizeF without = m_viewer->document()->size();
    // The page with the icon is at least its height taller, less one pixel of slack.
    QVERIFY2(withImage.height() >= without.height() + icon.height() - 1,
             qPrintable(QStringLiteral("%1 %2").arg(withImage.height()).arg(without.height())));
}

// Images beyond the pixel or size limits are not decoded, and the page still shows.
void TestSimpleWebViewer::oversizedImages()
{
    // 5000 × 4000 = 20 000 000 pixels, one bit each.
    m_server->setBody("/huge.png", png(Qt::black, 5000, 4000, QImage::Format_Mono), "image/png");
    // 400 × 300 = 120 000 pixels.
    m_server->setBody("/big.png", png(Qt::red, 400, 300), "image/png");
    m_server->setBody("/page.html", "<p>Limits</p><img src=\"huge.png\"><img src=\"big.png\">", "text/html");
    // The setter reads back, then the default limit is put back for the load.
    m_viewer->setMaxResourceSize(200);
    QCOMPARE(m_viewer->maxResourceSize(), qint64(200));
    m_viewer->setMaxResourceSize(SimpleWebViewer::kDefaultMaxResourceSize);
    m_viewer->setSource(m_server->url("/page.html"));
    QTRY_COMPARE(text(*m_viewer), QStringLiteral("Limits"));
    QTRY_COMPARE(m_server->requestCount("/big.png"), 1);
    QTRY_COMPARE(m_viewer->requestsInFlight(), 0);
    // Any red will do: the big image shows.
    QTRY_VERIFY(pixelsOf(*m_viewer, kRed) > 0);
    // The huge one takes no room: the page is no higher than the other image.
    QVERIFY2(m_viewer->document()->size().height() < 1000,
             qPrintable(QString::number(m_viewer->document()->size().height())));

    // A body beyond the size limit is not kept.
    m_viewer->clear();
    // The same bytes the server sends for big.png.
    const QByteArray big = png(Qt::red, 400, 300);
    QVERIFY(big.size() > 100);
    // One byte below the body, so big.png is one byte too large.
    m_viewer->setMaxResourceSize(big.size() - 1);
    m_server->setBody("/page2.html", "<p>Small</p><img src=\"big.png\">", "text/html");
    m_viewer->setSource(m_server->url("/page2.html"));
    QTRY_COMPARE(text(*m_viewer), QStringLiteral("Small"));
    QTRY_COMPARE(m_viewer->requestsInFlight(), 0);
    QTest::qWait(100);
    // The body was dropped, so the image never shows.
    QCOMPARE(pixelsOf(*m_viewer, kRed), 0);
}

void TestSimpleWebViewer::linksOpenOnlyWebAddresses()
{
    UrlRecorder recorder;
    // The schemes of the page's absolute links, so no link reaches a real handler and each opening
    // is recorded.
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    m_viewer->setHtml(QStringLiteral(
        "<p><a href=\"http://example.invalid/a\">plainlink</a></p>"
        "<p><a href=\"https://example.invalid/b\">securelink</a></p>"
        "<p><a href=\"file:///etc/passwd\">filelink</a></p>"
        "<p><a href=\"mailto:someone@example.invalid\">maillink</a></p>"
        "<p><a href=\"ftp://example.invalid/c\">ftplink</a></p>"
        "<p><a href=\"relative.html\">relativelink</a></p>"));
    // Clicks a word's link two characters into the found text, so the point falls inside the link
    // and not on its edge.
    const auto click = [this](const QString& word) {
        const QTextCursor found = m_viewer->document()->find(word);
        QVERIFY(!found.isNull());
        QTextCursor inside(found);
        inside.setPosition(found.selectionStart() + 2);
        const QPoint point = m_viewer->cursorRect(inside).center();
        QTest::mouseClick(m_viewer->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    };
    for (const char* word : {"plainlink", "securelink", "filelink", "maillink", "ftplink", "relativelink"})
        click(QString::fromLatin1(word));

    // Unset before comparing, since a failing QCOMPARE returns at once and would leave the
    // handlers on the recorder that dies here.
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Only the two web addresses, in the order clicked; the file, mail, ftp and relative links are
    // not passed on.
    QCOMPARE(recorder.opened,
             (QList<QUrl>{QUrl(QStringLiteral("http://example.invalid/a")),
                          QUrl(QStringLiteral("https://example.invalid/b"))}));
    QCOMPARE(text(*m_viewer).left(9), QStringLiteral("plainlink")); // the viewer stayed
}

void TestSimpleWebViewer::redirects()
{
    // Within the same safety: followed.
    m_server->setBody("/target.html", "<p>Target</p>", "text/html");
    // From http to http on the same server.
    m_server->setRedirect("/moved.html", m_server->url("/target.html").toString());
    m_viewer->setSource(m_server->url("/moved.html"));
    QTRY_COMPARE(text(*m_viewer), QStringLiteral("Target"));

    // From https to http: refused, so the page cannot be fetched.
    TestHttpServer secure;
    // A second server speaking TLS, whose redirect leads down to plain http.
    QVERIFY(secure.startTls());
    secure.setRedirect("/down.html", m_server->url("/target.html").toString());
    // Certificate errors of the test server are passed over, so the failure seen is the refused
    // redirect.
    connect(m_viewer->networkManager(), &QNetworkAccessManager::sslErrors, m_viewer,
            [](QNetworkReply* reply) { reply->ignoreSslErrors(); });
    m_viewer->setSource(secure.url("/down.html"));
    QTRY_COMPARE_WITH_TIMEOUT(text(*m_viewer), QStringLiteral("Connection error."), 20000);
    QCOMPARE(secure.requestCount("/down.html"), 1);
    // Still one: the redirect to it was not followed.
    QCOMPARE(m_server->requestCount("/target.html"), 1);
}

void TestSimpleWebViewer::reloadKeepsScrollPosition()
{
    QByteArray html;
    for (int i = 0; i < 200; ++i)
        html += "<p>Line " + QByteArray::number(i) + " of a long page</p>";
    // The image at the very end, arriving 300 ms after the page.
    html += "<img src=\"red.png\">";
    m_server->setResponse("/red.png", delayed(png(Qt::red, 40, 30), 300, "image/png"));
    m_server->setBody("/long.html", html, "text/html");
    m_viewer->setSource(m_server->url("/long.html"));
    QTRY_VERIFY(text(*m_viewer).startsWith(QStringLiteral("Line 0")));
    // Room to scroll well past 700.
    QTRY_VERIFY(m_viewer->verticalScrollBar()->maximum() > 1000);
    m_viewer->verticalScrollBar()->setValue(700);
    // The image's arrival renders the page again, at the same place.
    QTRY_COMPARE(m_server->requestCount("/red.png"), 1);
    QTRY_COMPARE(m_viewer->requestsInFlight(), 0);
    QCOMPARE(m_viewer->verticalScrollBar()->value(), 700);
    // Reload keeps the place too, checked at once.
    m_viewer->reload();
    QCOMPARE(m_viewer->verticalScrollBar()->value(), 700);
}

// A full application object, which the widgets need.
QTEST_MAIN(TestSimpleWebViewer)
#include "tst_simplewebviewer.moc"
