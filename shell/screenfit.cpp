#include "screenfit.h"

#include <QtGlobal>

#include <climits>

namespace ScreenFit {

namespace {

// Squared distance of a point to a rectangle (0 inside), in 64 bits: stored places can be
// anywhere in the int range.
qint64 distance(const QPoint& point, const QRect& rect)
{
    const qint64 dx = point.x() < rect.left() ? qint64(rect.left()) - point.x()
                      : point.x() > rect.right() ? qint64(point.x()) - rect.right() : 0;
    const qint64 dy = point.y() < rect.top() ? qint64(rect.top()) - point.y()
                      : point.y() > rect.bottom() ? qint64(point.y()) - rect.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect fit(int x, int y, int width, int height, const QList<QRect>& frameScreens, const QMargins& frame)
{
    // The inside of the window fits where the screen leaves room for the frame.
    QList<QRect> screens;
    for (const QRect& screen : frameScreens) {
        const QRect inside = screen.marginsRemoved(frame);
        screens << QRect(inside.topLeft(), QSize(qMax(0, inside.width()), qMax(0, inside.height())));
    }
    const int w = qMax(kMinWidth, width);
    const int h = qMax(kMinHeight, height);
    if (screens.isEmpty())
        return QRect(qMin(x, INT_MAX - w), qMin(y, INT_MAX - h), w, h);

    // The centre, computed without overflow.
    const QPoint centre(int(qBound<qint64>(INT_MIN, qint64(x) + w / 2, INT_MAX)),
                        int(qBound<qint64>(INT_MIN, qint64(y) + h / 2, INT_MAX)));
    QRect screen = screens.first();
    qint64 best = distance(centre, screen);
    for (const QRect& candidate : screens) {
        const qint64 d = distance(centre, candidate);
        if (d < best) {
            best = d;
            screen = candidate;
        }
    }
    const int fitW = qMin(w, qMax(kMinWidth, screen.width()));
    const int fitH = qMin(h, qMax(kMinHeight, screen.height()));
    const int fitX = int(qBound<qint64>(screen.left(), x, qint64(screen.left()) + screen.width() - fitW));
    const int fitY = int(qBound<qint64>(screen.top(), y, qint64(screen.top()) + screen.height() - fitH));
    return QRect(fitX, fitY, fitW, fitH);
}

} // namespace ScreenFit
