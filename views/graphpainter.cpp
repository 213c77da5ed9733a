// The drawing of the graph window: time grid, legends, value axes, curves, cursor marks,
// time axis and message marks. One routine serves the screen and the image export.

#include "graphpainter.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "telemetrydatapackage.h"
#include "telemetryvar.h"
#include "widgetgraph.h"

const QRgb GRAPH_COLORS[16] = {
    0x000000, 0x808080, 0xA0A0A4, 0xC0C0C0, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF,
    0xFF00FF, 0x808000, 0x800000, 0x008000, 0x000080, 0x008080, 0x800080, 0x808000};

GraphTheme GraphTheme::forIndex(int index)
{
    switch (index) {
    case WidgetGraph::ThemeBlack:
        return {QColor(Qt::black), QColor(85, 85, 85), QColor(153, 153, 153), QColor(221, 221, 221)};
    case WidgetGraph::ThemeGray:
        return {QColor(192, 192, 192), QColor(170, 170, 170), QColor(153, 153, 153), QColor(Qt::black)};
    default:
        return {QColor(Qt::white), QColor(221, 221, 221), QColor(170, 170, 170), QColor(Qt::black)};
    }
}

// ---------------------------------------------------------------------------------------
// Axis arithmetic

qint64 GraphPainter::timeStep(double window)
{
    static const struct
    {
        double upTo;
        qint64 step;
    } steps[] = {{20000, 1000},     {60000, 5000},     {120000, 10000},
                 {240000, 20000},   {480000, 40000},   {960000, 60000},
                 {3600000, 120000}, {14400000, 300000}, {28800000, 1200000}};
    for (const auto& entry : steps) {
        if (window <= entry.upTo)
            return entry.step;
    }
    const double step = std::round(window / 15.0);
    // Far beyond any span the window reaches; keeps the tick arithmetic in range.
    if (!std::isfinite(step) || step >= 1.0e15)
        return qint64(1.0e15);
    return qMax<qint64>(qint64(step), 1);
}

int GraphPainter::labelSpacing(double spacing)
{
    if (spacing < 10)
        return 10;
    if (spacing < 20)
        return 5;
    if (spacing < 40)
        return 2;
    return 1;
}

qint64 GraphPainter::firstTick(qint64 ms, qint64 step)
{
    qint64 tick = (ms / step) * step;
    if (tick < ms)
        tick += step;
    return tick;
}

QString GraphPainter::timeLabel(qint64 ms)
{
    const qint64 seconds = qint64(std::llround(double(ms) / 1000.0));
    const qint64 absolute = seconds < 0 ? -seconds : seconds;
    QString text = seconds < 0 ? QStringLiteral("-") : QString();
    const qint64 hours = absolute / 3600;
    if (hours != 0)
        text += QStringLiteral("%1:").arg(hours);
    text += QStringLiteral("%1:").arg((absolute / 60) % 60, 2, 10, QLatin1Char('0'));
    text += QStringLiteral("%1").arg(absolute % 60, 2, 10, QLatin1Char('0'));
    return text;
}

bool GraphPainter::fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1.0e12 <= qMin(std::fabs(a), std::fabs(b));
}

void GraphPainter::valueStep(double range, double scale, bool gps, double* step, int* decimals)
{
    double g = gps ? 0.001 : 0.1;
    if (!std::isfinite(range)) {
        *step = 0;
        *decimals = 0;
        return;
    }
    // At most a few hundred rounds: the range is finite.
    while (range / 4.0 > g)
        g *= 10.0;
    const double base = g / 10.0;
    double labelled = base;
    if (scale > 0 && std::isfinite(scale)) {
        const double multiple = std::ceil(20.0 / (base * scale));
        if (multiple > 1.0 && std::isfinite(multiple))
            labelled = base * multiple;
    }
    *step = labelled;
    if (labelled < 0.01)
        *decimals = 3;
    else if (labelled < 1)
        *decimals = 2;
    else if (labelled <= 10)
        *decimals = 1;
    else
        *decimals = 0;
}

// ---------------------------------------------------------------------------------------
// The window's drawing

