#ifndef SCREENFIT_H
#define SCREENFIT_H

#include <QList>
#include <QMargins>
#include <QRect>

// Where a window stored in a layout may go: layouts come from files and other machines,
// so a stored place may be off every screen, huge or negative.
namespace ScreenFit {

// Smallest size a restored window gets.
constexpr int kMinWidth = 100;
constexpr int kMinHeight = 80;

// The wanted place (as stored: any int values) made to fit: no larger than the screen it
// lands on (the one holding its centre, else the nearest), at least the minimum size, and
// wholly on that screen. With no screens the place is only given the minimum size.
// A stored place is the window's inside; frame is what the window manager draws around it
// (title bar, borders), which has to be on the screen too.
QRect fit(int x, int y, int width, int height, const QList<QRect>& screens, const QMargins& frame = QMargins());

} // namespace ScreenFit

#endif // SCREENFIT_H
