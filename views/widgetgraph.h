#ifndef WIDGETGRAPH_H
#define WIDGETGRAPH_H

#include <QStringList>
#include <QHash>
#include <QImage>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <functional>

#include "graphcurveindex.h"
#include "graphcurvelist.h"
#include "graphpainter.h"
#include "kadrelwidget.h"
#include "telemetryproperties.h"
#include "telemetrysensor.h"

class QMenu;
class QPainter;
class TelemetryDataPackage;
class TelemetryVar;
class WidgetGraphProperties;
class WidgetManager;

// The window of kind "Graph": telemetry parameters drawn as curves over a common time
// axis, each with its own value axis, colour, range, grid and fill. It follows a live
// recording, pans and zooms in time with the mouse, and takes part in the shared time
// cursor (a click sets it for every window, hovering reports the time under the
// pointer).
//
// Every change only marks the window dirty; a 50 ms timer repaints a dirty window, so a
// fast stream of values costs at most 20 frames a second.
class WidgetGraph : public KadrelWidget<QOpenGLWidget>
{
    Q_OBJECT

public:
    enum Theme { ThemeWhite = 0, ThemeBlack = 1, ThemeGray = 2 };

    // Geometry of the plot inside the window.
    static const int kPlotTop = 16;    // y of the plot's top
    static const int kBaseMargin = 25; // the value base line lies this far above the bottom

    // Limits of the time window set with the wheel.
    static constexpr double kMinTimeWindow = 100.0;
    static constexpr double kMaxTimeWindow = 604800000.0; // 7 days
    // Largest manual value range the wheel zooms out to.
    static constexpr double kMaxValueRange = 1.0e15;

    explicit WidgetGraph(QWidget* parent = nullptr);
    ~WidgetGraph() override;

    // Layout entry: "ShowMessages", "ShowGrid", "Theme", and, unless exported,
    // "TimeWindow" (s), "TimeFrom" (s) and "Sensors" (one array per curve).
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    // The members save() writes into an exported layout (the display choices, not the
    // sensors of one model).
    static QStringList exportedKeys() { return {QStringLiteral("ShowMessages"), QStringLiteral("ShowGrid"), QStringLiteral("Theme")}; }
    void connectManager(WidgetManager* manager) override;

    // Draws the whole graph into a painter of the given size; `exporting` leaves out the
    // time cursor marks.
    void renderBitmap(QPainter& painter, int width, int height, bool exporting);
    // The graph as an image of that size on white; null when it cannot be allocated.
    QImage renderPixmap(int width, int height);

    // State, for the window's dialogs and for tests.
    const QVector<TelemetryProperties>& curves() const { return m_properties.items(); }
    const QVector<const TelemetryVar*>& resolvedSensors() const { return m_sensors; }
    double timeWindow() const { return m_timeWindow; }
    qint64 timeFrom() const { return m_timeFrom; }
    // Sets the visible span directly (as panning and zooming do) and repaints.
    void setTimeSpan(qint64 from, double window);
    int theme() const { return m_theme; }
    void setTheme(int theme);
    const GraphTheme& themeColors() const { return m_colors; }
    bool isShowMessages() const { return m_showMessages; }
    bool isShowGrid() const { return m_showGrid; }
    bool isLogging() const { return m_logging; }
    bool isStickToEnd() const { return m_stickToEnd; }
    bool isScrolling() const { return m_scrolling; }
    bool isCursorOverride() const { return m_cursorOverride; }
    long cursorTime() const { return m_cursorTime; }
    int selectedAxis() const { return m_selectedAxis; }
    bool isDirty() const { return m_dirty; }
    int legendWidth() const { return m_legendWidth; }
    int axisColumnWidth() const { return m_axisWidth; }
    // Left edge of the plot: the legend and one axis column per drawn curve.
    int plotLeft() const;
    // x of a time (ms from the log start) in a drawing `width` px wide, and back.
    double xForTime(double ms, int width) const;
    double timeForX(double x, int width) const;
    // Largest last-sample time of the drawn curves, 0 without any.
    long getMaxTime() const;
    // The context menu as customMenuRequested shows it; the caller owns it.
    QMenu* createContextMenu();
    // Summary of the drawn curve with that key, null when it has none. The window keeps
    // the summaries of its curves up to date as curves are added and samples arrive, so
    // that painting only reads them.
    const GraphCurveIndex* curveSummary(const TelemetrySimplePair& key) const;
    // Removes the drawn curve at index (-1: every curve); flips its auto range.
    void removeSensorAt(int index);
    void toggleAutoRangeAt(int index);
    // Opens the properties dialog on the drawn curve at index.
    void showPropertiesAt(int index);
    // The window's properties dialog, null until first opened.
    WidgetGraphProperties* propertiesDialog() const;
    bool areAxesLocked() const { return m_axesLocked; }

signals:
    void mouseOverTimestamp(long timestamp, bool override);
    void unitChanged(TelemetrySimplePair sensorParam, QString convertToUnit);
    void gotFocus();
    void removeTelemetryBeforeTimestamp(long timestamp);
    void removeTelemetryAfterTimestamp(long timestamp);
    void markerOverTimestamp(long timestamp);

public slots:
    void dataUpdated(const QVector<TelemetrySensor>* sensors);
    void sensorsUpdated(const QVector<TelemetrySensor>* sensors);
    void setLogging(bool logging);
    void logFileLoaded();
    void removeSensor();
    void sensorProperties();
    void toggleAutoRange();
    void animate();
    void externalTimestampMoved(long timestamp, bool override);
    void addData(const TelemetryVar* var);
    void setTimeMarker(long timestamp);
    // Copies every setting of the curve with p's key (announcing a unit change first).
    void updateProperties(const TelemetryProperties& p);

private slots:
    void customMenuRequested(const QPoint& pos);
    void setShowMessages(bool show);
    void setShowGrid(bool show);
    void resetTimeline();
    void unlockAxes();
    void exportBitmap();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using TickFunction = std::function<void(QPainter&, double)>;

