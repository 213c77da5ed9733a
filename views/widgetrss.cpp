/*
 * Fetches the news feed and then its pictures, strictly one download at a time through the single
 * reply held in m_reply. The constructor schedules fetch(), which calls get(); metaDataChanged()
 * follows approved redirects by hand and refuses oversize bodies early, and readyRead() takes each
 * finished body. The first good body is parsed as the feed, which sets m_feedDone and so switches
 * sizeLimit() to the picture limit; every later body is registered as a picture and
 * loadHttpImages() starts the next one. Each handler ignores any sender but m_reply, and
 * dropReply() is the only place a reply is let go.
 */
#include "widgetrss.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QTimer>

#include "config.h"
#include "rssfeedparser.h"
#include "simplewebviewer.h"
#include "viewslog.h"
#include "weburl.h"

namespace {

// Registered under "format.css" in the constructor, so the page's style sheet comes from the
// document's own resources and is never fetched.
const char kStyleSheet[] = ".article { padding-top:10px; padding-right:10px; padding-bottom: 5px; padding-left: 10px;  } "
                           "a {color: #fa0103; }h1 {font-size:16px;color:#eeeeee}.odd {background-color:#eeeeee}";

// The news page shows only what the window registered in its document: the style sheet
// and the pictures it downloaded. Nothing else is fetched or read, whatever the page names.
class RssBrowser : public SimpleWebViewer
{
public:
    using SimpleWebViewer::SimpleWebViewer;

    // Resources added with addResource are found in the document before it asks here, so only
    // unregistered names end up as this empty text.
    QVariant loadResource(int, const QUrl&) override
    {
        // Not null: a null resource would make the document read a local file.
        return QVariant(QString::fromLatin1("", 0));
    }
};

} // namespace

WidgetRSS::WidgetRSS(QWidget* parent)
    : KadrelWidget<QWidget>(parent)
{
    // Redirects are never followed by the manager; metaDataChanged() follows them only after
    // redirectTarget() approves them and within kMaxRedirects.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    auto* layout = new QHBoxLayout(this);
    m_browser = new RssBrowser(this);
    // The browser must not navigate by itself; clicks go to itemActivated() instead.
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser);
    setMinimumSize(350, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QTextDocument* document = m_browser->document();
    document->addResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("format.css")),
                          QString::fromLatin1(kStyleSheet));
    document->setHtml(RssFeedParser::placeholderHtml());

    // Links are the window's to open: only web addresses reach the desktop.
    disconnect(m_browser, &QTextBrowser::anchorClicked, m_browser, nullptr);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &WidgetRSS::itemActivated);

    // With this as context, no fetch runs if the window is destroyed within the delay.
    QTimer::singleShot(kFetchDelayMs, this, &WidgetRSS::fetch);
}

WidgetRSS::~WidgetRSS()
{
    // Disconnecting first keeps a reply still in flight from calling back into the destroyed
    // window.
    dropReply();
}

ErrorCode WidgetRSS::load(Vector<JsonKeyValue*>*)
{
    return ERR_OK;
}

ErrorCode WidgetRSS::save(Json*, bool)
{
    return ERR_OK;
}

void WidgetRSS::connectManager(WidgetManager*) {}

QUrl WidgetRSS::feedUrl()
{
    // A translation without "%1" is taken as the full address and the server is not read;
    // otherwise a server S gives "S/en/rss/".
    const QString text = tr("%1/en/rss/");
    if (!text.contains(QLatin1String("%1")))
        return QUrl(text);
    const QString server = Config::getInstance()->updateServer;
    return server.isEmpty() ? QUrl() : QUrl(text.arg(server));
}

QUrl WidgetRSS::redirectTarget(const QUrl& from, const QString& location)
{
    // A relative Location such as "/feed" keeps the scheme and host of the address that
    // redirected.
    const QUrl target = from.resolved(QUrl(location));
    if (!WebUrl::isWebAddress(target))
        return QUrl();
    // Only a step down from https is refused; http to https is allowed.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QUrl();
    return target;
}

void WidgetRSS::fetch()
{
    m_feedBase = feedUrl();
    // A build without an update server has no news feed either.
    if (m_feedBase.isEmpty())
        return;
    get(m_feedBase);
}

void WidgetRSS::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    // Cleared before abort() so any signal the abort emits finds sender() != m_reply and is
    // ignored.
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // A reply that reported its error is ending already; aborting it again would report
    // twice.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    // Not deleted at once: this can run inside one of the reply's own signals, such as the
    // downloadProgress handler.
    reply->deleteLater();
}

void WidgetRSS::refuse(const char* why)
{
    qCWarning(lcViews) << "error retrieving RSS feed:" << why << m_requested.toString();
    dropReply();
}

