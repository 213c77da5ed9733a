/*
 * Serves canned HTTP answers from a thread of its own: TestHttpServer owns a QThread and an
 * HttpServerCore moved into it, and start makes the core listen there through callBlocking. For
 * each connection the core gathers bytes until the blank line that ends the request head. It then
 * logs the target with the owner, fetches the Response set for its path and answers it once its
 * delay has passed, whole, in timed chunks, cut short or stalled. The responses, the log and the
 * in-flight counts live in the owner under m_mutex, because the test's thread and the server's
 * thread both touch them. stop deletes the core inside its thread before ending that thread.
 */
#include "testhttpserver.h"

#include "blockingcall.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <mutex>

// The listening side; lives in the server's thread together with its connections.
class HttpServerCore : public QTcpServer
{
public:
    // When a certificate or key file cannot be opened, its member stays empty.
    HttpServerCore(TestHttpServer* owner, bool tls) : m_owner(owner), m_tls(tls)
    {
        if (tls) {
            QFile cert(QStringLiteral(KADREL_TEST_SUPPORT_DATA "/localhost.crt"));
            QFile key(QStringLiteral(KADREL_TEST_SUPPORT_DATA "/localhost.key"));
            if (cert.open(QIODevice::ReadOnly))
                m_cert = QSslCertificate(&cert, QSsl::Pem);
            if (key.open(QIODevice::ReadOnly))
                m_key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
        }
    }

    // A connection still open says it is gone as its socket is deleted, and its slots use
    // this object: the sockets go while it is whole, not among the children QObject deletes
    // once this part has ended.
    ~HttpServerCore() override { qDeleteAll(findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly)); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The socket is a child of the core so that the destructor finds and deletes it; a
        // descriptor that cannot be taken drops the socket at once.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Both lambdas share these, so the head may arrive over several readyRead calls. Only the
        // first complete head is handled, and any later bytes on the connection are ignored.
        auto buffer = std::make_shared<QByteArray>();
        auto started = std::make_shared<bool>(false);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer, started] {
            buffer->append(socket->readAll());
            if (*started || !buffer->contains("\r\n\r\n"))
                return;
            *started = true;
            handleRequest(socket, *buffer);
        });
        // The in-flight count goes down only for a connection whose request was counted; one
        // closed before a full head never touched it.
        connect(socket, &QSslSocket::disconnected, socket, [this, socket, started] {
            if (*started)
                m_owner->requestFinished();
            *started = false;
            socket->deleteLater();
        });
        // TLS errors of a client that refuses the certificate end the connection.
        connect(socket, &QAbstractSocket::errorOccurred, socket,
                [socket](QAbstractSocket::SocketError) { socket->abort(); });
        // The certificate and key must be set before the handshake starts; readyRead then delivers
        // decrypted bytes.
        if (m_tls) {
            socket->setLocalCertificate(m_cert);
            socket->setPrivateKey(m_key);
            socket->startServerEncryption();
        }
    }

private:
    void handleRequest(QSslSocket* socket, const QByteArray& head)
    {
        // The request line "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1". A line with fewer than
        // two words gives an empty target, which is still logged and counted.
        const QByteArray line = head.left(head.indexOf("\r\n"));
        const QList<QByteArray> parts = line.split(' ');
        const QString target = parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
        m_owner->requestStarted(target);
        // "/a?x=1" is looked up as "/a". lookup copies the Response, so a setResponse made during
        // the delay does not change this answer.
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        TestHttpServer::Response response;
        if (!m_owner->lookup(path, &response)) {
            response.status = 404;
            response.body = "Not found";
            response.contentType = "text/plain";
        }
        // The client may close during the delay and the socket may be deleted; the guard stops
        // answer from running on a dead socket.
        QPointer<QSslSocket> guard(socket);
        QTimer::singleShot(response.delayMs, socket, [this, guard, response] {
            if (guard)
                answer(guard, response);
        });
    }

    // Codes not listed get the generic reason "Status".
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    void answer(QSslSocket* socket, const TestHttpServer::Response& response)
    {
        // Status 302 gives the line "HTTP/1.1 302 Found".
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        head += "Content-Type: " + response.contentType + "\r\n";
        if (!response.omitLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& header : response.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "\r\n";
        socket->write(head);
        // stallAfter is checked first, then truncateAfter, then chunking, so only one of them
        // applies. In the first two cases Content-Length still states the full body size.
        if (response.stallAfter >= 0) {
            socket->write(response.body.left(response.stallAfter));
            return; // silent until the client gives up
        }
        if (response.truncateAfter >= 0) {
            socket->write(response.body.left(response.truncateAfter));
            socket->disconnectFromHost();
            return;
        }
        if (response.chunkSize <= 0) {
            socket->write(response.body);
            socket->disconnectFromHost();
            return;
        }
        sendChunk(socket, response, 0);
    }

    // A 10-byte body with chunkSize 4 is sent at offsets 0, 4 and 8; next is then 12, which is at
    // least 10, so the connection closes.
    void sendChunk(QSslSocket* socket, const TestHttpServer::Response& response, int offset)
    {
        socket->write(response.body.mid(offset, response.chunkSize));
        const int next = offset + response.chunkSize;
        if (next >= response.body.size()) {
            socket->disconnectFromHost();
            return;
        }
        QPointer<QSslSocket> guard(socket);
        // The chain of chunks stops quietly once the client has gone or the socket is no longer
        // connected.
        QTimer::singleShot(response.chunkIntervalMs, socket, [this, guard, response, next] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                sendChunk(guard, response, next);
        });
    }

    TestHttpServer* m_owner;
    bool m_tls;
    QSslCertificate m_cert;
    QSslKey m_key;
};

