#ifndef SIMPLEWEBVIEWER_H
#define SIMPLEWEBVIEWER_H

#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class QNetworkReply;
class RemoteImageHandler;

// A rich-text browser for HTML pages and images on web servers, without a web engine.
// It downloads the page and the images and style sheets the page refers to by itself (at
// most five at a time, each within a time limit), keeps them in memory for its lifetime,
// shows "Loading..." while the page is on its way and "Connection error." when it cannot
// be fetched, and renders the page again once its downloads are done. Either call
// setSource with the page's address or set HTML whose images have remote addresses.
//
// Resources come only over http, https, qrc and data: a page never makes the viewer read
// local files. Links open in the desktop's browser, and only http and https links.
class SimpleWebViewer : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr int kMaxRequests = 5;
    static constexpr int kDefaultTimeoutMs = 5000;
    // A download larger than this is cut off and counts as failed.
    static constexpr qint64 kDefaultMaxResourceSize = 8 * 1024 * 1024;
    // Everything kept in the cache together, decoded images counted by their pixels.
    static constexpr qint64 kMaxCacheSize = 64 * 1024 * 1024;
    // Images with more pixels than this are not decoded.
    static constexpr qint64 kMaxImagePixels = 4096 * 4096;

    explicit SimpleWebViewer(QWidget* parent = nullptr);
    ~SimpleWebViewer() override;

    // A new address aborts the downloads and empties the cache first; the same address
    // keeps them.
    void setSource(const QUrl& url) override;
    QVariant loadResource(int type, const QUrl& url) override;
    // Renders again from the cache, keeping the scroll positions. HTML that was set
    // directly is laid out again.
    void reload() override;

    // Aborts every download in flight; their addresses may be asked for again.
    void abort();

    // Time limit of each download (5000 ms unless set).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void setMaxResourceSize(qint64 bytes) { m_maxResourceSize = bytes; }
    qint64 maxResourceSize() const { return m_maxResourceSize; }

    int requestsInFlight() const { return m_replies.size(); }
    QNetworkAccessManager* networkManager() { return &m_network; }

public slots:
    // Empties the document and the cache; downloads in flight are dropped and their
    // answers discarded.
    void clear();

private slots:
    void onReplyFinished(QNetworkReply* reply);
    void onAnchorClicked(const QUrl& url);
    void installImageHandler();

private:
    void downloadResource(const QUrl& url);
    // False (nothing stored) when the cache would grow beyond its limit.
    bool storeInCache(const QUrl& url, const QVariant& value);
    void dropReplies(bool abortThem);
    // The page shown in place of one that is loading or could not be fetched.
    static QString messagePage(const QString& text);

    QSet<QNetworkReply*> m_replies;
    QNetworkAccessManager m_network;
    QHash<QUrl, QVariant> m_cache;
    qint64 m_cacheSize = 0;
    QUrl m_pageUrl;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxResourceSize = kDefaultMaxResourceSize;
    RemoteImageHandler* m_imageHandler = nullptr;
};

#endif // SIMPLEWEBVIEWER_H
