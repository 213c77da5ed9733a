// Downloads through a local HTTP server: what reaches the target file, and when the old
// one stays.
#include "childprocess.h"
#include "config.h"
#include "downloader.h"
#include "handover.h"
#include "queuedcall.h"
#include "stagingfile.h"
#include "stagingfiles.h"
#include "testfiles.h"
#include "testhttpserver.h"
#include "writefailure.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// What one attempt emitted, in order.
struct Outcome
{
    QStringList events;  // "downloaded", "error", "finished"
    QString message;
    QList<int> progress;
};

Outcome run(AbstractDownloader* d, int timeoutMs = 8000)
{
    Outcome outcome;
    QObject context;
    QObject::connect(d, &AbstractDownloader::downloaded, &context, [&] { outcome.events << "downloaded"; });
    QObject::connect(d, &AbstractDownloader::error, &context, [&](const QString& m) {
        outcome.events << "error";
        outcome.message = m;
    });
    QObject::connect(d, &AbstractDownloader::downloadProgress, &context, [&](int v) { outcome.progress << v; });
    QSignalSpy finished(d, &AbstractDownloader::finished);
    QObject::connect(d, &AbstractDownloader::finished, &context, [&] { outcome.events << "finished"; });
    d->startDownload();
    if (finished.isEmpty())
        finished.wait(timeoutMs);
    // Nothing more may follow the end of the attempt.
    QTest::qWait(50);
    return outcome;
}

const QStringList kSuccess{"downloaded", "finished"};
const QStringList kFailure{"error", "finished"};

QByteArray body(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

} // namespace

