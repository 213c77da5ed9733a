#ifndef DOWNLOADER_H
#define DOWNLOADER_H

#include <QBuffer>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "stagingfile.h"

class CheckedFile;

class QFile;
class QIODevice;
class QNetworkAccessManager;

// One HTTP(S) GET of one URL whose body streams into an output device. Every attempt
// (startDownload) ends with exactly one finished(), preceded by downloaded() on success
// or error(message) on failure. Progress goes out in percent while the length is known;
// a transfer without any data for the stall time-out (10000 ms unless set) is aborted.
// HTTPS certificates are checked: an SSL error fails the attempt. Redirects are followed
// unless they lead from HTTPS to HTTP. Downloaders never retry by themselves.
//
// A downloader belongs to the thread that created it. On the GUI thread it shares the
// network access manager of Config; on any other thread it makes one of its own.
class AbstractDownloader : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultStallTimeoutMs = 10000;

    explicit AbstractDownloader(const QUrl& url, QObject* parent = nullptr);
    ~AbstractDownloader() override;

    QUrl url() const { return m_url; }
    // Message of the last failed attempt; empty while none failed (cleared by a start).
    QString lastError() const { return m_lastError; }
    // The reply of the current or last attempt (null before the first).
    QNetworkReply* reply() const { return m_reply; }
    // Its error code (NoError before the first attempt).
    QNetworkReply::NetworkError replyError() const;

    // Time without data after which a transfer is aborted.
    void setStallTimeout(int ms);
    int stallTimeout() const { return m_stallTimer.interval(); }
    // Largest body taken (below 0: no limit); a longer one fails the attempt.
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    qint64 maxSize() const { return m_maxSize; }

public slots:
    // Starts an attempt. A transfer still running is aborted first, silently: the new
    // attempt is the one that ends with finished(). The same holds when a handler of
    // downloaded() or error() starts again: the old attempt sends no finished().
    void startDownload();
    // Aborts a running transfer; error (cancelled) and finished follow.
    void abort();

signals:
    void downloaded();
    void error(QString message);
    void downloadProgress(int value);
    void finished();

protected:
    // The output device; opened for each attempt with truncation.
    virtual QIODevice* getDevice() = 0;
    virtual QString getDeviceOpenFailedMsg() const = 0;
    // Runs when an attempt fails (network, size, write error) before error() goes out.
    virtual void networkError() = 0;
    // Runs when the whole body arrived and was written; false when it could not be kept
    // (the implementation then has called fail()).
    virtual bool networkReplyFinishedSuccess() = 0;

    // Runs as an attempt starts, before the device is opened.
    virtual void attemptStarting() {}
    // Writes a piece of the body to the output device; false with the attempt's failure
    // message when it could not be written whole.
    virtual bool storeBytes(const QByteArray& bytes, QString* failure);
    // Opens the output device for an attempt (closed by then); by default for reading and
    // writing, truncated.
    virtual bool openDevice();

    // Sets the last error message and emits error().
    void fail(const QString& message);
    // Aborts a running transfer without any signal; for destructors and restarts.
    void dropReply();

private slots:
    void onNetworkError(QNetworkReply::NetworkError err);
    void onNetworkReplyFinished();
    void dataReady();
    void onProgress(qint64 received, qint64 total);
    void onStalled();
    void onSslErrors(const QList<QSslError>& errors);

private:
    // A failure found here (write, size): remembered, then the transfer is aborted.
    void failLocally(const QString& message);
    // The attempt's one failure report: the hook, then error().
    void reportFailure(const QString& message);
    // Empty, or why a reply that ended without an error brought less than its head said.
    QString endedEarly(const QNetworkReply* reply) const;
    void connectReply();

    QString m_lastError;
    QUrl m_url;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stallTimer;
    qint64 m_maxSize = -1;
    qint64 m_written = 0;
    // The current attempt's own failure message (it replaces the cancellation text).
    QString m_localFailure;
    bool m_errorReported = false;
    // Counts the attempts: a handler that starts a new one (or deletes the downloader)
    // ends the old one's signals.
    quint64 m_attempt = 0;
};

// Keeps the body in memory (up to kDefaultMaxSize bytes unless set otherwise). Readers
// take buffer()->data() after downloaded().
class FileDownloader : public AbstractDownloader
{
    Q_OBJECT

public:
    static constexpr qint64 kDefaultMaxSize = 16 * 1024 * 1024;

    explicit FileDownloader(const QUrl& url, QObject* parent = nullptr);
    ~FileDownloader() override;

    QBuffer* buffer() const { return m_buffer; }
    QByteArray data() const { return m_buffer->data(); }

protected:
    QIODevice* getDevice() override;
    QString getDeviceOpenFailedMsg() const override;
    void networkError() override {}
    bool networkReplyFinishedSuccess() override { return true; }

private:
    QBuffer* m_buffer;
};

// Writes the body to a temporary file beside the target, named after it with this
// writer's process and number and ".zkdownload" (see StagingFile), and, once the whole
// body arrived and was flushed (and, when set, its SHA-1 matched), moves it over the
// target in one step. A failed, stalled, cut or mismatching transfer deletes the
// temporary file and leaves the target as it was; readers of the target never see a
// partly written file, also when two copies of the program download it at once. The
// temporary file is created new for each attempt: what lies under its name (a link) is
// left alone and another name taken; what a killed download left is removed.
// A file that cannot be created or written is reported by the target's name and the
// reason (a full or read-only disk, or the system's text), never by the temporary name.
class SaveFileDownloader : public AbstractDownloader
{
    Q_OBJECT

public:
    static constexpr const char* kSuffix = ".zkdownload";

    SaveFileDownloader(const QUrl& url, const QString& targetPath, QObject* parent = nullptr);
    ~SaveFileDownloader() override;

    QString targetPath() const { return m_targetPath; }
    QString temporaryPath() const;
    // The temporary file this downloader made and has neither put in place nor removed
    // (its removal fails once the folder's volume is gone); empty when there is none.
    QString createdPath() const { return m_created; }
    // The digest (hexadecimal, any case) the body must have before it replaces the
    // target; empty: not checked.
    void setExpectedSha1(const QString& hex) { m_expectedSha1 = hex; }
    // True when the last attempt failed only because the digest did not match.
    bool hashMismatch() const { return m_hashMismatch; }
    // Why the last attempt could not create or write the file (see WriteFailure); empty
    // when it failed for another reason or succeeded.
    QString writeFailure() const { return m_writeFailure; }

protected:
    QIODevice* getDevice() override;
    QString getDeviceOpenFailedMsg() const override;
    void networkError() override;
    bool networkReplyFinishedSuccess() override;
    void attemptStarting() override;
    bool openDevice() override;
    bool storeBytes(const QByteArray& bytes, QString* failure) override;

private:
    void removeTemporary();
    QString writeFailedMsg() const;

    CheckedFile* m_file;
    QString m_targetPath;
    // Only the temporary file this downloader made is ever removed.
    StagingFile m_staging;
    QString m_created;
    QString m_expectedSha1;
    bool m_hashMismatch = false;
    QString m_writeFailure;
};

#endif // DOWNLOADER_H
