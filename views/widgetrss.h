#ifndef WIDGETRSS_H
#define WIDGETRSS_H

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "kadrelwidget.h"

class SimpleWebViewer;

// The window of kind "RSS": the newest five items of the news feed on the update server,
// as short articles with a small picture and a "Detail" link that opens in the desktop's
// browser. The feed is loaded once, half a second after the window is made; then the
// pictures follow one at a time. The window has no layout keys.
//
// Everything it loads comes from outside: bodies and redirects are limited, every text
// of the feed is escaped in the page, and the page shows no resource but the pictures
// the window itself registered.
class WidgetRSS : public KadrelWidget<QWidget>
{
    Q_OBJECT

public:
    static constexpr int kFetchDelayMs = 500;
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kMaxFeedSize = 1024 * 1024;
    static constexpr qint64 kMaxPictureSize = 2 * 1024 * 1024;
    static constexpr qint64 kMaxPicturePixels = 4096 * 4096;
    static constexpr int kPictureWidth = 80;
    static constexpr int kPictureHeight = 60;

    explicit WidgetRSS(QWidget* parent = nullptr);
    ~WidgetRSS() override;

    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    // The feed's address: the translatable "%1/en/rss/" on the update server; empty when
    // the text needs the server and none is set.
    static QUrl feedUrl();
    // Where a redirect from `from` to `location` leads; invalid when it must not be
    // followed (not http or https, or from https to http).
    static QUrl redirectTarget(const QUrl& from, const QString& location);

    SimpleWebViewer* browser() const { return m_browser; }
    bool isFeedDone() const { return m_feedDone; }
    int itemCount() const { return m_itemCount; }
    // The pictures registered in the page so far.
    const QList<QUrl>& pictures() const { return m_registered; }
    bool isBusy() const { return m_reply != nullptr; }

public slots:
    void fetch();
    void readyRead();
    void metaDataChanged();
    void itemActivated(QUrl url);
    void error(QNetworkReply::NetworkError code);

private:
    void get(const QUrl& url, bool redirect = false);
    void parseXml(const QByteArray& feed);
    void loadHttpImages();
    void dropReply();
    // Gives up the current download with a diagnostic warning.
    void refuse(const char* why);
    qint64 sizeLimit() const { return m_feedDone ? kMaxPictureSize : kMaxFeedSize; }
    void addPicture(const QByteArray& bytes);

    QStringList m_pictureUrls;
    QNetworkAccessManager m_network;
    QNetworkReply* m_reply = nullptr;
    // The address the page names for the download in flight (redirects keep it).
    QUrl m_requested;
    int m_redirects = 0;
    bool m_feedDone = false;
    int m_itemCount = 0;
    QUrl m_feedBase;
    QList<QUrl> m_registered;
    SimpleWebViewer* m_browser = nullptr;
};

#endif // WIDGETRSS_H
