#ifndef WIDGETMAPS_H
#define WIDGETMAPS_H

#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include "datapath.h"
#include "datapathimage.h"
#include "kadrelwidget.h"
#include "mapproperties.h"
#include "mapsprojection.h"
#include "telemetrysensor.h"
#include "trackbuilder.h"

class GPSMaps;
class QActionGroup;
class QMenu;
class TelemetryDataPackage;
class TelemetryVar;
class WidgetManager;
class WidgetMapsProperties;

// One map image of the mosaic: empty until it arrives; position is the world pixel of
// its top-left corner at the current zoom (multiples of 512).
struct MapPicture
{
    QPixmap pixmap;
    GPSPoint centre;
    QPoint position;
};

// The window of kind "Maps": a pannable, zoomable mosaic of 512 px map images, the GPS
// track of the current log drawn over it (coloured by a chosen value), and a marker at
// the shared time cursor that the view follows during playback and live logging.
//
// Images are requested lazily for visible cells, one at a time; a failed cell stays
// empty and loading goes on with the next one. Panning only moves offsets; the track is
// projected again on zoom changes only, and live samples extend it (TrackBuilder).
class WidgetMaps : public KadrelWidget<QWidget>
{
    Q_OBJECT

public:
    static constexpr int kImageSize = 512;
    static constexpr int kMaxPictures = 64;
    static constexpr int kMaxSide = 16384;

    explicit WidgetMaps(QWidget* parent = nullptr);
    ~WidgetMaps() override;

    // Layout: "Zoom", "Width", "Height", "posX", "posY", "MapProvider", "MapType" and,
    // unless exported, the track settings.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    void translateMaps(int dx, int dy);
    void loadQueuedMaps();
    void removeMaps();
    void zoomIn(int x, int y);
    void zoomOut(int x, int y);
    void setZoomAndCenter(int zoom, int x, int y);
    void setCenter(const GPSPoint& p);
    void updatePath();
    void updateColors();
    void validateSensors();

    // State, for the window's dialog and for tests.
    int zoom() const { return m_zoom; }
    QPoint pan() const { return QPoint(m_posX, m_posY); }
    long cursorTime() const { return m_cursorTime; }
    bool isLoading() const { return m_loading; }
    const QVector<MapPicture>& pictures() const { return m_pictures; }
    const QVector<QPoint>& queue() const { return m_queue; }
    const MapProperties& properties() const { return m_properties; }
    const DataPath& path() const { return m_path; }
    const DataPathImage& pathImage() const { return m_pathImage; }
    GPSMaps* mapClient() const { return m_maps; }
    WidgetMapsProperties* propertiesDialog() const { return m_dialog; }
    // Widget position of the time cursor's marker; null point when none is drawn.
    QPoint markerPosition() const;
    // The line shown over the map when the chosen service cannot be asked (no key);
    // empty otherwise.
    QString serviceNotice() const;
    // The context menu as customMenuRequested shows it (built on first use).
    QMenu* contextMenu();

signals:
    void exportGPSRequest();

public slots:
    void mapLoaded();
    void logFileLoaded();
    void dataUpdated(const QVector<TelemetrySensor>* sensors);
    void customMenuRequested(QPoint pos);
    void setMap(int mapType);
    void clearMapCache();
    void sensorsUpdated(const QVector<TelemetrySensor>* sensors);
    void externalTimestampMoved(long timestamp, bool override);
    void addData(const TelemetryVar* sensorValue);
    void mapProperties();
    void applyProperties(const MapProperties& properties);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const TelemetryDataPackage* package() const;
    void paintMaps(QPainter& painter, int yOff);
    void setupContextMenu(QMenu* menu);
    void copySettingsToPath();
    void changeZoom(int zoom);
    void connectionFailed();
    void makeActive();
    // Widget position of a drawing cache entry.
    QPoint widgetPoint(const MapsPointCombined& p) const;
    void centreOnTrack();
    void pruneOffscreen();

    WidgetMapsProperties* m_dialog = nullptr;
    GPSMaps* m_maps = nullptr;
    DataPath m_path;
    DataPathImage m_pathImage;
    TrackBuilder m_track;
    MapProperties m_properties;
    QVector<MapPicture> m_pictures;
    QVector<QPoint> m_queue;
    int m_zoom = 4;
    int m_defaultZoom = 15;
    int m_posX = 0;
    int m_posY = 0;
    QPoint m_lastMouse;
    long m_cursorTime = 0;
    bool m_loading = false;
    bool m_inLoadLoop = false;
    int m_wheel = 0;
    QMenu* m_menu = nullptr;
    QActionGroup* m_mapGroup = nullptr;
    WidgetManager* m_manager = nullptr;
};

#endif // WIDGETMAPS_H
