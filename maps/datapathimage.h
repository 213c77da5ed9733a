#ifndef DATAPATHIMAGE_H
#define DATAPATHIMAGE_H

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QVector>

#include <functional>

#include "trackstyle.h"

class DataPath;
class QPainter;

struct TimestampInterval
{
    int from = 0;
    int to = 0;
};

// Draws a DataPath through 128 px tiles laid over its bounding rectangle. Each tile
// keeps the runs of the track (times and drawing cache indexes) that pass through it,
// also of a segment that only crosses it, and its own 130 x 130 rendering; a paint only
// renders tiles that are visible and whose content changed (a new time window
// re-renders only the tiles whose runs touch the time that entered or left it). Tiles
// exist only where the track passes (made on first use), so a long thin track costs no
// memory for the empty part of its rectangle; a rectangle that would need more than
// kMaxTiles tiles is not drawn at all. When the rectangle grows (live data) and its grid
// stays where it was, the tiles move to their new indexes with their renderings; the
// images of dropped tiles are reused by the next tiles rendered.
class DataPathImage
{
public:
    static constexpr qint64 kMaxTiles = 6000000;
    static constexpr int kTileSize = 128;

    struct Run
    {
        TimestampInterval time;
        // Drawing cache indexes of the run's first and last entry; a segment that only
        // crosses the tile has a run of its own with first = last + 1 (its end).
        int first = 0;
        int last = 0;
        bool operator==(const Run& o) const
        {
            return time.from == o.time.from && time.to == o.time.to && first == o.first && last == o.last;
        }
    };

    struct DataPathImageTile
    {
        int x = 0;
        int y = 0;
        QImage image;
        bool generated = false;
        QVector<Run> runs;
        unsigned paintCycle = 0;
    };

    DataPathImage();

    void setDataPath(const DataPath& path);
    void restrictPath(int from, int to);
    void clearTiles();
    // The path got new points (live data): the runs are computed again at the next paint,
    // and only tiles whose runs or drawn cache entries changed are rendered again.
    void pathChanged() { m_intervalsLoaded = false; }
    void clear();
    void paintPath(QPainter& painter, QSize size);
    void paintTile(DataPathImageTile& tile, QPainter& painter, unsigned cycle);
    void generateTile(DataPathImageTile& tile);
    bool tileNeedsUpdate(int index, TimestampInterval a, TimestampInterval b) const;
    void loadTilesTimeintervals();

    // For tests and the benchmark.
    int tileCount() const { return m_tiles.size(); }
    const DataPathImageTile* tile(int index) const;
    // Tiles rendered since construction.
    int renderCount() const { return m_renders; }
    QSize layoutSize() const { return m_layout; }

private:
    bool settingsMatch() const;
    // Lays the tiles out anew for a rectangle of that many columns and rows whose corner
    // lies that many tiles up and left of the old one; tiles outside it are dropped.
    void moveTiles(qint64 columns, qint64 rows, qint64 shiftColumns, qint64 shiftRows);
    void dropImage(QImage& image);
    // Calls take with the index of each tile that the segment between two points (pixels
    // from the layout's corner) crosses between their own tiles.
    void forTilesBetween(qint64 x0, qint64 y0, qint64 x1, qint64 y1, const std::function<void(int)>& take) const;
    void copySettings();

    const DataPath* m_path = nullptr;
    QHash<int, DataPathImageTile> m_tiles;
    QSize m_layout{-1, -1};
    // The layout's top-left corner on the path's own pixel grid (without its offset).
    qint64 m_cornerX = 0;
    qint64 m_cornerY = 0;
    // Images of dropped tiles, at most a window's worth: memory of a new image is fresh,
    // and faulting it in costs more than drawing the tile.
    QVector<QImage> m_spareImages;
    int m_spareLimit = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_from = -1;
    int m_to = -1;
    int m_lastFrom;
    int m_lastTo;
    TrackStyle m_style; // the path's style when the tiles were drawn
    bool m_intervalsLoaded = false;
    int m_renders = 0;
    static unsigned s_paintCycle;
};

#endif // DATAPATHIMAGE_H
