#include "downloader.h"

#include "config.h"
#include "corelog.h"
#include "handover.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>
#include <QtDebug>

AbstractDownloader::AbstractDownloader(const QUrl& url, QObject* parent)
    : QObject(parent)
    , m_url(url)
{
    m_stallTimer.setInterval(kDefaultStallTimeoutMs);
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &AbstractDownloader::onStalled);

    // The shared manager lives in the GUI thread; elsewhere a downloader has its own.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QNetworkAccessManager* shared = Config::getInstance()->networkManager();
        if (shared && shared->thread() == QThread::currentThread())
            m_manager = shared;
    }
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AbstractDownloader::~AbstractDownloader()
{
    dropReply();
}

QNetworkReply::NetworkError AbstractDownloader::replyError() const
{
    return m_reply ? m_reply->error() : QNetworkReply::NoError;
}

void AbstractDownloader::setStallTimeout(int ms)
{
    m_stallTimer.setInterval(qMax(1, ms));
}

void AbstractDownloader::dropReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (!m_reply->isFinished()) {
        qCInfo(kadrelNet, "Aborting an active network reply!");
        m_reply->abort();
    }
    m_reply->deleteLater();
    m_reply = nullptr;
    m_stallTimer.stop();
}

void AbstractDownloader::startDownload()
{
    // The old transfer goes before anything else: none of its bytes may reach the new
    // attempt's output, and none of its signals the caller.
    dropReply();
    ++m_attempt;
    m_lastError.clear();
    m_localFailure.clear();
    m_errorReported = false;
    m_written = 0;
    attemptStarting();

    QIODevice* device = getDevice();
    if (device->isOpen())
        device->close();
    if (!openDevice() || !device->seek(0)) {
        fail(getDeviceOpenFailedMsg());
        emit finished();
        return;
    }

    m_stallTimer.start();
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->get(request);
    if (m_reply->isFinished()) {
        const quint64 attempt = m_attempt;
        QPointer<AbstractDownloader> self(this);
        if (m_reply->error() != QNetworkReply::NoError)
            onNetworkError(m_reply->error());
        if (self && m_attempt == attempt)
            onNetworkReplyFinished();
        return;
    }
    connectReply();
}

// The reply's connections are cut during its own signals (its end, a new attempt): Qt may
// free them in its network thread then, which the marked slots tell the thread sanitizer.
void AbstractDownloader::connectReply()
{
    using HandOver::memberSlot;
    connect(m_reply, &QNetworkReply::errorOccurred, this, memberSlot(this, &AbstractDownloader::onNetworkError));
    connect(m_reply, &QNetworkReply::readyRead, this, memberSlot(this, &AbstractDownloader::dataReady));
    connect(m_reply, &QNetworkReply::downloadProgress, this, memberSlot(this, &AbstractDownloader::onProgress));
    connect(m_reply, &QNetworkReply::sslErrors, this, memberSlot(this, &AbstractDownloader::onSslErrors));
    connect(m_reply, &QNetworkReply::finished, this, memberSlot(this, &AbstractDownloader::onNetworkReplyFinished));
}

bool AbstractDownloader::openDevice()
{
    return getDevice()->open(QIODevice::ReadWrite | QIODevice::Truncate);
}

void AbstractDownloader::abort()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void AbstractDownloader::fail(const QString& message)
{
    m_errorReported = true;
    m_lastError = message;
    emit error(message);
}

void AbstractDownloader::reportFailure(const QString& message)
{
    if (m_errorReported)
        return;
    m_stallTimer.stop();
    networkError();
    fail(message);
}

