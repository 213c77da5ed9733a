/*
 * Renders a DataPath's cache onto a screen painter through a grid of 128-px tiles, as the >> 7
 * shifts lay it, placed over the track's bounding box. Each tile is an image with a 1-px margin
 * that is rendered once and drawn again until it goes stale. paintPath brings the path up to date,
 * lays out or shifts the grid when the box or colours change, and paints the visible tiles.
 * loadTilesTimeintervals gives each tile runs of the cache entries inside it together with their
 * time spans; tileNeedsUpdate uses those spans to mark only tiles touched by a moved time
 * restriction, and generateTile draws the segments of a tile's runs. Images of dropped tiles are
 * kept as spares for later tiles.
 */
#include "datapathimage.h"

#include "datapath.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>

// Counts completed paints. It is static, so a full paintPath of any DataPathImage advances it;
// each tile remembers the count of its last paint.
unsigned DataPathImage::s_paintCycle = 0;

namespace {

// Room around a tile's image for the 2-px pen reaching past the tile's border; images are drawn
// shifted up and left by it.
constexpr int kMargin = 1;
constexpr int kAllFrom = -1073741824;
constexpr int kAllTo = 1073741823;

int nearest(double v)
{
    // Out of int range or NaN: NaN becomes 0 and anything else the nearer int bound, so the
    // conversion cannot overflow. lround rounds halves away from zero, so 2.5 gives 3.
    if (!(std::abs(v) < 2.0e9))
        return std::isnan(v) ? 0 : (v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    return int(std::lround(v));
}

} // namespace

// The last window starts at the int extremes, so the first paint with an ordinary window counts as
// a move.
DataPathImage::DataPathImage()
    : m_lastFrom(std::numeric_limits<int>::min())
    , m_lastTo(std::numeric_limits<int>::max())
{
}

void DataPathImage::setDataPath(const DataPath& path)
{
    // Only a pointer is kept, so the path must outlive this object or be replaced first; the tiles
    // belonged to the old path and are dropped.
    m_path = &path;
    clearTiles();
}

void DataPathImage::restrictPath(int from, int to)
{
    // Taken up at the next paint, which compares the bounds with the window it painted last.
    m_from = from;
    m_to = to;
}

void DataPathImage::dropImage(QImage& image)
{
    // An image is kept as a spare only while there are fewer than m_spareLimit; the tile's slot is
    // left null either way.
    if (!image.isNull() && m_spareImages.size() < m_spareLimit)
        m_spareImages.append(std::move(image));
    image = QImage();
}

void DataPathImage::clearTiles()
{
    for (DataPathImageTile& t : m_tiles)
        dropImage(t.image);
    m_tiles.clear();
    // No box has this layout, since widths are at least 1, so the next paint lays the grid out
    // again.
    m_layout = QSize(-1, -1);
    m_columns = 0;
    m_rows = 0;
    m_intervalsLoaded = false;
}

void DataPathImage::clear()
{
    clearTiles();
    // A negative bound leaves that end of the route open in generateTile.
    m_from = -1;
    m_to = -1;
    m_lastFrom = std::numeric_limits<int>::min();
    m_lastTo = std::numeric_limits<int>::max();
}

const DataPathImage::DataPathImageTile* DataPathImage::tile(int index) const
{
    auto it = m_tiles.constFind(index);
    return it == m_tiles.constEnd() ? nullptr : &it.value();
}

bool DataPathImage::settingsMatch() const
{
    return m_style.sameColours(*m_path);
}

void DataPathImage::copySettings()
{
    // Copies the path's TrackStyle part, which the next paint's settingsMatch compares against.
    m_style = *m_path;
}

void DataPathImage::paintPath(QPainter& painter, QSize size)
{
    if (!m_path)
        return;
    m_path->update(false);
    qint64 x1, y1, x2, y2;
    m_path->boundingBox(&x1, &y1, &x2, &y2);
    // A box with min above max means there are no cache entries and nothing to paint.
    if (x1 > x2 || y1 > y2)
        return;
    const qint64 w = x2 - x1 + 1;
    const qint64 h = y2 - y1 + 1;
    // The corner is taken without the pan offset, so panning moves the whole grid on screen and
    // keeps every tile.
    const qint64 cornerX = x1 - m_path->offset().x();
    const qint64 cornerY = y1 - m_path->offset().y();
    // Spare images kept: the 128-px cells of the window plus two more each way, at most 4096; 800
    // by 600 gives (6 + 2) * (4 + 2) = 48.
    m_spareLimit = int(qMin<qint64>(((qint64(size.width()) >> 7) + 2) * ((qint64(size.height()) >> 7) + 2), 4096));

    if (w != m_layout.width() || h != m_layout.height() || cornerX != m_cornerX || cornerY != m_cornerY
        || !settingsMatch()) {
        // A width of 300 gives 300 >> 7 + 1 = 3 columns.
        const qint64 columns = (w >> 7) + 1;
        const qint64 rows = (h >> 7) + 1;
        // Tiles keep their renderings where the grid stays: same corner, or one moved by
        // whole tiles.
        const qint64 dx = m_cornerX - cornerX;
        const qint64 dy = m_cornerY - cornerY;
        // Example: the track growing two tiles to the left moves the corner from 0 to -256, so dx
        // = 256 and the old tiles move two columns right. A colour change, or a move by part of a
        // tile, starts a new grid.
        const bool sameGrid = m_columns > 0 && settingsMatch() && dx % kTileSize == 0 && dy % kTileSize == 0;
        if (columns > kMaxTiles || rows > kMaxTiles || columns * rows > kMaxTiles) {
            // A grid larger than that is not rendered; the layout reset makes each later paint try
            // again.
            clearTiles();
            return;
        }
        if (sameGrid) {
            moveTiles(columns, rows, dx / kTileSize, dy / kTileSize);
        } else {
            clearTiles();
            m_columns = int(columns);
            m_rows = int(rows);
        }
        m_layout = QSize(int(w), int(h));
        m_cornerX = cornerX;
        m_cornerY = cornerY;
    }
    // Done after the layout check, so settingsMatch compared against the colours of the previous
    // paint.
    copySettings();
    if (!m_intervalsLoaded) {
        loadTilesTimeintervals();
        m_intervalsLoaded = true;
    }

    const int from = m_style.restrictRoute ? m_from : kAllFrom;
    const int to = m_style.restrictRoute ? m_to : kAllTo;
    // Spans swept by the two window bounds since the last paint: moving from 1000 to 3000 gives a
    // = [1000, 3000].
    const TimestampInterval a{qMin(from, m_lastFrom), qMax(from, m_lastFrom)};
    const TimestampInterval b{qMin(to, m_lastTo), qMax(to, m_lastTo)};
    const bool windowMoved = from != m_lastFrom || to != m_lastTo;

    // Tile rows meeting painter rows 0 to height - 1: y1 = -300 gives firstRow 300 >> 7 = 2, the
    // row spanning -44 to 83.
    const qint64 firstRow = y1 >= 0 ? 0 : (-y1) >> 7;
    const qint64 lastRow = qMin<qint64>(m_rows - 1, (y2 < size.height() ? y2 - y1 : size.height() - 1 - y1) >> 7);
    const qint64 firstColumn = x1 >= 0 ? 0 : (-x1) >> 7;
    const qint64 lastColumn = qMin<qint64>(m_columns - 1, (x2 < size.width() ? x2 - x1 : size.width() - 1 - x1) >> 7);
    const unsigned cycle = s_paintCycle;
    // Only tiles the track passes through hold anything: walk those when there are fewer
    // of them than visible cells.
    const qint64 visible = (lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
    // Places a visible tile at its screen position and paints it; a tile out of view is skipped
    // and keeps its old paint cycle.
    auto paintAt = [&](int index, DataPathImageTile& t) {
        const int row = index / m_columns;
        const int column = index % m_columns;
        if (row < firstRow || row > lastRow || column < firstColumn || column > lastColumn)
            return;
        t.x = int(x1 + qint64(kTileSize) * column);
        t.y = int(y1 + qint64(kTileSize) * row);
        // Only visible tiles check the window. A tile that was out of view while the window moved
        // has an older cycle, so paintTile renders it again.
        if (windowMoved && tileNeedsUpdate(index, a, b))
            t.generated = false;
        paintTile(t, painter, cycle);
    };
    if (lastRow >= firstRow && lastColumn >= firstColumn) {
        // Whichever is fewer gets walked: every tile, or every visible cell.
        if (visible > m_tiles.size()) {
            for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it)
                paintAt(it.key(), it.value());
        } else {
            for (qint64 row = firstRow; row <= lastRow; ++row)
                for (qint64 column = firstColumn; column <= lastColumn; ++column) {
                    const int index = int(row * m_columns + column);
                    auto it = m_tiles.find(index);
                    if (it != m_tiles.end())
                        paintAt(index, it.value());
                }
        }
    }
    // The window just painted becomes the one the next paint compares against.
    ++s_paintCycle;
    m_lastFrom = from;
    m_lastTo = to;
}

void DataPathImage::moveTiles(qint64 columns, qint64 rows, qint64 shiftColumns, qint64 shiftRows)
{
    // Tiles are re-keyed for the new width: old column and row plus the shift give row * columns +
    // column. A tile pushed off the grid gives up its image.
    QHash<int, DataPathImageTile> moved;
    moved.reserve(m_tiles.size());
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        const qint64 column = it.key() % m_columns + shiftColumns;
        const qint64 row = it.key() / m_columns + shiftRows;
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            moved.insert(int(row * columns + column), std::move(it.value()));
        else
            dropImage(it.value().image);
    }
    m_tiles.swap(moved);
    m_columns = int(columns);
    m_rows = int(rows);
    // The runs are kept by tile index: computed again for the new one.
    m_intervalsLoaded = false;
}

