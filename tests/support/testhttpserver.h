#ifndef TESTHTTPSERVER_H
#define TESTHTTPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>

class QThread;
class HttpServerCore;

// A small HTTP/1.1 server on 127.0.0.1 for tests of downloads, update checks and remote
// pages. It runs in a thread of its own, so that a test may wait in any way it likes
// (blocking calls into worker threads included). Each path answers as set with
// setResponse; unknown paths get 404. Every answer closes its connection.
//
// With startTls the server speaks HTTPS with a self-signed certificate for 127.0.0.1
// (tests/support/data), which a client that checks certificates refuses.
//
// All calls may come from any thread.
class TestHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        // Extra header lines (name, value); a Location for redirects goes here too.
        QList<QPair<QByteArray, QByteArray>> headers;
        // Waits this long after the request before answering at all.
        int delayMs = 0;
        // The body in pieces of chunkSize bytes every chunkIntervalMs (0: all at once).
        int chunkSize = 0;
        int chunkIntervalMs = 0;
        // Sends the headers (with the full Content-Length) and this many bytes of the body,
        // then stays silent with the connection open (-1: off).
        int stallAfter = -1;
        // Sends the headers (with the full Content-Length) and this many bytes of the body,
        // then closes the connection (-1: off).
        int truncateAfter = -1;
        // No Content-Length header; the end of the body is the closed connection.
        bool omitLength = false;
    };

    TestHttpServer();
    ~TestHttpServer();

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool start();
    bool startTls();
    void stop();

    quint16 port() const;
    // "http://127.0.0.1:<port>" (https for TLS), without a trailing slash.
    QString baseUrl() const;
    QUrl url(const QString& path) const;

    // Answers for a path (the request target without its query, such as "/a/b.json").
    void setResponse(const QString& path, const Response& response);
    void setBody(const QString& path, const QByteArray& body,
                 const QByteArray& contentType = "application/octet-stream");
    // A redirect (302 by default) to another address.
    void setRedirect(const QString& path, const QString& location, int status = 302);
    void removeResponse(const QString& path);

    // Request targets as received, query included, in order.
    QStringList requestLog() const;
    int requestCount(const QString& path) const;
    // Requests being answered now, and the most there were at one time.
    int requestsInFlight() const;
    int maxRequestsInFlight() const;
    void clearLog();

private:
    friend class HttpServerCore;
    bool startServer(bool tls);
    bool lookup(const QString& path, Response* response);
    void requestStarted(const QString& target);
    void requestFinished();

    // A standard lock rather than Qt's, so that the thread sanitizer sees it.
    mutable std::mutex m_mutex;
    QHash<QString, Response> m_responses;
    QStringList m_log;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    bool m_tls = false;
    quint16 m_port = 0;
    QThread* m_thread = nullptr;
    HttpServerCore* m_core = nullptr;
};

#endif // TESTHTTPSERVER_H