namespace {

const int kLegendStart = 20;
const int kLegendLine = 20;
// Limits of one stroked piece of a curve (see drawPolylineInPieces).
const double kPieceLength = 300.0;
const int kPiecePoints = 512;
// A curve whose stroke is longer than this many times the plot's width and height
// together is drawn without antialiasing.
const double kAntialiasedStrokeFactor = 8.0;

// Rounds a coordinate into the range of an int.
int toPixel(double value)
{
    if (std::isnan(value))
        return 0;
    return int(qBound(-1.0e8, std::round(value), 1.0e8));
}

// The sensor whose parameter vector holds var.
const TelemetrySensor* ownerOf(const TelemetryDataPackage* package, const TelemetryVar* var)
{
    if (!package)
        return nullptr;
    for (const TelemetrySensor& sensor : *package->getConstData()) {
        const QVector<TelemetryVar>* vars = sensor.getConstVariables();
        if (!vars->isEmpty() && var >= vars->constData() && var < vars->constData() + vars->size())
            return &sensor;
    }
    return package->getConstSensorByParam(var);
}

// Draws a long polyline as consecutive pieces that share their end points. The raster
// engine fills a stroked path in one pass, and a path of thousands of segments that
// cross each other (a noisy curve reduced to the extremes of each pixel column) makes
// that pass very slow; short pieces keep it fast. The shared points keep the line
// continuous.
void drawPolylineInPieces(QPainter& painter, const QPolygonF& line)
{
    const int count = line.size();
    int start = 0;
    double length = 0;
    for (int i = 1; i < count; ++i) {
        const QPointF step = line.at(i) - line.at(i - 1);
        length += std::fabs(step.x()) + std::fabs(step.y());
        if (length > kPieceLength || i - start >= kPiecePoints || i == count - 1) {
            painter.drawPolyline(line.constData() + start, i - start + 1);
            start = i;
            length = 0;
        }
    }
}

// Fills rectangles of one width. The raster engine fills whole-pixel rectangles at
// memory speed one by one; the OpenGL engine would issue a draw call for each, so it gets
// them as vertical lines of that width, which it strokes into one batch of triangles
// that cover exactly the rectangles.
void fillRects(QPainter& painter, const QVector<QRect>& rects, const QColor& color, bool batched)
{
    if (!batched) {
        for (const QRect& rect : rects)
            painter.fillRect(rect, color);
        return;
    }
    if (rects.isEmpty())
        return;
    QVector<QLineF> lines;
    lines.reserve(rects.size());
    for (const QRect& rect : rects) {
        const double x = rect.x() + rect.width() / 2.0;
        lines.append(QLineF(x, rect.top(), x, rect.top() + rect.height()));
    }
    painter.save();
    painter.setPen(QPen(color, rects.constFirst().width(), Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(lines);
    painter.restore();
}

// Draws one piece of a curve reduced to the extremes of each pixel column: per column a
// bar from its highest to its lowest point, reaching back to where the previous column
// ended, which is how a line through those points falls on a 1 px column. Bars are
// filled rectangles on whole pixels: a dense curve draws at the cost of the pixels it
// covers, where stroking thousands of crossing segments would cost many times that.
// With a fill, every column is then filled from its highest point to the base line.
void drawColumns(QPainter& painter, const QPolygonF& line, const QColor& color, double lineWidth,
                 const QColor* fillColor, double base)
{
    const int thickness = qMax(1, int(std::lround(lineWidth)));
    const int half = thickness / 2;
    struct Column
    {
        int x;
        double top;    // smallest y of the bar
        double bottom; // largest y of the bar
        double peak;   // smallest y of the column's own points
    };
    QVector<Column> columns;
    columns.reserve(line.size() / 2 + 1);
    double previousY = 0;
    for (int i = 0; i < line.size(); ++i) {
        const QPointF& point = line.at(i);
        const int x = int(std::floor(point.x()));
        if (columns.isEmpty() || columns.constLast().x != x) {
            Column column{x, point.y(), point.y(), point.y()};
            if (i > 0) {
                column.top = qMin(column.top, previousY);
                column.bottom = qMax(column.bottom, previousY);
            }
            columns.append(column);
        } else {
            Column& column = columns.last();
            column.top = qMin(column.top, point.y());
            column.bottom = qMax(column.bottom, point.y());
            column.peak = qMin(column.peak, point.y());
        }
        previousY = point.y();
    }
    const bool batched = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
    QVector<QRect> rects;
    rects.reserve(columns.size());
    for (const Column& column : columns) {
        const int top = int(std::floor(column.top));
        const int bottom = int(std::floor(column.bottom));
        rects.append(QRect(column.x - half, top - half, thickness, bottom - top + thickness));
    }
    fillRects(painter, rects, color, batched);
    if (!fillColor)
        return;
    const int baseY = int(std::floor(base));
    rects.clear();
    for (const Column& column : columns) {
        const int peak = int(std::floor(column.peak));
        rects.append(QRect(QPoint(column.x, qMin(peak, baseY)), QPoint(column.x, qMax(peak, baseY))));
    }
    fillRects(painter, rects, *fillColor, batched);
}

QColor withAlpha(const QColor& color, int alpha)
{
    QColor result = color;
    result.setAlpha(alpha);
    return result;
}

} // namespace

void WidgetGraph::initializeGL()
{
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        const QColor& c = m_colors.background;
        context->functions()->glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    }
}

void WidgetGraph::paintGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context) {
        QOpenGLFunctions* gl = context->functions();
        if (m_clearColorDirty) {
            const QColor& c = m_colors.background;
            gl->glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
            m_clearColorDirty = false;
        }
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!(m_timeWindow > 0))
        m_timeWindow = 30000.0;
    QPainter painter;
    if (!painter.begin(this))
        return; // this frame is skipped
    if (!m_sensors.isEmpty())
        renderBitmap(painter, width(), height(), false);
    painter.end();
}