void DataPathImage::paintTile(DataPathImageTile& t, QPainter& painter, unsigned cycle)
{
    // Rendered again when it has never been rendered, or when it missed the last paint and so may
    // show an old time window.
    if (!t.generated || (t.paintCycle != cycle && t.paintCycle != cycle - 1))
        generateTile(t);
    // Drawn one margin up and left, so its inner square lands on the tile's place.
    painter.drawImage(t.x - kMargin, t.y - kMargin, t.image);
    t.paintCycle = cycle;
}

void DataPathImage::generateTile(DataPathImageTile& t)
{
    ++m_renders;
    if (t.image.isNull() && !m_spareImages.isEmpty())
        t.image = m_spareImages.takeLast();
    if (t.image.isNull())
        t.image = QImage(kTileSize + 2 * kMargin, kTileSize + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    // With no spare image and a failed allocation, nothing is rendered and the tile draws nothing.
    if (t.image.isNull())
        return;
    t.image.fill(Qt::transparent);
    t.generated = true;
    const QVector<MapsPointCombined>& cache = m_path->cache();
    // A single entry makes no segment, so the tile stays transparent.
    if (cache.size() < 2)
        return;

    int first = 0;
    int last = cache.size() - 1;
    // With the route restricted, only segments between the entries found for m_from and m_to are
    // drawn.
    if (m_style.restrictRoute) {
        first = m_from < 0 ? 0 : m_path->findCachePosition(m_from);
        last = m_to < 0 ? cache.size() - 1 : m_path->findCachePosition(m_to);
    }

    QPainter p(&t.image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    // Maps world points (cache point plus pan offset) to image pixels, putting the tile's screen
    // corner at (kMargin, kMargin).
    const QPointF shift(m_path->offset().x() - t.x + kMargin, m_path->offset().y() - t.y + kMargin);
    // Every segment with an end inside the tile: the entries of its runs and their
    // neighbours.
    for (const Run& run : t.runs) {
        // Each run draws segments k - 1 to k for its entries, plus the segment into its first
        // entry and the one out of its last. A run of entries 5 to 8 draws 4-5 through 8-9,
        // clipped to the restricted range; a crossing run (first k, last k - 1) draws segment k -
        // 1 to k alone.
        const int from = qMax(run.first, first + 1);
        const int to = qMin(run.last + 1, last);
        for (int k = from; k <= to; ++k) {
            const MapsPointCombined& a = cache.at(k - 1);
            const MapsPointCombined& c = cache.at(k);
            const QPointF pa = a.point + shift;
            const QPointF pc = c.point + shift;
            // Custom colours give each segment a gradient between its ends' colours; otherwise the
            // pen stays red.
            if (m_style.customLineColor) {
                QLinearGradient gradient(pa, pc);
                gradient.setColorAt(0, a.color);
                gradient.setColorAt(1, c.color);
                pen.setBrush(gradient);
                p.setPen(pen);
            }
            p.drawLine(pa, pc);
        }
    }
}

void DataPathImage::forTilesBetween(qint64 x0, qint64 y0, qint64 x1, qint64 y1, const std::function<void(int)>& take) const
{
    const qint64 c0 = x0 >> 7;
    const qint64 r0 = y0 >> 7;
    const qint64 c1 = x1 >> 7;
    const qint64 r1 = y1 >> 7;
    const qint64 steps = std::abs(c1 - c0) + std::abs(r1 - r0);
    // The same or a neighbouring cell has no cell between them.
    if (steps < 2)
        return;
    // The cells the line from the first to the second point crosses, one border at a
    // time (the border nearer along the line first); never past the last cell.
    const double du = double(x1 - x0) / kTileSize;
    const double dv = double(y1 - y0) / kTileSize;
    const double u0 = double(x0) / kTileSize;
    const double v0 = double(y0) / kTileSize;
    const int sc = c1 > c0 ? 1 : (c1 < c0 ? -1 : 0);
    const int sr = r1 > r0 ? 1 : (r1 < r0 ? -1 : 0);
    const double inf = std::numeric_limits<double>::infinity();
    // Line parameters, 0 at the first point and 1 at the second, where the next column and row
    // borders are crossed; stepU and stepV are the parameter span of one whole cell.
    double nextU = sc > 0 ? (double(c0 + 1) - u0) / du : (sc < 0 ? (u0 - double(c0)) / -du : inf);
    double nextV = sr > 0 ? (double(r0 + 1) - v0) / dv : (sr < 0 ? (v0 - double(r0)) / -dv : inf);
    const double stepU = sc != 0 ? 1.0 / std::abs(du) : inf;
    const double stepV = sr != 0 ? 1.0 / std::abs(dv) : inf;
    qint64 c = c0;
    qint64 r = r0;
    // steps - 1 moves visit the cells strictly between the end cells, each one crossing the nearer
    // border; once the row has reached its end, only the column moves, and the reverse. From cell
    // (0, 0) to (3, 0), steps is 3, so columns 1 and 2 are passed.
    for (qint64 n = 1; n < steps; ++n) {
        if (r == r1 || (c != c1 && nextU < nextV)) {
            c += sc;
            nextU += stepU;
        } else {
            r += sr;
            nextV += stepV;
        }
        // Cells outside the grid are not reported.
        if (c >= 0 && c < m_columns && r >= 0 && r < m_rows)
            take(int(r * m_columns + c));
    }
}

bool DataPathImage::tileNeedsUpdate(int index, TimestampInterval a, TimestampInterval b) const
{
    const DataPathImageTile* t = tile(index);
    if (!t)
        return false;
    for (const Run& r : t->runs) {
        // An overlap where merely touching ends does not count: a = [1000, 3000] meets a run
        // [2500, 4000] but not one ending at 1000.
        if ((r.time.from < a.to && a.from < r.time.to) || (r.time.from < b.to && b.from < r.time.to))
            return true;
    }
    return false;
}

void DataPathImage::loadTilesTimeintervals()
{
    if (!m_path || m_columns <= 0)
        return;
    // Brought up to date first, so the runs match the cache that generateTile draws.
    m_path->update(false);
    // Entries from here on were made again (live points): the tiles that draw a segment
    // ending there are rendered again even where their runs stay.
    const int changed = m_path->takeCacheChanges();
    const QVector<MapsPointCombined>& cache = m_path->cache();
    qint64 x1, y1, x2, y2;
    m_path->boundingBox(&x1, &y1, &x2, &y2);
    const QPoint offset = m_path->offset();
    QHash<int, QVector<Run>> runs;
    int previous = -1;
    int previousEntry = -1;
    qint64 previousX = 0;
    qint64 previousY = 0;
    for (int k = 0; k < cache.size(); ++k) {
        const MapsPointCombined& e = cache.at(k);
        // Entries are placed in screen pixels like the box, then in 128-px cells counted from the
        // box corner.
        const qint64 X = nearest(e.point.x() + offset.x());
        const qint64 Y = nearest(e.point.y() + offset.y());
        const qint64 column = (X - x1) >> 7;
        const qint64 row = (Y - y1) >> 7;
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
            continue;
        const int index = int(row * m_columns + column);
        // When the track enters another cell, the cells the straight line passes between the two
        // entries get a run holding that segment alone, timed from one entry to the other.
        if (index != previous && previousEntry == k - 1) {
            const int timeBefore = cache.at(k - 1).timestamp;
            forTilesBetween(previousX - x1, previousY - y1, X - x1, Y - y1, [&](int passed) {
                runs[passed].append(Run{TimestampInterval{timeBefore, e.timestamp}, k, k - 1});
            });
        }
        previousEntry = k;
        previousX = X;
        previousY = Y;
        QVector<Run>& own = runs[index];
        // Still in the same cell: the run grows to this entry and its time.
        if (index == previous && !own.isEmpty()) {
            own.last().time.to = e.timestamp;
            own.last().last = k;
        } else {
            // Into a new cell: the left cell's run ends at this entry's time, since its outgoing
            // segment reaches here, and a run starts at this entry.
            if (previous >= 0) {
                QVector<Run>& before = runs[previous];
                if (!before.isEmpty())
                    before.last().time.to = e.timestamp;
            }
            runs[index].append(Run{TimestampInterval{e.timestamp, e.timestamp}, k, k});
        }
        previous = index;
    }
    // Tiles whose runs stay keep their rendering.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        // Cells the track no longer passes lose their tile, and the tile's image goes to the
        // spares.
        if (!runs.contains(it.key())) {
            dropImage(it.value().image);
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = runs.begin(); it != runs.end(); ++it) {
        // A new cell's tile is created here; changed runs mean a new rendering.
        DataPathImageTile& t = m_tiles[it.key()];
        if (t.runs != it.value()) {
            t.runs = it.value();
            t.generated = false;
        } else if (!t.runs.isEmpty() && t.runs.last().last >= changed - 1) {
            t.generated = false;
        }
    }
}