TestHttpServer::TestHttpServer() = default;

TestHttpServer::~TestHttpServer()
{
    stop();
}

bool TestHttpServer::start()
{
    return startServer(false);
}

bool TestHttpServer::startTls()
{
    return startServer(true);
}

// A call while the server is already running returns true and keeps its first TLS choice.
bool TestHttpServer::startServer(bool tls)
{
    if (m_thread)
        return true;
    m_tls = tls;
    // The thread is started before the core is moved into it, so that listen can run there.
    m_thread = new QThread;
    m_thread->start();
    m_core = new HttpServerCore(this, tls);
    m_core->moveToThread(m_thread);
    bool ok = false;
    quint16 port = 0;
    HttpServerCore* core = m_core;
    // Port 0 lets the system pick a free port. ok and port are written by reference and read right
    // after, so the call has finished by then.
    callBlocking(core, [core, &ok, &port] {
        ok = core->listen(QHostAddress::LocalHost, 0);
        port = core->serverPort();
    });
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_port = port;
    }
    // A server that could not listen is taken down at once; m_port then holds whatever serverPort
    // gave after the failed listen.
    if (!ok)
        stop();
    return ok;
}

void TestHttpServer::stop()
{
    if (!m_thread)
        return;
    HttpServerCore* core = m_core;
    // Deleting the core inside its own thread also deletes its sockets there, before quit ends
    // that thread's event loop.
    callBlocking(core, [core] { delete core; });
    m_core = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

quint16 TestHttpServer::port() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_port;
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port());
}

QUrl TestHttpServer::url(const QString& path) const
{
    return QUrl(baseUrl() + path);
}

void TestHttpServer::setResponse(const QString& path, const Response& response)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_responses.insert(path, response);
}

void TestHttpServer::setBody(const QString& path, const QByteArray& body, const QByteArray& contentType)
{
    Response response;
    response.body = body;
    response.contentType = contentType;
    setResponse(path, response);
}

void TestHttpServer::setRedirect(const QString& path, const QString& location, int status)
{
    Response response;
    response.status = status;
    response.contentType = "text/plain";
    response.headers.append({"Location", location.toUtf8()});
    setResponse(path, response);
}

void TestHttpServer::removeResponse(const QString& path)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_responses.remove(path);
}

QStringList TestHttpServer::requestLog() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_log;
}

int TestHttpServer::requestCount(const QString& path) const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    int count = 0;
    // The query is dropped before comparing, so "/a?x=1" and "/a" both count for "/a".
    for (const QString& target : m_log)
        if (target.section(QLatin1Char('?'), 0, 0) == path)
            ++count;
    return count;
}

int TestHttpServer::requestsInFlight() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_inFlight;
}

int TestHttpServer::maxRequestsInFlight() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_maxInFlight;
}

void TestHttpServer::clearLog()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_log.clear();
    // The peak restarts from the requests still open, not from zero, so those requests stay in the
    // new peak.
    m_maxInFlight = m_inFlight;
}

bool TestHttpServer::lookup(const QString& path, Response* response)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    const auto it = m_responses.constFind(path);
    if (it == m_responses.constEnd())
        return false;
    *response = it.value();
    return true;
}

void TestHttpServer::requestStarted(const QString& target)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_log.append(target);
    ++m_inFlight;
    // The peak is taken when a request starts, the only moment the count rises.
    m_maxInFlight = qMax(m_maxInFlight, m_inFlight);
}

void TestHttpServer::requestFinished()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    --m_inFlight;
}