    const TelemetryDataPackage* package() const;
    void addCurve(const TelemetryVar* var);
    void applyDefaultRange(const TelemetryVar* var, TelemetryProperties* p) const;
    QColor randomColor() const;
    // A colour equal to the background's would hide the curve.
    bool isBackgroundColor(const QColor& color) const;
    // Gives every curve coloured like the background a colour of the table.
    void recolorHiddenCurves();
    TelemetryProperties* findProperties(const TelemetrySimplePair& key) { return m_properties.find(key); }
    const TelemetryProperties* findProperties(const TelemetrySimplePair& key) const { return m_properties.find(key); }
    void checkStickToEnd();
    // Brings the summary of every drawn curve up to date with its samples and drops those
    // of curves no longer drawn; keys whose summaries were carried on (not started over)
    // go to *carried when given.
    void syncSummaries(QVector<TelemetrySimplePair>* carried = nullptr);
    void markDirty() { m_dirty = true; }
    void makeActive();
    // Index of the drawn curve whose axis column holds x (4 px margins), -1 none.
    int axisAt(int x) const;
    // The curve's value range: the samples' with auto range, else the manual one.
    void valueRange(const TelemetryVar* var, const TelemetryProperties& p, double* minimum, double* maximum) const;

    // Painting (graphpainter.cpp).
    void doForTimestep(QPainter& painter, int width, const TickFunction& f, bool everyStep);
    void paintTimeGrid(QPainter& painter, int width, int height);
    void paintChart(QPainter& painter, int height, int width);
    void paintCurve(QPainter& painter, const TelemetryVar* var, const TelemetryProperties& p,
                    double minimum, double scale, int height, int width);
    void paintTimeMarks(QPainter& painter, int width, int height);
    void paintAxisX(QPainter& painter, int width, int height);
    void paintMessages(QPainter& painter, int width, int height);
    // Index into the package's messages of the one whose mark lies under pos, -1 none.
    int messageAt(const QPoint& pos, QRect* markRect) const;

    GraphCurveList m_properties;
    QVector<const TelemetryVar*> m_sensors;
    double m_timeWindow = 30000.0;
    qint64 m_timeFrom = 0;
    bool m_showMessages = true;
    bool m_showGrid = true;
    int m_theme = ThemeWhite;
    GraphTheme m_colors;
    bool m_logging = false;
    bool m_stickToEnd = false;
    bool m_scrolling = false;
    bool m_cursorOverride = false;
    long m_cursorTime = -1;
    long m_lastHoverTime = 0;
    int m_selectedAxis = -1;
    QPoint m_lastMouse;
    QPoint m_pressPos;
    bool m_axesLocked = false;
    bool m_dirty = true;
    bool m_clearColorDirty = true;
    int m_wheelAccumulator = 0;
    qint64 m_tickCounter = 0;
    qint64 m_lastTickTime = 0;
    long m_lastMessageTime = 0;
    int m_fadeLevel = 0;
    long m_lastTooltipTime = 0;
    int m_axisWidth = 0;
    int m_legendWidth = 0;
    QPixmap m_infoPixmap;
    QPixmap m_alertPixmap;
    QTimer m_timer;
    WidgetManager* m_manager = nullptr;
    QPointer<WidgetGraphProperties> m_propertiesDialog;
    // Summaries of the drawn curves' samples, by parameter key.
    QHash<TelemetrySimplePair, GraphCurveIndex> m_curveIndex;
    // Keys whose summaries the last sensor update carried on from before it.
    QVector<TelemetrySimplePair> m_carriedSummaries;
};

#endif // WIDGETGRAPH_H