class TestDownloader : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;
    QTemporaryDir m_dir;
    const QByteArray m_old = "the old content";

    QString target() const { return m_dir.filePath(QStringLiteral("target.bin")); }
    // The temporary files beside the target, whoever made them.
    QStringList temporaries() const { return stagingFilesOf(target(), QStringLiteral(".zkdownload")); }

    // Serves body(size) at /f in chunks of chunkSize bytes, one every intervalMs.
    TestHttpServer::Response serveInChunks(int size, int chunkSize, int intervalMs)
    {
        TestHttpServer::Response chunks;
        chunks.body = body(size);
        chunks.chunkSize = chunkSize;
        chunks.chunkIntervalMs = intervalMs;
        m_server.setResponse("/f", chunks);
        return chunks;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        QVERIFY(writeFile(target(), m_old));
        m_server.clearLog();
    }

    void saveFile_data()
    {
        QTest::addColumn<TestHttpServer::Response>("response");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("progress");  // -1 any, 0 none, 1 some
        const QByteArray data = body(30000);
        TestHttpServer::Response whole;
        whole.body = data;
        QTest::newRow("whole") << whole << "/f" << true << -1;
        // Progress reports come at most every 100 ms or so: the transfer takes longer.
        TestHttpServer::Response chunks = whole;
        chunks.chunkSize = 2000;
        chunks.chunkIntervalMs = 30;
        QTest::newRow("chunks") << chunks << "/f" << true << 1;
        TestHttpServer::Response noLength = chunks;
        noLength.omitLength = true;
        QTest::newRow("no length") << noLength << "/f" << true << 0;
        TestHttpServer::Response empty;
        QTest::newRow("empty body") << empty << "/f" << true << 0;
        QTest::newRow("redirected") << chunks << "/redirect" << true << 1;
        TestHttpServer::Response truncated = whole;
        truncated.truncateAfter = 12000;
        QTest::newRow("truncated") << truncated << "/f" << false << -1;
        TestHttpServer::Response stalled = whole;
        stalled.stallAfter = 5000;
        QTest::newRow("stalled") << stalled << "/f" << false << -1;
        TestHttpServer::Response silent = whole;
        silent.delayMs = 3000;
        QTest::newRow("no answer") << silent << "/f" << false << 0;
        TestHttpServer::Response notFound = whole;
        notFound.status = 404;
        QTest::newRow("404 with a body") << notFound << "/f" << false << -1;
        TestHttpServer::Response serverError = whole;
        serverError.status = 500;
        QTest::newRow("500") << serverError << "/f" << false << -1;
        QTest::newRow("unknown path") << whole << "/none" << false << -1;
    }

    // A good download replaces the target; any failure leaves it as it was; neither
    // leaves the temporary file behind.
    void saveFile()
    {
        QFETCH(TestHttpServer::Response, response);
        QFETCH(QString, path);
        QFETCH(bool, ok);
        QFETCH(int, progress);
        m_server.setResponse("/f", response);
        m_server.setRedirect("/redirect", m_server.url("/f").toString());

        SaveFileDownloader d(m_server.url(path), target());
        d.setStallTimeout(1000);
        // Named after the target, with this process and the downloader's number.
        QVERIFY2(d.temporaryPath().startsWith(target() + '.') && d.temporaryPath().endsWith(".zkdownload"),
                 qPrintable(d.temporaryPath()));
        QCOMPARE(StagingFile::writerOf(d.temporaryPath(), target(), ".zkdownload"), QCoreApplication::applicationPid());
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, ok ? kSuccess : kFailure);
        QCOMPARE(readFile(target()), ok ? response.body : m_old);
        QCOMPARE(temporaries(), QStringList());
        QCOMPARE(d.lastError(), outcome.message);
        QCOMPARE(d.lastError().isEmpty(), ok);
        if (progress >= 0)
            QCOMPARE(!outcome.progress.isEmpty(), progress == 1);
        for (int i = 1; i < outcome.progress.size(); ++i)
            QVERIFY(outcome.progress.at(i) >= outcome.progress.at(i - 1));
        if (!outcome.progress.isEmpty())
            QVERIFY(outcome.progress.first() >= 0 && outcome.progress.last() <= 100);
        if (!ok)
            QVERIFY(d.replyError() != QNetworkReply::NoError);
    }

    void stallMessageAndDefault()
    {
        SaveFileDownloader d(m_server.url("/f"), target());
        QCOMPARE(d.stallTimeout(), 10000);
        TestHttpServer::Response stalled;
        stalled.body = body(1000);
        stalled.stallAfter = 10;
        m_server.setResponse("/f", stalled);
        d.setStallTimeout(300);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        QCOMPARE(d.replyError(), QNetworkReply::OperationCanceledError);
        // Nobody cancelled anything: the message says what happened.
        QCOMPARE(outcome.message, QStringLiteral("The server stopped answering."));
        QCOMPARE(d.lastError(), outcome.message);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(readFile(target()), m_old);
    }

    // Something already under the name a downloader tries first (someone's file, a link):
    // never written through nor removed; the download goes to a name of its own. A file an
    // ended download left beside the target goes.
    void temporaryNameTaken_data()
    {
        QTest::addColumn<QString>("kind"); // "file", "link", "dangling link", "ended writer's"
        QTest::addColumn<bool>("digestMatches");
        QTest::newRow("someone's file") << "file" << true;
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("link to a file, digest mismatch") << "link" << false;
        QTest::newRow("dangling link") << "dangling link" << true;
        QTest::newRow("file of an ended download") << "ended writer's" << true;
    }

    void temporaryNameTaken()
    {
        QFETCH(QString, kind);
        QFETCH(bool, digestMatches);
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QFile::remove(outside);
        for (const QString& name : temporaries())
            QFile::remove(m_dir.filePath(name));
        const QByteArray data = body(3000);
        m_server.setBody("/f", data);
        SaveFileDownloader d(m_server.url("/f"), target());
        d.setExpectedSha1(digestMatches ? sha1(data) : QString(40, QLatin1Char('0')));
        const QString taken = kind == "ended writer's"
                                  ? stagingName(target(), QString::number(ChildProcess::endedProcessId()), 1, ".zkdownload")
                                  : d.temporaryPath();
        if (kind == "file" || kind == "ended writer's") {
            QVERIFY(writeFile(taken, "left by an interrupted run"));
        } else {
            if (kind == "link")
                QVERIFY(writeFile(outside, "outside, not to be touched"));
            QVERIFY(QFile::link(outside, taken));
        }
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, digestMatches ? kSuccess : kFailure);
        QCOMPARE(readFile(target()), digestMatches ? data : m_old);
        QVERIFY(!QFileInfo(target()).isSymLink());
        QVERIFY(d.temporaryPath() != taken);
        QCOMPARE(m_server.requestCount("/f"), 1);
        if (kind == "link")
            QCOMPARE(readFile(outside), QByteArray("outside, not to be touched"));
        else
            QVERIFY(!QFileInfo::exists(outside));
        if (kind == "ended writer's") {
            QCOMPARE(temporaries(), QStringList());
            return;
        }
        // What was there is not this downloader's to remove.
        QCOMPARE(temporaries(), QStringList({QFileInfo(taken).fileName()}));
        if (kind == "file")
            QCOMPARE(readFile(taken), QByteArray("left by an interrupted run"));
        else
            QVERIFY(QFileInfo(taken).isSymLink());
        QVERIFY(QFile::remove(taken));
    }

    // Data that keeps coming restarts the stall time-out: the whole transfer may take
    // much longer than the time-out.
    // Every name the downloader could take is someone else's: the download fails, no file
    // of the others is touched, and it names no file of its own to remove.
    void everyTemporaryNameTaken()
    {
        m_server.setBody("/f", body(3000));
        SaveFileDownloader d(m_server.url("/f"), target());
        const QString first = d.temporaryPath();
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QString prefix = target() + QStringLiteral(".kadrel-") + pid + QLatin1Char('-');
        QVERIFY2(first.startsWith(prefix), qPrintable(first));
        const int number = first.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toInt();
        QVERIFY(number > 0);
        // Links: a file under this process's number that no job of it holds would be taken
        // for a leftover of its own.
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(writeFile(outside, "outside, not to be touched"));
        QStringList taken;
        for (int n = number; n < number + 64; ++n) {
            taken << stagingName(target(), pid, n, QStringLiteral(".zkdownload"));
            QVERIFY(QFile::link(outside, taken.last()));
        }
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        QCOMPARE(readFile(target()), m_old);
        QCOMPARE(d.createdPath(), QString());
        QCOMPARE(readFile(outside), QByteArray("outside, not to be touched"));
        for (const QString& path : qAsConst(taken)) {
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(QFile::remove(path));
        }
    }

    void trickleIsNoStall()
    {
        TestHttpServer::Response trickle;
        trickle.body = body(2400);
        trickle.chunkSize = 50;
        trickle.chunkIntervalMs = 100;
        m_server.setResponse("/f", trickle);
        SaveFileDownloader d(m_server.url("/f"), target());
        // Far above the gaps between chunks, which a loaded machine stretches; the whole
        // transfer still outlasts it.
        d.setStallTimeout(4000);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kSuccess);
        QVERIFY(clock.elapsed() > 4000);
        QCOMPARE(readFile(target()), trickle.body);
    }

    void expectedDigest_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("ok");
        const QString digest = sha1(body(5000));
        QTest::newRow("match") << digest << true;
        QTest::newRow("match, upper case") << digest.toUpper() << true;
        QTest::newRow("mismatch") << QString(40, QLatin1Char('0')) << false;
        QTest::newRow("garbage") << QStringLiteral("xyz") << false;
    }

    // With an expected digest the body replaces the target only when it matches.
    void expectedDigest()
    {
        QFETCH(QString, digest);
        QFETCH(bool, ok);
        m_server.setBody("/f", body(5000));
        SaveFileDownloader d(m_server.url("/f"), target());
        d.setExpectedSha1(digest);
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, ok ? kSuccess : kFailure);
        QCOMPARE(d.hashMismatch(), !ok);
        QCOMPARE(readFile(target()), ok ? body(5000) : m_old);
        QCOMPARE(temporaries(), QStringList());
    }

    void missingTargetIsCreated()
    {
        QFile::remove(target());
        m_server.setBody("/f", "new");
        SaveFileDownloader d(m_server.url("/f"), target());
        QCOMPARE(run(&d).events, kSuccess);
        QCOMPARE(readFile(target()), QByteArray("new"));
    }

    // The certificate of the server is not trusted: the download fails.
    void untrustedCertificate()
    {
        TestHttpServer tls;
        QVERIFY(tls.startTls());
        tls.setBody("/f", "secret");
        SaveFileDownloader d(tls.url("/f"), target());
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        QCOMPARE(d.replyError(), QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(readFile(target()), m_old);
        QCOMPARE(temporaries(), QStringList());
    }

    // No temporary file can be made: nothing is sent.
    void outputCannotBeOpened()
    {
        m_server.setBody("/f", "x");
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/t.bin"));
        SaveFileDownloader d(m_server.url("/f"), path);
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        // The target's name and the system's reason, not the temporary name.
        QCOMPARE(outcome.message, QStringLiteral("Unable to write \"%1\": %2").arg(path, qt_error_string(ENOENT)));
        QCOMPARE(d.writeFailure(), qt_error_string(ENOENT));
        QCOMPARE(m_server.requestCount("/f"), 0);
    }

    // A target that cannot be replaced (a folder): an error, the folder stays.
    void targetCannotBeReplaced()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        m_server.setBody("/f", "x");
        SaveFileDownloader d(m_server.url("/f"), folder);
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        QCOMPARE(outcome.message, QStringLiteral("Unable to save output file '%1'.").arg(folder));
        QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());
        QCOMPARE(stagingFilesOf(folder, QStringLiteral(".zkdownload")), QStringList());
    }

    // Writes that fail (the file size limit of the process) fail the download; the
    // target stays.
    void failedWrite_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("large body, failing write") << 400000;
        QTest::newRow("small body, failing flush") << 9000;
    }

    void failedWrite()
    {
        QFETCH(int, size);
        m_server.setBody("/f", body(size));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        SaveFileDownloader d(m_server.url("/f"), target());
        const Outcome outcome = run(&d);
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(outcome.events, kFailure);
        // The system's reason (never "Unknown error") and the target's name.
        QCOMPARE(outcome.message, QStringLiteral("Unable to write \"%1\": %2").arg(target(), qt_error_string(EFBIG)));
        QCOMPARE(d.writeFailure(), qt_error_string(EFBIG));
        QCOMPARE(readFile(target()), m_old);
        QCOMPARE(temporaries(), QStringList());
    }

    void writeFailureReasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << ENOSPC << "disk full";
        QTest::newRow("quota") << EDQUOT << "disk full";
        QTest::newRow("read-only") << EROFS << "read-only disk";
        QTest::newRow("too large") << EFBIG << qt_error_string(EFBIG);
        QTest::newRow("input/output") << EIO << qt_error_string(EIO);
    }

    // A full and a read-only disk are said in the user's words, anything else in the
    // system's.
    void writeFailureReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(WriteFailure::reason(code), reason);
        QVERIFY(!reason.isEmpty() && reason != "Unknown error");
    }

    // A second start while the first transfer runs aborts that one first: one finished
    // for the attempt that counts, and only its bytes in the target.
    void restartWhileRunning()
    {
        const TestHttpServer::Response slow = serveInChunks(6000, 500, 40);
        SaveFileDownloader d(m_server.url("/f"), target());
        QSignalSpy progress(&d, &AbstractDownloader::downloadProgress);
        QSignalSpy finished(&d, &AbstractDownloader::finished);
        QSignalSpy errors(&d, &AbstractDownloader::error);
        QSignalSpy downloaded(&d, &AbstractDownloader::downloaded);
        d.startDownload();
        QTRY_VERIFY(!progress.isEmpty());
        QTest::ignoreMessage(QtInfoMsg, "Aborting an active network reply!");
        d.startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(readFile(target()), slow.body);
        QCOMPARE(m_server.requestCount("/f"), 2);
    }

    // A caller that retries from its error handler, with finished connected to
    // deleteLater as usual: the failed attempt is superseded by the new one, which runs
    // to its own end.
    void retryFromErrorHandler()
    {
        m_server.setBody("/f", body(5000));
        auto* d = new SaveFileDownloader(m_server.url("/f"), target());
        QPointer<SaveFileDownloader> alive(d);
        d->setExpectedSha1(QString(40, QLatin1Char('0')));
        QStringList events;
        connect(d, &AbstractDownloader::finished, d, &QObject::deleteLater);
        connect(d, &AbstractDownloader::finished, this, [&] { events << "finished"; });
        connect(d, &AbstractDownloader::downloaded, this, [&] { events << "downloaded"; });
        connect(d, &AbstractDownloader::error, this, [&] {
            events << "error";
            if (events.count("error") == 1) {
                d->setExpectedSha1(QString::fromLatin1(
                    QCryptographicHash::hash(body(5000), QCryptographicHash::Sha1).toHex()));
                d->startDownload();
            }
        });
        d->startDownload();
        QTRY_VERIFY(events.contains("finished"));
        QTest::qWait(100);
        QCOMPARE(events, QStringList({"error", "downloaded", "finished"}));
        QCOMPARE(m_server.requestCount("/f"), 2);
        QCOMPARE(readFile(target()), body(5000));
        QTRY_VERIFY(!alive);
    }

    void abortRunning()
    {
        TestHttpServer::Response slow;
        slow.body = body(100);
        slow.delayMs = 2000;
        m_server.setResponse("/f", slow);
        SaveFileDownloader d(m_server.url("/f"), target());
        QSignalSpy finished(&d, &AbstractDownloader::finished);
        QSignalSpy errors(&d, &AbstractDownloader::error);
        d.startDownload();
        QTRY_COMPARE(m_server.requestCount("/f"), 1);
        d.abort();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(d.replyError(), QNetworkReply::OperationCanceledError);
        QCOMPARE(readFile(target()), m_old);
        QCOMPARE(temporaries(), QStringList());
    }

    // Two downloads of one target at the same time (two copies of the program fetching the
    // same file): each arrives whole, neither fails, and the target holds the one that
    // ended last.
    void twoDownloadsOfOneTarget()
    {
        TestHttpServer::Response slow;
        slow.body = body(6000);
        slow.chunkSize = 300;
        slow.chunkIntervalMs = 50;
        m_server.setResponse("/slow", slow);
        const QByteArray quick(4000, 'Q');
        m_server.setBody("/quick", quick);
        SaveFileDownloader first(m_server.url("/slow"), target());
        SaveFileDownloader second(m_server.url("/quick"), target());
        QStringList ended;
        for (SaveFileDownloader* d : {&first, &second}) {
            const QString name = d == &first ? QStringLiteral("slow") : QStringLiteral("quick");
            connect(d, &AbstractDownloader::downloaded, this, [&ended, name] { ended << name; });
            connect(d, &AbstractDownloader::error, this, [&ended, name](const QString& m) { ended << name + ": " + m; });
        }
        QSignalSpy progress(&first, &AbstractDownloader::downloadProgress);
        first.startDownload();
        QTRY_VERIFY(!progress.isEmpty());
        second.startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
        QVERIFY2(!ended.join(' ').contains(':'), qPrintable(ended.join(", ")));
        QCOMPARE(readFile(target()), ended.last() == "slow" ? slow.body : quick);
        QCOMPARE(temporaries(), QStringList());
    }

    // A downloader destroyed mid-transfer says nothing and leaves no temporary file.
    void destroyedWhileRunning()
    {
        serveInChunks(6000, 500, 50);
        auto* d = new SaveFileDownloader(m_server.url("/f"), target());
        QSignalSpy progress(d, &AbstractDownloader::downloadProgress);
        int emitted = 0;
        connect(d, &AbstractDownloader::finished, this, [&] { ++emitted; });
        connect(d, &AbstractDownloader::error, this, [&] { ++emitted; });
        d->startDownload();
        QTRY_VERIFY(!progress.isEmpty());
        QCOMPARE(temporaries().size(), 1);
        QTest::ignoreMessage(QtInfoMsg, "Aborting an active network reply!");
        delete d;
        QTest::qWait(100);
        QCOMPARE(emitted, 0);
        QCOMPARE(temporaries(), QStringList());
        QCOMPARE(readFile(target()), m_old);
    }

    void inMemory()
    {
        const TestHttpServer::Response chunks = serveInChunks(20000, 2000, 30);
        FileDownloader d(m_server.url("/f"));
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kSuccess);
        QCOMPARE(d.data(), chunks.body);
        QVERIFY(!outcome.progress.isEmpty());
        // A second attempt starts with an empty buffer.
        m_server.setBody("/f", "short");
        QCOMPARE(run(&d).events, kSuccess);
        QCOMPARE(d.data(), QByteArray("short"));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<bool>("omitLength");
        QTest::newRow("with length") << false;
        QTest::newRow("without length") << true;
    }

    // A body in memory larger than the limit fails the download.
    void sizeLimit()
    {
        QFETCH(bool, omitLength);
        TestHttpServer::Response big;
        big.body = body(50000);
        big.omitLength = omitLength;
        big.chunkSize = 4096;
        big.chunkIntervalMs = 5;
        m_server.setResponse("/f", big);
        FileDownloader d(m_server.url("/f"));
        QCOMPARE(d.maxSize(), FileDownloader::kDefaultMaxSize);
        d.setMaxSize(10000);
        const Outcome outcome = run(&d);
        QCOMPARE(outcome.events, kFailure);
        QCOMPARE(outcome.message, QStringLiteral("The download is larger than 10000 bytes."));
        QVERIFY(d.data().size() <= 10000);
        // Exactly at the limit is fine.
        m_server.setBody("/f", body(10000));
        QCOMPARE(run(&d).events, kSuccess);
    }

    // On the GUI thread the shared manager is used; on another thread one of its own.
    void managerPerThread()
    {
        FileDownloader here(m_server.url("/f"));
        QVERIFY(!here.findChild<QNetworkAccessManager*>());
        // What the thread finds comes back queued into this thread, never read across; the
        // receiver outlives the thread.
        QObject receiver;
        QThread thread;
        HandOver::markThread(&thread);
        auto* context = new QObject;
        context->moveToThread(&thread);
        connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
        bool own = false;
        QByteArray data;
        m_server.setBody("/f", "from a thread");
        queueWork(context, [&] {
            auto* d = new FileDownloader(m_server.url("/f"));
            const bool ownManager = d->findChild<QNetworkAccessManager*>() != nullptr;
            connect(d, &AbstractDownloader::downloaded, d, [&, d, ownManager] {
                queueWork(&receiver, [&, ownManager, bytes = d->data()] {
                    own = ownManager;
                    data = bytes;
                });
            });
            connect(d, &AbstractDownloader::finished, d, &QObject::deleteLater);
            d->startDownload();
        });
        QTRY_COMPARE(data, QByteArray("from a thread"));
        QVERIFY(own);
        HandOver::quit(&thread);
        thread.wait();
    }
};

QTEST_GUILESS_MAIN(TestDownloader)
#include "tst_downloader.moc"
