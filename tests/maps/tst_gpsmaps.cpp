// The map image client against the local HTTP server: requests, the disk cache, answers
// that must not be cached, one signal per request, and the key kept out of the logs.

#include <QSignalSpy>
#include <QtTest>

#include "gpsmaps.h"
#include "mapsfixture.h"
#include "testhttpserver.h"

using namespace MapsFixture;

namespace {

// The request path of provider 0, as requestForm shows. Every type of provider 0 uses this same
// path and differs only in the query, so tests set answers on it.
const QString kStaticPath = QStringLiteral("/maps/api/staticmap");

// Gathers each message text while collect is installed in keyIsNeverLogged. collect ignores the
// type and context, so the later checks see the text alone.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

} // namespace

class TestGPSMaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void requestForm();
    void names();
    void fetchedImageIsCachedAndServedFromIt();
    void failedAnswersEndOnceAndAreNotCached_data();
    void failedAnswersEndOnceAndAreNotCached();
    void damagedCacheFileIsFetchedAgain();
    void answerOnlyForWhatWasAsked_data();
    void answerOnlyForWhatWasAsked();
    void withoutKeyNothingIsSent();
    void keyIsNeverLogged();
    void clearImageCache();

private:
    // One server is shared by every test function. Answers set on paths other than kStaticPath
    // stay until removed, because init resets only that path.
    TestHttpServer m_server;
};

// If the server cannot start, the whole run aborts here rather than each test timing out.
void TestGPSMaps::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(setServices(m_server.baseUrl()));
}

// Runs before each test function and each data row. It empties the cache, restores the services
// (withoutKeyNothingIsSent changes them), and clears the log so requestCount counts per test. It
// also puts back the default image, replacing any failing answer or redirect left on kStaticPath.
void TestGPSMaps::init()
{
    QVERIFY(clearCacheFolder());
    QVERIFY(setServices(m_server.baseUrl()));
    m_server.clearLog();
    m_server.setBody(kStaticPath, png(Qt::darkCyan), "image/png");
}

// Checks the exact request URL and cache file name for each provider. Centers are printed with six
// decimals, so -14.25 becomes -14.250000. Provider 0 puts width x height in size=, and provider 1
// puts them in mapSize=. cacheFileName takes the two cell numbers and the zoom as given, so -512
// yields a double dash in the name.
void TestGPSMaps::requestForm()
{
    GPSMaps maps(GPSMaps::Provider0);
    QCOMPARE(maps.getMapUrl(512, 512, GPSPoint{50.5, -14.25}, 7),
             m_server.baseUrl() + "/maps/api/staticmap?maptype=roadmap&center=50.500000,-14.250000&zoom=7&size=512x512&key="
                 + key0() + "&format=png8");
    // Selects provider 1, type 1; names shows these are called Microsoft and AerialWithLabels.
    maps.setFormat(1, 1);
    QCOMPARE(maps.getMapUrl(512, 256, GPSPoint{1, 2}, 3),
             m_server.baseUrl() + "/REST/v1/Imagery/Map/AerialWithLabels/1.000000,2.000000/3?mapSize=512,256&key=" + key1());
    QCOMPARE(maps.cacheFileName(0, 512, 2), GPSMaps::cacheFolder() + "/Microsoft-AerialWithLabels-0-512-2.png");
    maps.setFormat(0, 0);
    QCOMPARE(maps.cacheFileName(1024, 512, 3), GPSMaps::cacheFolder() + "/Google-roadmap-1024-512-3.png");
    QCOMPARE(maps.cacheFileName(-512, 0, 3), GPSMaps::cacheFolder() + "/Google-roadmap--512-0-3.png");
}