void AbstractDownloader::failLocally(const QString& message)
{
    if (!m_localFailure.isEmpty())
        return;
    m_localFailure = message;
    // The reply reports the cancellation, which then carries this message; a reply that
    // has finished already is reported by the finished handler.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void AbstractDownloader::dataReady()
{
    if (!m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty() || !m_localFailure.isEmpty())
        return;
    if (m_stallTimer.isActive())
        m_stallTimer.start();
    if (m_maxSize >= 0 && m_written + bytes.size() > m_maxSize) {
        failLocally(tr("The download is larger than %1 bytes.").arg(m_maxSize));
        return;
    }
    QString failure;
    if (!storeBytes(bytes, &failure)) {
        failLocally(failure);
        return;
    }
    m_written += bytes.size();
}

QString AbstractDownloader::endedEarly(const QNetworkReply* reply) const
{
    // A connection closed before the length the head announced now and then ends the reply
    // without an error; the part that came must not pass for the file. A coded body (gzip)
    // is counted after decoding, so its announced length says nothing here.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!announced.isValid() || !(coding.isEmpty() || coding == "identity"))
        return QString();
    const qint64 length = announced.toLongLong();
    if (length < 0 || m_written == length)
        return QString();
    return tr("The download ended early: %1 of %2 bytes arrived.").arg(m_written).arg(length);
}

bool AbstractDownloader::storeBytes(const QByteArray& bytes, QString* failure)
{
    QIODevice* device = getDevice();
    if (device->write(bytes) == bytes.size())
        return true;
    *failure = tr("Unable to write the downloaded data: %1").arg(device->errorString());
    return false;
}

void AbstractDownloader::onProgress(qint64 received, qint64 total)
{
    // The stall time-out counts from the last sign of life.
    if (m_stallTimer.isActive())
        m_stallTimer.start();
    if (total <= 0 || !m_reply || m_reply->isFinished())
        return;
    if (m_maxSize >= 0 && total > m_maxSize) {
        failLocally(tr("The download is larger than %1 bytes.").arg(m_maxSize));
        return;
    }
    emit downloadProgress(int(double(received) * 100.0 / double(total)));
}

void AbstractDownloader::onStalled()
{
    m_stallTimer.stop();
    // Said as it is: nobody cancelled anything.
    if (m_reply && !m_reply->isFinished())
        failLocally(tr("The server stopped answering."));
}

void AbstractDownloader::onSslErrors(const QList<QSslError>& errors)
{
    // Not ignored: the reply then fails.
    for (int i = 0; i < errors.size(); ++i)
        qCDebug(kadrelNet).noquote() << "SSL Error " << i << errors.at(i).errorString();
}

void AbstractDownloader::onNetworkError(QNetworkReply::NetworkError err)
{
    Q_UNUSED(err)
    if (!m_reply)
        return;
    reportFailure(m_localFailure.isEmpty() ? m_reply->errorString() : m_localFailure);
}

void AbstractDownloader::onNetworkReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Bytes that arrived with the end of the transfer.
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        dataReady();
    reply->disconnect(this);
    m_stallTimer.stop();

    // The handlers of error() and downloaded() may start a new attempt or delete this
    // downloader; the old attempt then says nothing more.
    const quint64 attempt = m_attempt;
    QPointer<AbstractDownloader> self(this);
    const auto current = [&] { return self && m_attempt == attempt; };
    bool kept = false;
    if (!m_localFailure.isEmpty())
        reportFailure(m_localFailure);
    else if (reply->error() != QNetworkReply::NoError)
        reportFailure(reply->errorString());
    else if (const QString cut = endedEarly(reply); !cut.isEmpty())
        reportFailure(cut);
    else
        kept = networkReplyFinishedSuccess();
    if (kept && current())
        emit downloaded();
    if (current())
        emit finished();
}

// --- FileDownloader

FileDownloader::FileDownloader(const QUrl& url, QObject* parent)
    : AbstractDownloader(url, parent)
    , m_buffer(new QBuffer(this))
{
    setMaxSize(kDefaultMaxSize);
}

FileDownloader::~FileDownloader()
{
    dropReply();
}

QIODevice* FileDownloader::getDevice()
{
    return m_buffer;
}

QString FileDownloader::getDeviceOpenFailedMsg() const
{
    return tr("Unexpected error: Unable to open in memory buffer!");
}
