#include "simplewebviewer.h"

#include "weburl.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QThread>
#include <QTimer>

namespace {

const char kUrlProperty[] = "kadrelResourceUrl";

bool isPageType(int type)
{
    return type == QTextDocument::UnknownResource || type == QTextDocument::HtmlResource;
}

// A resource that is not null yet empty: the text document reads a local file in place
// of a null resource, which a page must never make it do.
QVariant emptyResource()
{
    return QVariant(QString::fromLatin1("", 0));
}

// Decodes an image within the pixel limit: a pixmap on the GUI thread, an image on any
// other; an invalid value when the bytes are no image or too large a one.
QVariant decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > SimpleWebViewer::kMaxImagePixels)
        return QVariant();
    const QImage image = reader.read();
    if (image.isNull())
        return QVariant();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        return QPixmap::fromImage(image);
    return image;
}

// Bytes of a "data:" address ([media type][;base64],payload); false when malformed.
bool decodeDataUrl(const QUrl& url, QByteArray* out)
{
    const QByteArray encoded = url.toEncoded();
    const int colon = encoded.indexOf(':');
    const int comma = encoded.indexOf(',', colon + 1);
    if (colon < 0 || comma < 0)
        return false;
    const QByteArray header = encoded.mid(colon + 1, comma - colon - 1);
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    if (header.toLower().endsWith(";base64")) {
        const auto result = QByteArray::fromBase64Encoding(payload);
        if (!result)
            return false;
        *out = *result;
    } else {
        *out = payload;
    }
    return true;
}

qint64 costOf(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    case QMetaType::QString:
        return value.toString().size() * qint64(sizeof(QChar));
    case QMetaType::QPixmap: {
        const QPixmap pixmap = value.value<QPixmap>();
        return qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth() / 8);
    }
    case QMetaType::QImage:
        return value.value<QImage>().sizeInBytes();
    default:
        return 0;
    }
}

} // namespace

// Draws the images of the viewer's document from its resources only. The text
// document's own image handler falls back to reading an image's name as a local file
// when the resource is missing; this one leaves a missing image out.
class RemoteImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        QSizeF size(hasWidth ? image.width() : 0, hasHeight ? image.height() : 0);
        if (hasWidth && hasHeight)
            return size;
        const QPixmap pixmap = pixmapFor(doc, image);
        if (pixmap.isNull())
            return size;
        const qreal width = pixmap.width() / pixmap.devicePixelRatio();
        const qreal height = pixmap.height() / pixmap.devicePixelRatio();
        if (!hasWidth && !hasHeight)
            return QSizeF(width, height);
        if (!hasWidth)
            size.setWidth(height > 0 ? size.height() * width / height : 0);
        else
            size.setHeight(width > 0 ? size.width() * height / width : 0);
        return size;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                    const QTextFormat& format) override
    {
        const QPixmap pixmap = pixmapFor(doc, format.toImageFormat());
        if (!pixmap.isNull())
            painter->drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    }

private:
    static QPixmap pixmapFor(QTextDocument* doc, const QTextImageFormat& format)
    {
        if (!doc || format.name().isEmpty())
            return QPixmap();
        const QVariant value = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (value.userType() == QMetaType::QPixmap)
            return value.value<QPixmap>();
        if (value.userType() == QMetaType::QImage)
            return QPixmap::fromImage(value.value<QImage>());
        return QPixmap();
    }
};

SimpleWebViewer::SimpleWebViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(&m_network, &QNetworkAccessManager::finished, this, &SimpleWebViewer::onReplyFinished);

    // Links go to the desktop's browser, and only web links; the viewer never follows one.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SimpleWebViewer::onAnchorClicked);

    m_imageHandler = new RemoteImageHandler(this);
    installImageHandler();
    connect(document(), &QTextDocument::documentLayoutChanged, this, &SimpleWebViewer::installImageHandler);
}

SimpleWebViewer::~SimpleWebViewer()
{
    // The replies belong to the network manager; nothing of theirs may call back now.
    disconnect(&m_network, nullptr, this, nullptr);
    dropReplies(true);
}

void SimpleWebViewer::installImageHandler()
{
    if (QAbstractTextDocumentLayout* layout = document()->documentLayout())
        layout->registerHandler(QTextFormat::ImageObject, m_imageHandler);
}

void SimpleWebViewer::setSource(const QUrl& url)
{
    const QUrl current = source().adjusted(QUrl::RemoveFragment);
    if (url.adjusted(QUrl::RemoveFragment) != current) {
        abort();
        clear();
    } else if (!url.isEmpty() && m_cache.isEmpty()) {
        // The same page after a clear(): fetch it again.
        QTextBrowser::reload();
        return;
    }
    QTextBrowser::setSource(url, QTextDocument::HtmlResource);
}