// Passing -1 to getSupportedFormats means the current provider: 4 names for provider 0, and 2
// after switching to provider 1.
void TestGPSMaps::names()
{
    GPSMaps maps(GPSMaps::Provider0);
    QCOMPARE(maps.getSupportedProviders(), QStringList({"Google", "Microsoft"}));
    QCOMPARE(maps.getSupportedFormats(0).size(), 4);
    QCOMPARE(maps.getSupportedFormats(1), QStringList({"Road", "AerialWithLabels"}));
    QCOMPARE(maps.getSupportedFormats(-1).size(), 4);
    maps.setFormat(1, 0);
    QCOMPARE(maps.getSupportedFormats(-1).size(), 2);
    // Indexes out of range (a stored layout) fall back instead of reading past the tables.
    maps.setFormat(1, 3);
    QCOMPARE(maps.typeIndex(), 0);
    maps.setFormat(7, 2);
    QCOMPARE(maps.providerIndex(), 0);
    QCOMPARE(maps.getFormat(), QStringLiteral("terrain"));
    maps.setFormat(-1, -1);
    GPSMaps::provider p = GPSMaps::Provider1;
    int type = 9;
    // Both outputs are preset to non-zero values so the check proves that getProviderFormatIdx
    // overwrites them with 0 and 0.
    maps.getProviderFormatIdx(&p, &type);
    QCOMPARE(int(p), 0);
    QCOMPARE(type, 0);
}

// The first client finds no cache file, so loadMapImage returns false and imageLoaded arrives
// later. The file is named after the last two arguments and the zoom, while the image takes its
// 512x512 size from the first two.
void TestGPSMaps::fetchedImageIsCachedAndServedFromIt()
{
    const QByteArray body = png(Qt::darkCyan);
    {
        GPSMaps maps(GPSMaps::Provider0);
        QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
        QSignalSpy failed(&maps, &GPSMaps::connectionError);
        QVERIFY(!maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 512, 1024));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(maps.imageBytes(), body);
        QCOMPARE(maps.getImage().size(), QSize(512, 512));
        QCOMPARE(m_server.requestCount(kStaticPath), 1);
        QFile cached(maps.cacheFileName(512, 1024, 5));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), body);
    }
    // Another client (a later run): answered inside the call, no request.
    GPSMaps again(GPSMaps::Provider0);
    QSignalSpy loaded(&again, &GPSMaps::imageLoaded);
    // A cache hit returns true and emits imageLoaded before returning, so the count is 1 without
    // waiting. The server count is still 1.
    QVERIFY(again.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 512, 1024));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(again.imageBytes(), body);
    QCOMPARE(m_server.requestCount(kStaticPath), 1);
}

void TestGPSMaps::failedAnswersEndOnceAndAreNotCached_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("redirect");
    // A non-success status fails even when the body is a valid PNG.
    QTest::newRow("server error with an image") << 500 << png(Qt::red) << false;
    QTest::newRow("not found") << 404 << QByteArray("no such map") << false;
    QTest::newRow("error text as 200") << 200 << QByteArray("{\"error\":\"key invalid\"}") << false;
    QTest::newRow("empty body") << 200 << QByteArray() << false;
    // The first 300 bytes of a PNG form a body that cannot be decoded.
    QTest::newRow("truncated image") << 200 << png(Qt::red).left(300) << false;
    // Even though the redirect target serves a valid image, the answer must end in
    // connectionError.
    QTest::newRow("redirect") << 302 << QByteArray() << true;
}

void TestGPSMaps::failedAnswersEndOnceAndAreNotCached()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, redirect);
    if (redirect) {
        m_server.setRedirect(kStaticPath, m_server.baseUrl() + "/elsewhere.png");
        m_server.setBody(QStringLiteral("/elsewhere.png"), png(Qt::red), "image/png");
    } else {
        TestHttpServer::Response response;
        response.status = status;
        response.body = body;
        response.contentType = "image/png";
        m_server.setResponse(kStaticPath, response);
    }
    GPSMaps maps(GPSMaps::Provider0);
    QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
    QSignalSpy failed(&maps, &GPSMaps::connectionError);
    maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0);
    // Waiting on the sum catches a wrong imageLoaded as well as a second signal. The next check
    // then requires that the single signal was the error.
    QTRY_COMPARE(loaded.count() + failed.count(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!maps.isBusy());
    QVERIFY(maps.imageBytes().isEmpty());
    QCOMPARE(cachedFiles(), 0);
    // The next request is served normally.
    m_server.setBody(kStaticPath, png(Qt::blue), "image/png");
    maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0);
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(cachedFiles(), 1);
}

