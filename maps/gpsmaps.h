#ifndef GPSMAPS_H
#define GPSMAPS_H

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "mapsprojection.h"

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The map image client of one map window: builds the request for one square image of a
// static-map service, answers from the disk cache when it can, else sends one GET through
// the shared network access manager, caches what decodes as an image and announces it.
//
// One request at a time: every request started by loadMapImage ends with exactly one
// imageLoaded or connectionError (also a redirect, an empty body or a body that is no
// image). A request keeps its own provider, type, zoom and grid position; its answer is
// dropped (connectionError) when the provider or type changed meanwhile, so an image is
// never cached under another name. GUI thread only.
class GPSMaps : public QObject
{
    Q_OBJECT

public:
    enum provider { Provider0 = 0, Provider1 = 1 };
    static constexpr int kProviderCount = 2;
    static constexpr int kTypeSlots = 4;

    GPSMaps(provider p, QObject* parent = nullptr);
    ~GPSMaps() override;

    // Out-of-range provider falls back to 0, a type that is no map type of it to 0.
    void setFormat(int provider, int type);
    void getProviderFormatIdx(provider* p, int* type) const;
    int providerIndex() const { return m_provider; }
    int typeIndex() const { return m_type; }
    QString getFormat() const;
    QStringList getSupportedProviders() const;
    // The map types of a provider (the current one when negative), translated.
    QStringList getSupportedFormats(int provider) const;
    // The type text (not translated) of a slot; empty when the slot holds none.
    static QString typeName(int provider, int type);

    // The request URL; holds the key: never log or show it (see urlForLog).
    QString getMapUrl(int width, int height, const GPSPoint& centre, int zoom) const;
    static QString urlForLog(const QString& url);

    // Starts one image; true when the image bytes are present on return (cache hit).
    bool loadMapImage(int width, int height, const GPSPoint& centre, int zoom, int x, int y);
    // A request is waiting for its answer.
    bool isBusy() const { return !m_reply.isNull(); }
    // The current provider can be asked at all (endpoint and key set).
    bool hasService() const;

    static QByteArray loadFile(QFile& file);
    QPixmap getImage() const;
    const QByteArray& imageBytes() const { return m_image; }
    void clearImage() { m_image.clear(); }
    // The request the image bytes belong to.
    int requestX() const { return m_x; }
    int requestY() const { return m_y; }
    int requestZoom() const { return m_zoom; }

    // Writes the image bytes through a replace-file; false without bytes or on failure.
    bool saveImage(const QString& path) const;
    bool saveImageCache(int x, int y) const;
    QString cacheFileName(int x, int y, int zoom) const;
    static QString cacheFolder();
    static void clearImageCache();

signals:
    void imageLoaded();
    void connectionError();

private slots:
    void netManagerFinished();

private:
    struct Request
    {
        int provider = 0;
        int type = 0;
        int zoom = 0;
        int x = 0;
        int y = 0;
    };

    void loadHttpFile(const QString& url);
    void finishReply(QNetworkReply* reply);
    void abandonReply();

    int m_provider = 0;
    int m_type = 0;
    int m_width = 0;
    int m_height = 0;
    GPSPoint m_centre;
    int m_zoom = 0;
    int m_x = 0;
    int m_y = 0;
    QByteArray m_image;
    Request m_request;
    QPointer<QNetworkReply> m_reply;
    QNetworkAccessManager* m_network = nullptr;
    bool m_ownNetwork = false;
};

#endif // GPSMAPS_H