QImage WidgetGraph::renderPixmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    if (!(m_timeWindow > 0))
        m_timeWindow = 30000.0;
    QPainter painter;
    if (!painter.begin(&image))
        return QImage();
    renderBitmap(painter, width, height, true);
    painter.end();
    return image;
}

void WidgetGraph::renderBitmap(QPainter& painter, int width, int height, bool exporting)
{
    if (!(m_timeWindow > 0))
        m_timeWindow = 30000.0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_showGrid)
        paintTimeGrid(painter, width, height);
    paintChart(painter, height, width);
    if (!exporting)
        paintTimeMarks(painter, width, height);
    paintAxisX(painter, width, height);
    paintMessages(painter, width, height);
}

void WidgetGraph::doForTimestep(QPainter& painter, int width, const TickFunction& f, bool everyStep)
{
    if (m_sensors.isEmpty() || !(m_timeWindow > 0) || !std::isfinite(m_timeWindow))
        return;
    const double window = m_timeWindow;
    const qint64 step = GraphPainter::timeStep(window);
    const double plot = width - plotLeft();
    const int every = GraphPainter::labelSpacing(double(step) * plot / window);
    const qint64 labelStep = step * every;
    qint64 tick = GraphPainter::firstTick(m_timeFrom, step);
    for (int count = 0; count < GraphPainter::kMaxTicks; ++count, tick += step) {
        const double offset = double(tick - m_timeFrom);
        if (offset > window)
            break;
        if (everyStep || tick % labelStep == 0)
            f(painter, offset);
    }
}

void WidgetGraph::paintTimeGrid(QPainter& painter, int width, int height)
{
    const double left = plotLeft();
    const double plot = width - left;
    painter.setPen(QPen(m_colors.timeGrid, 1, Qt::DashLine));
    doForTimestep(painter, width, [&](QPainter& p, double offset) {
        const double x = left + plot * offset / m_timeWindow;
        p.drawLine(QPointF(x, height - 28), QPointF(x, kPlotTop));
    }, true);
}