void TestGPSMaps::damagedCacheFileIsFetchedAgain()
{
    GPSMaps maps(GPSMaps::Provider0);
    QVERIFY(QDir().mkpath(GPSMaps::cacheFolder()));
    // These 11 bytes start like a PNG but cannot be decoded. loadMapImage must therefore return
    // false, fetch the image, and overwrite the file with the server's image.
    QFile damaged(maps.cacheFileName(0, 0, 5));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QCOMPARE(damaged.write("\x89PNG broken"), qint64(11));
    damaged.close();
    QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
    QVERIFY(!maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(m_server.requestCount(kStaticPath), 1);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), png(Qt::darkCyan));
}

void TestGPSMaps::answerOnlyForWhatWasAsked_data()
{
    // What holds when the answer to cell (0, 0) at zoom 5 of provider 0, type 0 arrives:
    // another type or provider chosen meanwhile, or the same cell asked at another zoom.
    QTest::addColumn<int>("provider");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("zoom");
    QTest::newRow("type switched") << 0 << 1 << 5;
    QTest::newRow("provider switched") << 1 << 0 << 5;
    QTest::newRow("asked at another zoom") << 0 << 0 << 6;
}

void TestGPSMaps::answerOnlyForWhatWasAsked()
{
    QFETCH(int, provider);
    QFETCH(int, type);
    QFETCH(int, zoom);
    const QByteArray old = png(Qt::red);
    const QByteArray fresh = png(Qt::blue);
    TestHttpServer::Response slow;
    slow.body = old;
    slow.contentType = "image/png";
    // The delay keeps the first answer in flight while the format or zoom changes.
    slow.delayMs = 400;
    m_server.setResponse(kStaticPath, slow);
    GPSMaps maps(GPSMaps::Provider0);
    const QString asked = maps.cacheFileName(0, 0, 5);
    QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
    QSignalSpy failed(&maps, &GPSMaps::connectionError);
    maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0);
    // Waiting until the server holds the request ensures setFormat comes after the request was
    // sent.
    QTRY_COMPARE(m_server.requestsInFlight(), 1);
    maps.setFormat(provider, type);
    const bool askedAgain = zoom != 5;
    if (askedAgain) {
        m_server.setBody(kStaticPath, fresh, "image/png");
        maps.loadMapImage(512, 512, GPSPoint{50, 14}, zoom, 0, 0);
    }
    // In the switch rows, the stale answer must end once as an error. In the zoom row, it must
    // raise nothing, and only the zoom 6 answer is loaded.
    QTRY_COMPARE(loaded.count() + failed.count(), 1);
    // The delayed answer must have arrived before the cache is checked; otherwise its absence
    // would prove nothing.
    QTRY_COMPARE(m_server.requestsInFlight(), 0);
    QCOMPARE(loaded.count(), askedAgain ? 1 : 0);
    QCOMPARE(maps.imageBytes(), askedAgain ? fresh : QByteArray());
    // The old answer is cached under no name; the new one only under its own.
    QVERIFY(!QFile::exists(asked));
    QCOMPARE(cachedFiles(), askedAgain ? 1 : 0);
    if (askedAgain) {
        QFile cached(maps.cacheFileName(0, 0, zoom));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), fresh);
    }

    // The cache answers the same way: an image stored for the old provider, type and zoom
    // does not answer for the new ones.
    QVERIFY(clearCacheFolder());
    QVERIFY(QDir().mkpath(GPSMaps::cacheFolder()));
    QFile stale(asked);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    QCOMPARE(stale.write(old), qint64(old.size()));
    stale.close();
    // The path is taken from the current settings because provider 1 requests a different path
    // than kStaticPath.
    const QString served = QUrl(maps.getMapUrl(512, 512, GPSPoint{51, 15}, zoom)).path();
    m_server.setBody(served, fresh, "image/png");
    m_server.clearLog();
    loaded.clear();
    // A file under the old provider, type and zoom must not answer, so this returns false and
    // exactly one request is made.
    QVERIFY(!maps.loadMapImage(512, 512, GPSPoint{51, 15}, zoom, 0, 0));
    QTRY_COMPARE(loaded.count(), 1);
    // Removed so this path's answer does not outlive the test; init resets only kStaticPath.
    m_server.removeResponse(served);
    QCOMPARE(maps.imageBytes(), fresh);
    QCOMPARE(m_server.requestLog().size(), 1);
}

