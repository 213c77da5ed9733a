/*
 * Fetches static map images for a provider and map type, serving them first from a cache folder
 * keyed by tile position, zoom, provider and type, otherwise over the network. loadMapImage
 * records the request as m_request and tries the cache file; if it is missing or undecodable, it
 * calls loadHttpFile. finishReply checks the answer and, if it still matches the current provider
 * and type, keeps the bytes, caches them and emits imageLoaded; every failure emits
 * connectionError. At most one reply is current: a new load or the destructor abandons the
 * previous one. The network manager is Config's shared one when present, otherwise one parented to
 * this object.
 */
#include "gpsmaps.h"

#include "config.h"
#include "filereplacer.h"
#include "mapservicesettings.h"
#include "mapslog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// These names appear in each cache file name, so renaming one strands that provider's cached
// files.
const char* const kProviderNames[GPSMaps::kProviderCount] = {"Google", "Microsoft"};

// Indexed by provider and type slot; an empty string marks an unused slot that setFormat and
// getSupportedFormats skip. The raw names go into URLs and cache names, and only
// getSupportedFormats translates them.
const char* const kProviderTypes[GPSMaps::kProviderCount][GPSMaps::kTypeSlots] = {
    {QT_TRANSLATE_NOOP("GPSMaps", "roadmap"), QT_TRANSLATE_NOOP("GPSMaps", "satellite"),
     QT_TRANSLATE_NOOP("GPSMaps", "terrain"), QT_TRANSLATE_NOOP("GPSMaps", "hybrid")},
    {QT_TRANSLATE_NOOP("GPSMaps", "Road"), QT_TRANSLATE_NOOP("GPSMaps", "AerialWithLabels"), "", ""},
};

// In each template, %1 is the type name, %2,%3 are latitude and longitude with six decimals, %4 is
// the zoom, %5 and %6 are width and height, and %7 is the key. getMapUrl appends the result to the
// provider's endpoint.
const char* const kProviderPaths[GPSMaps::kProviderCount] = {
    "/maps/api/staticmap?maptype=%1&center=%2,%3&zoom=%4&size=%5x%6&key=%7&format=png8",
    "/REST/v1/Imagery/Map/%1/%2,%3/%4?mapSize=%5,%6&key=%7",
};

bool decodesAsImage(const QByteArray& bytes)
{
    return !bytes.isEmpty() && !QImage::fromData(bytes).isNull();
}

} // namespace

GPSMaps::GPSMaps(provider p, QObject* parent)
    : QObject(parent)
{
    setFormat(p, 0);
    m_network = Config::getInstance()->networkManager();
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_ownNetwork = true;
    }
}

GPSMaps::~GPSMaps()
{
    abandonReply();
}

QString GPSMaps::typeName(int provider, int type)
{
    if (provider < 0 || provider >= kProviderCount || type < 0 || type >= kTypeSlots)
        return QString();
    return QString::fromLatin1(kProviderTypes[provider][type]);
}

void GPSMaps::setFormat(int provider, int type)
{
    // An out-of-range provider falls back to 0, and so does a type whose slot is out of range or
    // empty; e.g. provider 1 with type 2 hits an empty slot and becomes type 0.
    m_provider = (provider >= 0 && provider < kProviderCount) ? provider : 0;
    m_type = typeName(m_provider, type).isEmpty() ? 0 : type;
    // The held image belonged to the previous format.
    m_image.clear();
}

void GPSMaps::getProviderFormatIdx(provider* p, int* type) const
{
    if (p)
        *p = provider(m_provider);
    if (type)
        *type = m_type;
}

QString GPSMaps::getFormat() const
{
    return typeName(m_provider, m_type);
}

QStringList GPSMaps::getSupportedProviders() const
{
    QStringList names;
    for (const char* name : kProviderNames)
        names << QString::fromLatin1(name);
    return names;
}

QStringList GPSMaps::getSupportedFormats(int provider) const
{
    // A negative provider means the current one.
    if (provider < 0)
        provider = m_provider;
    QStringList formats;
    if (provider >= kProviderCount)
        return formats;
    for (int type = 0; type < kTypeSlots; ++type)
        if (*kProviderTypes[provider][type])
            formats << tr(kProviderTypes[provider][type]);
    return formats;
}

bool GPSMaps::hasService() const
{
    return MapServiceSettings::isUsable(m_provider);
}

QString GPSMaps::getMapUrl(int width, int height, const GPSPoint& centre, int zoom) const
{
    return MapServiceSettings::endpoint(m_provider)
           + QString::fromLatin1(kProviderPaths[m_provider])
                 .arg(getFormat())
                 .arg(centre.latitude, 0, 'f', 6)
                 .arg(centre.longitude, 0, 'f', 6)
                 .arg(zoom)
                 .arg(width)
                 .arg(height)
                 .arg(MapServiceSettings::key(m_provider));
}

