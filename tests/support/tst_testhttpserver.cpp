// The test server itself: what downloads and page tests rely on it to do.
#include "testhttpserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// Registers Response with Qt's type system so answers_data can put it in a data column and answers
// can take it out with QFETCH.
Q_DECLARE_METATYPE(TestHttpServer::Response)

class TestTestHttpServer : public QObject
{
    Q_OBJECT

private:
    // What one request ended with. status stays 0 when the reply carried no HTTP status, because
    // toInt on an empty attribute gives 0.
    struct Result
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
    };

    // Blocks until the reply finishes or the spy gives up. The spy waits 2000 ms longer than the
    // transfer timeout, so a stalled answer ends through Qt's own timeout with an error rather
    // than through the wait running out. For example, a timeout of 1000 gives a wait of up to 3000
    // ms.
    static Result get(const QUrl& url, int timeoutMs = 5000)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        // Follows redirects automatically unless they lower security. Without this, the /a request
        // in unknownPathAndRedirect would come back as the redirect response itself instead of the
        // body of /b.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // Aborts the transfer once no data has moved for timeoutMs. This is what turns the
        // "stalled" row into an error.
        request.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = manager.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The result of the wait is not checked, so the reply is read whether or not it has
        // finished.
        finished.wait(timeoutMs + 2000);
        Result result;
        result.error = reply->error();
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        delete reply;
        return result;
    }

private slots:
    // Every row serves the same 10000-byte body. Only the rows served whole or in chunks are
    // expected to arrive intact, and in those rows the client must get the full body back.
    void answers_data()
    {
        QTest::addColumn<TestHttpServer::Response>("response");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        const QByteArray body(10000, 'x');
        TestHttpServer::Response plain;
        plain.body = body;
        QTest::newRow("whole") << plain << true << body;
        TestHttpServer::Response chunks = plain;
        chunks.chunkSize = 3000;
        chunks.chunkIntervalMs = 20;
        QTest::newRow("chunks") << chunks << true << body;
        TestHttpServer::Response truncated = plain;
        truncated.truncateAfter = 4000;
        // The truncated and stalled rows expect an error, so their body column is never compared.
        QTest::newRow("truncated") << truncated << false << QByteArray();
        TestHttpServer::Response stalled = plain;
        stalled.stallAfter = 100;
        QTest::newRow("stalled") << stalled << false << QByteArray();
    }

    void answers()
    {
        QFETCH(TestHttpServer::Response, response);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        TestHttpServer server;
        QVERIFY(server.start());
        server.setResponse("/f.bin", response);
        // The query string has to be ignored when the path is looked up, yet requestLog keeps it,
        // as the check below shows. The 1000 ms timeout makes the stalled row fail within about a
        // second.
        const Result result = get(server.url("/f.bin?x=1"), 1000);
        QCOMPARE(result.error == QNetworkReply::NoError, ok);
        if (ok)
            QCOMPARE(result.body, body);
        QCOMPARE(server.requestLog(), QStringList{"/f.bin?x=1"});
        // QTRY keeps the event loop running, because the server may finish counting a request down
        // only after the client has already seen it finish.
        QTRY_COMPARE(server.requestsInFlight(), 0);
    }

    void unknownPathAndRedirect()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        // For an unknown path, only the status code 404 is checked, not the network error that
        // comes with it.
        QCOMPARE(get(server.url("/none")).status, 404);
        server.setBody("/b", "target");
        server.setRedirect("/a", server.url("/b").toString());
        const Result result = get(server.url("/a"));
        QCOMPARE(result.error, QNetworkReply::NoError);
        QCOMPARE(result.body, QByteArray("target"));
        // Each of the two paths is requested once: the client makes the second request after the
        // redirect, and the server answers it from setBody.
        QCOMPARE(server.requestCount("/a"), 1);
        QCOMPARE(server.requestCount("/b"), 1);
    }

    void requestsInFlight()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        TestHttpServer::Response slow;
        slow.body = "x";
        // A 300 ms delay keeps all four requests open at the same moment, so the peak count can
        // reach 4.
        slow.delayMs = 300;
        server.setResponse("/slow", slow);
        QNetworkAccessManager manager;
        QList<QNetworkReply*> replies;
        for (int i = 0; i < 4; ++i)
            replies << manager.get(QNetworkRequest(server.url("/slow")));
        // No signal spy is used here, so QTRY spins the event loop until the peak of four
        // concurrent requests is seen.
        QTRY_COMPARE(server.maxRequestsInFlight(), 4);
        for (QNetworkReply* reply : replies)
            QTRY_VERIFY(reply->isFinished());
        QTRY_COMPARE(server.requestsInFlight(), 0);
        qDeleteAll(replies);
    }

    void stopsWithAConnectionOpen()
    {
        // The request stays in flight, its answer stalled, until the server stops: the
        // connection's end is heard while the server goes.
        TestHttpServer server;
        QVERIFY(server.start());
        TestHttpServer::Response stalled;
        stalled.body = QByteArray(1000, 'x');
        stalled.stallAfter = 10;
        server.setResponse("/stalled", stalled);
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(server.url("/stalled")));
        QTRY_COMPARE(server.requestsInFlight(), 1);
        // Waiting for the first bytes makes sure the stall has been reached before stopping, not
        // the connection setup.
        QTRY_VERIFY(reply->bytesAvailable() > 0);
        server.stop();
        // A plain QCOMPARE rather than QTRY: stop() must already have dropped the open request
        // from the count by the time it returns.
        QCOMPARE(server.requestsInFlight(), 0);
        QTRY_VERIFY(reply->isFinished());
        delete reply;
    }

    void tlsIsRefusedByACheckingClient()
    {
        TestHttpServer server;
        QVERIFY(server.startTls());
        // The client keeps Qt's default peer verification and never ignores SSL errors. The
        // handshake therefore fails, and no byte of the body may reach the client.
        QVERIFY(server.baseUrl().startsWith("https://"));
        server.setBody("/f", "secret");
        const Result result = get(server.url("/f"));
        QCOMPARE(result.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(result.body.isEmpty());
    }
};

// Uses a QCoreApplication, which gives the event loop networking needs without a GUI.
QTEST_GUILESS_MAIN(TestTestHttpServer)
#include "tst_testhttpserver.moc"
