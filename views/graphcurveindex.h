#ifndef GRAPHCURVEINDEX_H
#define GRAPHCURVEINDEX_H

#include <QPolygonF>
#include <QVector>

#include "telemetryitem.h"

class TelemetryVar;

// Where the samples of a curve land on the graph.
struct GraphCurveMapping
{
    qint64 timeFrom = 0;      // ms at the plot's left edge
    double timeWindow = 1.0;  // visible span in ms, above 0
    double plotLeft = 0.0;    // x of the plot's left edge
    double plotWidth = 1.0;   // width of the plot in px
    int width = 1;            // width of the whole drawing; up to this many samples are drawn one by one
    double baseY = 0.0;       // y of the value `minimum`
    double minimum = 0.0;
    double offset = 0.0;
    double scale = 0.0;       // px per display unit

    double x(qint64 ms) const;
    double y(double value) const;

    bool operator==(const GraphCurveMapping& other) const;
    bool operator!=(const GraphCurveMapping& other) const { return !(*this == other); }
};

// Summary of one parameter's samples that lets the graph draw a curve at a cost that
// follows the pixels it covers, not the samples it holds: the smallest and largest
// sample of blocks of 16, 256, 4096, ... samples, and the positions of the gaps (more
// than 3500 ms without a sample) that break a curve.
//
// The owner keeps the summary up to date with sync() whenever the samples change, so
// that drawing only reads it (and keeps its last reduced curve, see drawnPolylines()).
// It follows a growing live log by adding only the new samples; any other change of the
// samples that shows at its ends or in their count (a trim, most other logs) is detected
// and rebuilds it. A log that replaced the samples without such a sign needs clear()
// first.
class GraphCurveIndex
{
public:
    // Two samples further apart than this break the curve.
    static constexpr long kGapMs = 3500;
    static constexpr int kFanout = 16;
    static constexpr int kFanoutBits = 4; // kFanout is 1 << kFanoutBits

    // Brings the summary up to date with var's samples. True when it started over from
    // the first sample, false when it kept what it had and added only new samples (or
    // had nothing to add).
    bool sync(const TelemetryVar* var);
    void clear();
    // True when the summary covers exactly var's samples as they are now.
    bool isCurrent(const TelemetryVar* var) const;

    // Indices of the smallest and largest sample (raw value) in [first, last] of the
    // samples the summary was built from; both -1 for an empty range.
    void reduce(const QVector<TelemetryItem>& items, int first, int last, int* minIndex, int* maxIndex) const;
    // Sample indices that start a new piece of the curve, ascending.
    const QVector<int>& gaps() const { return m_gaps; }
    int levels() const { return m_levels.size(); }

    // The polylines of the curve in the visible span, in time order. A curve whose
    // samples all lie before the span, or that has fewer than two samples, gives none.
    // Up to `mapping.width` visible samples are drawn one by one; a longer span is
    // reduced to the smallest and largest sample of each pixel column, in time order,
    // keeping every peak; *reduced (may be null) tells which of the two it was. The first
    // sample taken is the one before the last sample at or before the span's start; the
    // last is the first at or after its end. A summary that is not current with var is
    // not trusted: a long span then builds a summary for this call alone.
    void polylines(const TelemetryVar* var, const GraphCurveMapping& mapping, QVector<QPolygonF>* out,
                   bool* reduced = nullptr) const;
    // polylines(), keeping a reduced result for the next call: a frame that shows the same
    // span at the same size, of the same samples in the same unit, reads it back instead
    // of reducing the samples again. sync() that changes the summary and clear() drop it.
    void drawnPolylines(const TelemetryVar* var, const GraphCurveMapping& mapping, QVector<QPolygonF>* out,
                        bool* reduced = nullptr);
    // True when drawnPolylines() kept a result (for the tests).
    bool hasKeptPolylines() const { return m_kept.var != nullptr; }

private:
    struct Block
    {
        int minIndex;
        int maxIndex;
        double minValue;
        double maxValue;
    };

    // The reduced polylines drawnPolylines() keeps, with what they were made from.
    struct Kept
    {
        const TelemetryVar* var = nullptr;
        unsigned char convertType = 0;
        unsigned char unitIndex = 0;
        GraphCurveMapping mapping;
        QVector<QPolygonF> lines;
    };

    bool matches(const TelemetryVar* var) const;
    void build(const QVector<TelemetryItem>& items);
    // Index of the first sample in [from, to) whose time is at or after ms; `to` when
    // none. `guess` is where it probably is.
    int firstAtOrAfterNear(const QVector<TelemetryItem>& items, int from, int to, double ms, qint64 guess) const;
    // Fetches what reducing the buckets of about `bucket` samples next to the boundary at
    // index will read: a long curve's reduction waits on memory, not on arithmetic.
    void prefetchAround(const QVector<TelemetryItem>& items, qint64 index, int bucket) const;
    void addPoints(const QVector<TelemetryItem>& items, const TelemetryVar* var,
                   const GraphCurveMapping& mapping, int minIndex, int maxIndex, QPolygonF* line) const;

    const TelemetryVar* m_var = nullptr;
    int m_samples = 0;            // samples covered by the gap list
    TelemetryItem m_first;
    TelemetryItem m_last;
    bool m_ordered = true;        // the times of the covered samples never decrease
    bool m_rawOrdered = true;     // their raw integers order them as their values do
    QVector<int> m_gaps;
    QVector<QVector<Block>> m_levels; // level L holds blocks of 16^(L+1) samples
    Kept m_kept;
};

#endif // GRAPHCURVEINDEX_H