QString GPSMaps::urlForLog(const QString& url)
{
    // Dropping the query keeps the key out of every logged address.
    return QUrl(url, QUrl::TolerantMode).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

// Returns true only for a cache hit or a reply that had already finished when loadHttpFile
// returned. Otherwise the answer comes later through imageLoaded or connectionError.
bool GPSMaps::loadMapImage(int width, int height, const GPSPoint& centre, int zoom, int x, int y)
{
    // A caller that does not wait for the last answer gives it up.
    abandonReply();
    m_width = width;
    m_height = height;
    m_centre = centre;
    m_zoom = zoom;
    m_x = x;
    m_y = y;
    m_image.clear();
    // finishReply compares against this snapshot and saves under its tile, since setFormat or
    // another load may run before the answer arrives.
    m_request = Request{m_provider, m_type, zoom, x, y};

    const QString cacheName = cacheFileName(x, y, zoom);
    QFile cached(cacheName);
    if (cached.exists()) {
        const QByteArray bytes = loadFile(cached);
        cached.close();
        if (decodesAsImage(bytes)) {
            m_image = bytes;
            emit imageLoaded();
            return !m_image.isEmpty();
        }
        // A damaged cache file is fetched again.
        qCDebug(lcMaps) << "Dropping unreadable cached image" << cacheName;
        QFile::remove(cacheName);
    }
    if (!hasService()) {
        qCDebug(lcMaps) << "No address or key for map service" << m_provider;
        emit connectionError();
        return false;
    }
    loadHttpFile(getMapUrl(width, height, centre, zoom));
    return !m_image.isEmpty();
}

void GPSMaps::loadHttpFile(const QString& url)
{
    qCDebug(lcMaps).noquote() << QStringLiteral("Loading path: %1 \nPosition:").arg(urlForLog(url)) << QPoint(m_x, m_y);
    m_image.clear();
    // A reply can already be finished when get returns; it is then handled at once instead of
    // waiting for its signal.
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(url, QUrl::TolerantMode)));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &GPSMaps::netManagerFinished);
    if (reply->isFinished())
        finishReply(reply);
}

void GPSMaps::netManagerFinished()
{
    if (auto* reply = qobject_cast<QNetworkReply*>(sender()))
        finishReply(reply);
}

void GPSMaps::finishReply(QNetworkReply* reply)
{
    // Handled once only: the already-finished case may also deliver finished() later.
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    // A reply that is no longer the current one is only deleted, and its content is ignored.
    if (reply != m_reply)
        return;
    m_reply = nullptr;

    const QString where = urlForLog(reply->url().toString());
    if (reply->error() != QNetworkReply::NoError) {
        // The error text quotes the whole address, key included.
        QString reason = reply->errorString();
        // Both the plain and the encoded form of the address are masked, then any remaining
        // occurrence of the key.
        reason.replace(reply->url().toString(), where);
        reason.replace(reply->url().toString(QUrl::FullyEncoded), where);
        const QString key = MapServiceSettings::key(m_request.provider);
        if (!key.isEmpty())
            reason.replace(key, QStringLiteral("..."));
        qCDebug(lcMaps) << "Error in" << where << ":" << reason;
        emit connectionError();
        return;
    }
    // Redirects are not followed; they count as a failure.
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        qCDebug(lcMaps) << "must go to:" << urlForLog(target.toUrl().toString());
        emit connectionError();
        return;
    }
    const QByteArray bytes = reply->readAll();
    reply->close();
    // The user switched provider or type while the request was out, so the image no longer fits
    // the shown map.
    if (m_request.provider != m_provider || m_request.type != m_type) {
        qCDebug(lcMaps) << "Dropping an image of a map type no longer shown" << QPoint(m_request.x, m_request.y);
        emit connectionError();
        return;
    }
    if (!decodesAsImage(bytes)) {
        qCDebug(lcMaps) << "Answer from" << where << "is no image," << bytes.size() << "bytes";
        emit connectionError();
        return;
    }
    m_image = bytes;
    // Position and zoom follow the request that answered, not whatever was set since.
    m_x = m_request.x;
    m_y = m_request.y;
    m_zoom = m_request.zoom;
    // A failed cache write is only logged inside and does not stop imageLoaded.
    saveImageCache(m_request.x, m_request.y);
    emit imageLoaded();
}

void GPSMaps::abandonReply()
{
    // m_reply is cleared and the reply disconnected before abort, so the finished signal that
    // abort can raise never reaches finishReply.
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

QByteArray GPSMaps::loadFile(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QPixmap GPSMaps::getImage() const
{
    QPixmap pixmap;
    if (!m_image.isEmpty())
        pixmap.loadFromData(m_image);
    return pixmap;
}

bool GPSMaps::saveImage(const QString& path) const
{
    if (m_image.isEmpty())
        return false;
    FileReplacer out(path);
    // Success needs the open, a complete write of every byte and the commit; any failure is logged
    // and returns false.
    if (!out.open() || out.write(m_image) != m_image.size() || !out.commit()) {
        qCDebug(lcMaps) << "Cannot write the map image" << path << out.errorString();
        return false;
    }
    return true;
}

bool GPSMaps::saveImageCache(int x, int y) const
{
    if (m_image.isEmpty())
        return false;
    if (!QDir().mkpath(cacheFolder())) {
        qCDebug(lcMaps) << tr("Error saving maps cache");
        return false;
    }
    // The name uses the requested zoom with the current provider and type, which finishReply has
    // just checked against the request.
    return saveImage(cacheFileName(x, y, m_request.zoom));
}

QString GPSMaps::cacheFileName(int x, int y, int zoom) const
{
    // arg fills the lowest placeholder first, so the name reads folder/provider-type-x-y-zoom.png;
    // e.g. x 3, y -1, zoom 12, type roadmap gives "<provider>-roadmap-3--1-12.png".
    return QStringLiteral("%6/%4-%5-%1-%2-%3.png")
        .arg(x)
        .arg(y)
        .arg(zoom)
        .arg(QString::fromLatin1(kProviderNames[m_provider]))
        .arg(getFormat())
        .arg(cacheFolder());
}

QString GPSMaps::cacheFolder()
{
    return Config::configLocation() + QDir::separator() + QStringLiteral("maps");
}

void GPSMaps::clearImageCache()
{
    const QDir folder(cacheFolder());
    if (!folder.exists())
        return;
    // Removes only plain and hidden files directly in the folder; subfolders and the folder itself
    // stay.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : files)
        QFile::remove(folder.filePath(name));
}