void TestGPSMaps::withoutKeyNothingIsSent()
{
    // Passing false leaves the services without a usable key, so hasService is false.
    QVERIFY(setServices(m_server.baseUrl(), false));
    GPSMaps maps(GPSMaps::Provider0);
    QVERIFY(!maps.hasService());
    QSignalSpy failed(&maps, &GPSMaps::connectionError);
    // The error is emitted inside the call, so the count is 1 with no wait, and nothing reaches
    // the server.
    QVERIFY(!maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_server.requestLog().size(), 0);
    // Also an endpoint that is no web address counts as unset.
    QCOMPARE(MapServiceSettings::normalizeEndpoint(QStringLiteral("file:///etc")), QString());
    // A trailing slash is trimmed from a web address.
    QCOMPARE(MapServiceSettings::normalizeEndpoint(QStringLiteral("https://m.example/")), QStringLiteral("https://m.example"));
}

void TestGPSMaps::keyIsNeverLogged()
{
    g_log.clear();
    // Enables every kadrel category so that debug lines are produced and checked too.
    QLoggingCategory::setFilterRules(QStringLiteral("kadrel.*=true"));
    const QtMessageHandler old = qInstallMessageHandler(collect);
    {
        GPSMaps maps(GPSMaps::Provider0);
        QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
        QSignalSpy failed(&maps, &GPSMaps::connectionError);
        maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 0, 0);
        QTRY_COMPARE(loaded.count(), 1);
        TestHttpServer::Response refused;
        refused.status = 500;
        refused.body = "bad key " + key0().toLatin1();
        m_server.setResponse(kStaticPath, refused);
        // Cell 512, 0 is not cached, so a request is sent. Its error body echoes the key, which
        // tests that error text is not logged with the key.
        maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 512, 0);
        QTRY_COMPARE(failed.count(), 1);
        maps.setFormat(1, 0);
        // Another uncached cell, now for provider 1, so that key1 also travels in a request.
        maps.loadMapImage(512, 512, GPSPoint{50, 14}, 5, 1024, 0);
        QTRY_COMPARE(failed.count(), 2);
    }
    // Restored before any check, so a failing QVERIFY returning early cannot leave collect
    // installed for later tests.
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());
    // One path line is expected per load, and the failures must log too.
    QVERIFY(g_log.filter(QStringLiteral("Loading path:")).size() >= 3);
    QVERIFY(!g_log.filter(QStringLiteral("Error in")).isEmpty());
    for (const QString& line : qAsConst(g_log)) {
        QVERIFY2(!line.contains(key0()) && !line.contains(key1()), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("key=")), qPrintable(line));
    }
}

void TestGPSMaps::clearImageCache()
{
    QVERIFY(clearCacheFolder());
    // With no folder, clearing does not create one.
    GPSMaps::clearImageCache(); // no folder: nothing happens
    QVERIFY(!QDir(GPSMaps::cacheFolder()).exists());
    QVERIFY(QDir().mkpath(GPSMaps::cacheFolder() + "/sub"));
    QFile file(GPSMaps::cacheFolder() + "/Google-roadmap-0-0-1.png");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Files are removed but subfolders are kept.
    GPSMaps::clearImageCache();
    QCOMPARE(cachedFiles(), 0);
    QVERIFY(QDir(GPSMaps::cacheFolder() + "/sub").exists());
}

// The Q_OBJECT class lives in this .cpp, so its moc output is included at the end.
QTEST_MAIN(TestGPSMaps)
#include "tst_gpsmaps.moc"