void WidgetGraph::paintChart(QPainter& painter, int height, int width)
{
    const TelemetryDataPackage* data = package();
    QFont bold = QApplication::font();
    bold.setStyleStrategy(QFont::PreferAntialias);
    bold.setBold(true);
    QFont normal = bold;
    normal.setBold(false);

    int legendY = kLegendStart;
    bool first = true;
    quint32 previousId = 0;
    const int left = plotLeft();
    for (int i = 0; i < m_sensors.size(); ++i) {
        const TelemetryVar* var = m_sensors.at(i);
        const TelemetrySimplePair key{var->getSensorID(), var->getParam()};
        const TelemetryProperties* found = findProperties(key);
        const TelemetryProperties p = found ? *found : TelemetryProperties(key.sensorId, key.param);

        // Legend
        painter.setClipping(false);
        painter.setFont(bold);
        if (first || var->getSensorID() != previousId) {
            const TelemetrySensor* sensor = ownerOf(data, var);
            painter.setPen(m_colors.foreground);
            painter.drawText(QPoint(5, legendY + 5), sensor ? sensor->getName() : QString());
            legendY += kLegendLine;
        }
        first = false;
        previousId = var->getSensorID();
        painter.setPen(p.color);
        painter.drawText(QPoint(10, legendY), QStringLiteral("%1 [%2]").arg(var->getName(), var->getUnit()));
        legendY += kLegendLine;

        QPen pen(p.color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);

        // Range and scale
        double minimum = 0;
        double maximum = 0;
        valueRange(var, p, &minimum, &maximum);
        double scale = 0;
        if (!GraphPainter::fuzzyEqual(minimum, maximum))
            scale = (height - 41) / (maximum - minimum) * 0.99;
        if (!std::isfinite(scale))
            scale = 0;
        double step = 0;
        int decimals = 0;
        GraphPainter::valueStep(maximum - minimum, scale, var->getType() == TelemetryItem::TypeGPS, &step,
                                &decimals);

        // Axis
        const int right = m_legendWidth + (i + 1) * m_axisWidth;
        painter.drawLine(right - 5, kPlotTop, right - 5, height - kBaseMargin);

        // Value ticks: upwards from the base line until the top of the plot. A scale of
        // 0 draws one tick; a negative one (a manual maximum below the minimum) or a step
        // that no longer moves the value ends the loop as well.
        if (step > 0 && std::isfinite(minimum) && std::isfinite(p.offset)) {
            painter.setFont(normal);
            const QColor gridColor = withAlpha(p.color.darker(120), 50);
            double value = minimum - std::fmod(minimum - p.offset, step) - p.offset;
            for (int count = 0; count < GraphPainter::kMaxTicks; ++count) {
                const int y = toPixel((height - kBaseMargin) - (value - minimum + p.offset) * scale);
                if (y <= 15)
                    break;
                if (y < height - 24) {
                    painter.setPen(pen);
                    painter.drawLine(right - 8, y, right - 2, y);
                    painter.drawText(QRect(QPoint(right - 8 - m_axisWidth, y - 10), QPoint(right - 12, y + 9)),
                                     Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', decimals));
                    if (p.yGrid) {
                        painter.setPen(QPen(gridColor, 1, Qt::DashLine));
                        painter.drawLine(left, y, width - 1, y);
                    }
                    if (scale <= 0)
                        break;
                }
                if (scale < 0)
                    break;
                const double next = value + step;
                if (next == value)
                    break;
                value = next;
            }
        }

        paintCurve(painter, var, p, minimum, scale, height, width);
    }
}

void WidgetGraph::paintCurve(QPainter& painter, const TelemetryVar* var, const TelemetryProperties& p,
                             double minimum, double scale, int height, int width)
{
    const int left = plotLeft();
    GraphCurveMapping mapping;
    mapping.timeFrom = m_timeFrom;
    mapping.timeWindow = m_timeWindow;
    mapping.plotLeft = left;
    mapping.plotWidth = width - left;
    mapping.width = width;
    mapping.baseY = height - kBaseMargin;
    mapping.minimum = std::isfinite(minimum) ? minimum : 0.0;
    mapping.offset = std::isfinite(p.offset) ? p.offset : 0.0;
    mapping.scale = scale;
    if (mapping.plotWidth <= 0)
        return;

    // The summary was brought up to date when the samples came; drawing reads it, and
    // keeps the reduced curve for the next frames of the same span.
    const auto summary = m_curveIndex.find(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    QVector<QPolygonF> lines;
    bool reduced = false;
    if (summary != m_curveIndex.end())
        summary->drawnPolylines(var, mapping, &lines, &reduced);
    else
        GraphCurveIndex().polylines(var, mapping, &lines, &reduced);
    if (lines.isEmpty())
        return;

    painter.setClipRect(QRect(QPoint(left, 12), QPoint(width - 1, height - 26)));
    const double lineWidth = qBound(0.0, p.lineWidth, 100.0);

    // Faint bridges across the gaps first, then the pieces, each followed by its fill.
    painter.setPen(QPen(withAlpha(p.color.darker(120), 70), lineWidth, Qt::SolidLine));
    for (int i = 1; i < lines.size(); ++i)
        painter.drawLine(lines.at(i - 1).constLast(), lines.at(i).constFirst());

    const QPen pen(p.color, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QColor fillColor = withAlpha(p.color, p.alpha);
    const double base = height - kBaseMargin;
    if (reduced) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QPolygonF& line : lines)
            drawColumns(painter, line, p.color, lineWidth, p.fill ? &fillColor : nullptr, base);
        painter.restore();
        painter.setClipping(false);
        return;
    }
    // Antialiasing costs in proportion to the length of the stroke. A curve that swings
    // up and down from sample to sample has a stroke many times the plot's size: it is
    // drawn without, as the dense curves above are.
    double strokeLength = 0;
    for (const QPolygonF& line : lines) {
        for (int i = 1; i < line.size(); ++i) {
            const QPointF step = line.at(i) - line.at(i - 1);
            strokeLength += std::fabs(step.x()) + std::fabs(step.y());
        }
    }
    painter.save();
    if (strokeLength > kAntialiasedStrokeFactor * (mapping.plotWidth + height))
        painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QPolygonF& line : lines) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (line.size() == 1) {
            painter.drawPoint(line.constFirst());
            continue;
        }
        drawPolylineInPieces(painter, line);
        if (p.fill) {
            QPolygonF area;
            area.reserve(line.size() + 2);
            area.append(QPointF(line.constFirst().x(), base));
            area += line;
            area.append(QPointF(line.constLast().x(), base));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fillColor);
            painter.drawPolygon(area);
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.restore();
    painter.setClipping(false);
}