QVariant SimpleWebViewer::loadResource(int type, const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data")) {
        QByteArray bytes;
        bool ok = false;
        if (scheme == QLatin1String("data")) {
            ok = decodeDataUrl(url, &bytes);
        } else {
            QFile file(QLatin1Char(':') + url.path());
            if (file.open(QIODevice::ReadOnly) && file.size() <= m_maxResourceSize) {
                bytes = file.readAll();
                ok = true;
            }
        }
        if (!ok || bytes.size() > m_maxResourceSize)
            return emptyResource();
        if (type == QTextDocument::ImageResource) {
            const QVariant image = decodeImage(bytes);
            return image.isValid() ? image : emptyResource();
        }
        return bytes;
    }
    if (!WebUrl::isWebScheme(scheme))
        return emptyResource();

    const QUrl key = url.adjusted(QUrl::RemoveFragment);
    if (isPageType(type))
        m_pageUrl = key;
    if (!m_cache.contains(key))
        downloadResource(key);
    QVariant value = m_cache.value(key);

    if (type == QTextDocument::ImageResource && value.userType() == QMetaType::QByteArray) {
        // Decoded once; bytes that are no image stay as they came and are not shown.
        const QVariant image = decodeImage(value.toByteArray());
        if (image.isValid()) {
            storeInCache(key, image);
            return image;
        }
        return QVariant();
    }
    if (isPageType(type) && !value.isValid()) {
        return messagePage(QCoreApplication::translate("QTextBrowser", "Loading..."));
    }
    return value;
}

void SimpleWebViewer::downloadResource(const QUrl& url)
{
    if (m_replies.size() >= kMaxRequests)
        return; // asked for again at the next rendering
    m_cache.insert(url, QVariant());

    QNetworkReply* reply = m_network.get(QNetworkRequest(url));
    reply->setProperty(kUrlProperty, url);
    m_replies.insert(reply);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, timer]() {
        timer->deleteLater();
        reply->abort();
    });
    timer->start(m_timeoutMs);

    // Nothing larger than the limit is kept: cut it off as soon as it shows.
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
        if (received > m_maxResourceSize || total > m_maxResourceSize)
            reply->abort();
    });
}

void SimpleWebViewer::onReplyFinished(QNetworkReply* reply)
{
    if (!m_replies.remove(reply)) {
        reply->deleteLater();
        return;
    }
    const QUrl url = reply->property(kUrlProperty).toUrl();
    bool stored = false;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->read(m_maxResourceSize + 1);
        stored = body.size() <= m_maxResourceSize && storeInCache(url, body);
    }
    if (!stored && url == m_pageUrl) {
        storeInCache(url, messagePage(QCoreApplication::translate("QTextBrowser", "Connection error.")));
    }
    // A failed image keeps its mark and is not asked for again until clear().

    if (m_replies.isEmpty())
        reload();
    reply->deleteLater();
}

bool SimpleWebViewer::storeInCache(const QUrl& url, const QVariant& value)
{
    const qint64 oldCost = costOf(m_cache.value(url));
    const qint64 newCost = costOf(value);
    if (m_cacheSize - oldCost + newCost > kMaxCacheSize)
        return false;
    m_cacheSize += newCost - oldCost;
    m_cache.insert(url, value);
    return true;
}

void SimpleWebViewer::reload()
{
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    if (source().isEmpty()) {
        // HTML set directly: its images are asked for again as it is laid out anew.
        document()->markContentsDirty(0, document()->characterCount());
    } else {
        QTextBrowser::reload();
    }
    // Lay out now, so that the scroll bars have their full range again.
    document()->documentLayout()->documentSize();
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

void SimpleWebViewer::dropReplies(bool abortThem)
{
    const QSet<QNetworkReply*> replies = m_replies;
    m_replies.clear();
    for (QNetworkReply* reply : replies) {
        // An aborted download is no failure: its address may be asked for again.
        const QUrl url = reply->property(kUrlProperty).toUrl();
        const auto it = m_cache.constFind(url);
        if (it != m_cache.constEnd() && !it->isValid())
            m_cache.remove(url);
        if (abortThem)
            reply->abort();
    }
}

void SimpleWebViewer::abort()
{
    dropReplies(true);
}

void SimpleWebViewer::clear()
{
    // The downloads are dropped and aborted too: their answers would be discarded anyway,
    // and they would count against the limit of requests at a time.
    dropReplies(true);
    m_cache.clear();
    m_cacheSize = 0;
    m_pageUrl = QUrl();
    QTextBrowser::clear();
}

void SimpleWebViewer::onAnchorClicked(const QUrl& url)
{
    const QUrl page = source().adjusted(QUrl::RemoveFragment);
    const QUrl target = url.adjusted(QUrl::RemoveFragment);
    if (url.hasFragment() && (target.isEmpty() || target == page)) {
        scrollToAnchor(url.fragment());
        return;
    }
    if (WebUrl::isWebScheme(url.scheme()))
        QDesktopServices::openUrl(url);
}

QString SimpleWebViewer::messagePage(const QString& text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h1>%1</h1>"
                          "</body></html>")
        .arg(text.toHtmlEscaped());
}

#include "simplewebviewer.moc"
