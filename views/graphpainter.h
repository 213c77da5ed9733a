#ifndef GRAPHPAINTER_H
#define GRAPHPAINTER_H

#include <QColor>
#include <QString>
#include <QtGlobal>

// Colour table from which a new graph curve takes its colour.
extern const QRgb GRAPH_COLORS[16];
const int GRAPH_COLOR_COUNT = 16;

// The four colours of a graph theme.
struct GraphTheme
{
    QColor background;
    QColor timeGrid;
    QColor cursor;     // time cursor marks
    QColor foreground; // axes and texts

    // 0 White, 1 Black, 2 Gray; any other index gives White.
    static GraphTheme forIndex(int index);
};

// The arithmetic of the graph's axes, shared by the window and its image export.
class GraphPainter
{
public:
    // Most ticks one axis draws, whatever the settings of a layout make of the steps.
    static const int kMaxTicks = 2000;

    // Step of the time ticks in ms for a visible span of `window` ms; at least 1.
    static qint64 timeStep(double window);
    // Every how many ticks a time label is written, for ticks `spacing` px apart.
    static int labelSpacing(double spacing);
    // The first multiple of step at or after ms.
    static qint64 firstTick(qint64 ms, qint64 step);
    // Time label of a tick at ms: whole seconds, "-" for a negative time, then
    // "h:" (only when not 0), "mm:" and "ss".
    static QString timeLabel(qint64 ms);

    // Step and decimals of the value ticks of a curve whose range is `range` (display
    // unit) drawn at `scale` px per unit: a step of at least 20 px on a positive scale.
    // A range that is not finite gives step 0 (no ticks).
    static void valueStep(double range, double scale, bool gps, double* step, int* decimals);
    // True when a and b are equal within a relative 1e-12.
    static bool fuzzyEqual(double a, double b);
};

#endif // GRAPHPAINTER_H