void WidgetGraph::paintTimeMarks(QPainter& painter, int width, int height)
{
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    const int left = plotLeft();
    if (m_cursorOverride) {
        const int x = toPixel(xForTime(double(m_cursorTime), width));
        if (left < x && x < width) {
            painter.setPen(QPen(m_colors.cursor, 2, Qt::DashLine));
            painter.drawLine(x + 1, kPlotTop, x + 1, height - kBaseMargin);
            painter.setPen(QPen(m_colors.cursor, 2, Qt::SolidLine));
            const QPoint triangle[3] = {QPoint(x + 1, height - 21), QPoint(x + 6, height - 5),
                                        QPoint(x - 5, height - 5)};
            painter.drawPolygon(triangle, 3);
        }
        return;
    }
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (left < pointer.x() && pointer.x() < width && kPlotTop < pointer.y()
        && pointer.y() < height - kBaseMargin) {
        painter.setPen(QPen(m_colors.cursor, 2, Qt::DotLine));
        painter.drawLine(pointer.x() + 1, kPlotTop, pointer.x() + 1, height - kBaseMargin);
    }
}

void WidgetGraph::paintAxisX(QPainter& painter, int width, int height)
{
    if (m_sensors.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipping(false);
    const int left = plotLeft();
    const double plot = width - left;
    const int base = height - kBaseMargin;
    painter.setPen(QPen(m_colors.foreground, 1));
    painter.drawLine(left - 5, base, width - 1, base);

    doForTimestep(painter, width, [&](QPainter& p, double offset) {
        const int x = toPixel(left + plot * offset / m_timeWindow);
        p.drawLine(x, height - 28, x, height - 22);
    }, true);

    const QFontMetrics metrics = painter.fontMetrics();
    const int baseline = base + metrics.height() / 2 + 8;
    doForTimestep(painter, width, [&](QPainter& p, double offset) {
        const int x = toPixel(left + plot * offset / m_timeWindow);
        const QString text = GraphPainter::timeLabel(m_timeFrom + qint64(std::llround(offset)));
        p.drawText(x - metrics.horizontalAdvance(text) / 2, baseline, text);
    }, false);
}

int WidgetGraph::messageAt(const QPoint& pos, QRect* markRect) const
{
    const TelemetryDataPackage* data = package();
    if (!data || m_sensors.isEmpty() || !(m_timeWindow > 0))
        return -1;
    const QVector<TelemetryMessage>& messages = *data->getConstMessages();
    const int top = height() - 41 - m_infoPixmap.height();
    const int halfWidth = m_infoPixmap.width() / 2;
    if (pos.y() < top || pos.y() > top + m_infoPixmap.height())
        return -1;
    // From the last visible message backwards; messages are in time order.
    const double end = double(m_timeFrom) + m_timeWindow;
    const auto afterEnd = std::upper_bound(messages.constBegin(), messages.constEnd(), end,
                                           [](double t, const TelemetryMessage& m) {
                                               return t < double(m.getTimestamp());
                                           });
    for (int i = int(afterEnd - messages.constBegin()) - 1; i >= 0; --i) {
        const double t = double(messages.at(i).getTimestamp());
        if (t < double(m_timeFrom))
            break;
        const int x = toPixel(xForTime(t, width()));
        if (std::abs(pos.x() - x) <= halfWidth) {
            if (markRect)
                *markRect = QRect(x - halfWidth, top, m_infoPixmap.width(), m_infoPixmap.height());
            return i;
        }
    }
    return -1;
}

void WidgetGraph::paintMessages(QPainter& painter, int width, int height)
{
    const TelemetryDataPackage* data = package();
    if (!m_showMessages || m_sensors.isEmpty() || !data)
        return;
    const QVector<TelemetryMessage>& messages = *data->getConstMessages();
    if (messages.isEmpty())
        return;

    const QFont previousFont = painter.font();
    const int left = plotLeft();
    painter.setClipRect(QRect(QPoint(left, 12), QPoint(width - 1, height - 26)));
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.4);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * 1.4));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int top = height - 41 - m_infoPixmap.height();
    const double end = double(m_timeFrom) + m_timeWindow;

    // Messages are in time order: the visible ones start at the first at or after the
    // left edge.
    const auto firstVisible = std::lower_bound(messages.constBegin(), messages.constEnd(), m_timeFrom,
                                               [](const TelemetryMessage& m, qint64 t) {
                                                   return qint64(m.getTimestamp()) < t;
                                               });
    int lastX = 0;
    for (auto it = firstVisible; it != messages.constEnd(); ++it) {
        const TelemetryMessage& m = *it;
        const double t = double(m.getTimestamp());
        if (t > end)
            break;
        const int x = toPixel(xForTime(t, width));
        if (std::abs(x - lastX) <= 4)
            continue;
        lastX = x;

        QString letter;
        if (m.isAlarm()) {
            const QChar alarm = QChar::fromLatin1(m.getAlarm());
            letter = alarm.isLetterOrNumber() ? QString(alarm) : QStringLiteral("!");
        } else {
            switch (m.getMessageClass()) {
            case TelemetryMessage::ClassInfo:
            case TelemetryMessage::ClassInfo2:
                break;
            case TelemetryMessage::ClassWarning:
                letter = QStringLiteral("W");
                break;
            case TelemetryMessage::ClassError:
            case TelemetryMessage::ClassError2:
                letter = QStringLiteral("E");
                break;
            default:
                letter = QStringLiteral("!");
                break;
            }
        }
        if (letter.isEmpty()) {
            painter.drawPixmap(x - m_infoPixmap.width() / 2, top, m_infoPixmap);
        } else {
            painter.drawPixmap(x - m_alertPixmap.width() / 2, top, m_alertPixmap);
            painter.setPen(m_colors.foreground);
            painter.drawText(x - metrics.horizontalAdvance(letter) / 2,
                             top + m_alertPixmap.height() - metrics.height() / 3, letter);
        }

        // The newest message shows its text beside the mark for a while, then fades.
        if (it + 1 == messages.constEnd()) {
            bool draw = false;
            if (m.getTimestamp() != m_lastMessageTime) {
                m_lastMessageTime = m.getTimestamp();
                m_fadeLevel = m_logging ? 490 : 0;
                draw = m_logging;
            } else if (m_fadeLevel > 0) {
                m_fadeLevel -= 10;
                draw = true;
            }
            if (draw) {
                painter.setPen(QColor(0, 0, 0, qBound(0, m_fadeLevel, 255)));
                painter.drawText(x + m_infoPixmap.width(), top + m_infoPixmap.height() - metrics.height() / 3,
                                 m.getMessage());
                markDirty();
            }
        }
    }
    painter.setClipping(false);
    painter.setFont(previousFont);
}