void WidgetRSS::get(const QUrl& url, bool redirect)
{
    // Redirect hops keep m_requested and the count, so a picture is registered under the address
    // the page names and the limit spans the whole chain.
    if (!redirect) {
        m_requested = url;
        m_redirects = 0;
    }
    dropReply();
    // A refused address ends the work here: nothing calls loadHttpImages() again, so later
    // pictures are not fetched.
    if (!WebUrl::isWebScheme(url.scheme())) {
        refuse("not a web address");
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &WidgetRSS::readyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &WidgetRSS::metaDataChanged);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &WidgetRSS::error);
    // Cut a body off as soon as it grows beyond its limit.
    QNetworkReply* reply = m_reply;
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        // sizeLimit() is read on each signal: 1 MiB while the feed loads, 2 MiB per picture after
        // it.
        if (reply == m_reply && received > sizeLimit())
            refuse("too large");
    });
}

void WidgetRSS::metaDataChanged()
{
    if (!m_reply || sender() != m_reply)
        return;
    const QVariant target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        // Counts hops since the first request: with kMaxRedirects 5 the sixth redirect is refused.
        if (m_redirects >= kMaxRedirects) {
            refuse("too many redirects");
            return;
        }
        // Resolved against the hop that redirected, so chained relative redirects stay correct.
        const QUrl next = redirectTarget(m_reply->url(), target.toUrl().toString(QUrl::FullyEncoded));
        if (!next.isValid()) {
            refuse("redirect refused");
            return;
        }
        ++m_redirects;
        get(next, true);
        return;
    }
    // A declared length refuses the body before it downloads; without the header downloadProgress
    // and readyRead() enforce the limit.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > sizeLimit())
        refuse("too large");
}

void WidgetRSS::readyRead()
{
    if (!m_reply || sender() != m_reply)
        return;
    // Status is 0 when no HTTP status is known, so only 2xx bodies are used.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        // A page that failed ends here; so does the chain of pictures.
        dropReply();
        return;
    }
    // One byte past the limit tells an exact-limit body from a larger one: a 1048577-byte feed is
    // refused, a 1048576-byte one is kept.
    const QByteArray bytes = m_reply->read(sizeLimit() + 1);
    if (bytes.size() > sizeLimit()) {
        refuse("too large");
        return;
    }
    // Dropped before parsing so the next get() can start, and m_feedDone is set first so pictures
    // get the picture limit.
    dropReply();
    if (!m_feedDone) {
        m_feedDone = true;
        parseXml(bytes);
    } else {
        addPicture(bytes);
        loadHttpImages();
    }
}

void WidgetRSS::error(QNetworkReply::NetworkError code)
{
    if (!m_reply || sender() != m_reply)
        return;
    qCWarning(lcViews) << "error retrieving RSS feed" << code;
    dropReply();
}

void WidgetRSS::parseXml(const QByteArray& feed)
{
    QString warning;
    const QVector<RssItem> items = RssFeedParser::parse(feed, &warning);
    if (!warning.isEmpty())
        qCWarning(lcViews).noquote() << warning;
    // At most one picture per item, in item order.
    m_pictureUrls.clear();
    for (const RssItem& item : items) {
        const QUrl picture = RssFeedParser::pictureUrl(item, m_feedBase);
        if (!picture.isEmpty())
            m_pictureUrls << picture.toString(QUrl::FullyEncoded);
    }
    m_itemCount = items.size();
    m_browser->document()->setHtml(RssFeedParser::pageHtml(items, m_feedBase));
    loadHttpImages();
}

void WidgetRSS::loadHttpImages()
{
    // Empty entries are skipped; one download starts, and the next picture waits until readyRead()
    // finishes it.
    while (!m_pictureUrls.isEmpty()) {
        const QString next = m_pictureUrls.takeFirst();
        if (next.isEmpty())
            continue;
        qCDebug(lcViews).noquote() << QStringLiteral("Loading Image: %1").arg(next);
        get(QUrl(next, QUrl::StrictMode));
        return;
    }
}

void WidgetRSS::addPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size first: a small file may claim a huge picture.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        qCWarning(lcViews) << "RSS picture refused:" << m_requested.toString() << size;
        return;
    }
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Fits inside 80 × 60 keeping the ratio: 400 × 300 becomes 80 × 60, 400 × 100 becomes 80 × 20.
    const QImage scaled = image.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Under the address the page names, also when the picture came through a redirect.
    m_browser->document()->addResource(QTextDocument::ImageResource, m_requested, scaled);
    m_registered << m_requested;
    m_browser->reload();
}

void WidgetRSS::itemActivated(QUrl url)
{
    // Only addresses with a scheme WebUrl::isWebScheme() accepts and a host go to the desktop; any
    // other link does nothing.
    if (WebUrl::isWebScheme(url.scheme()) && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}
