/*
 * Answers whether OpenGL drawing works, either by trying once or by taking the answer given to
 * assume. A real try makes a context, makes it current on an offscreen surface, and logs the
 * reason for a failure.
 */
#include "opengldrawing.h"

#include "shelllog.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

// Empty when a context can be made and used, else why not.
QString contextFailure()
{
    QOpenGLContext context;
    if (!context.create())
        return QStringLiteral("no OpenGL context can be made");
    // The surface takes the context's own format, so the two can be made current together.
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return QStringLiteral("an OpenGL context was made but cannot be used");
    // Releases the context before the local context and surface are destroyed.
    context.doneCurrent();
    return QString();
}

// -1: ask the system; 0 or 1: the answer given by assume().
int g_assumed = -1;

} // namespace

void OpenGLDrawing::assume(bool drawing)
{
    g_assumed = drawing ? 1 : 0;
}

bool OpenGLDrawing::available()
{
    // A value given to assume wins, even after the system's answer has been cached.
    if (g_assumed >= 0)
        return g_assumed == 1;
    // The static local is computed the first time this line is reached, so the system is tried at
    // most once.
    static const bool answer = [] {
        const QString failure = contextFailure();
        if (failure.isEmpty())
            return true;
        qCWarning(lcShell).noquote() << QStringLiteral("No OpenGL drawing on the platform \"%1\": %2. The graph, "
                                                       "dial, horizon and values windows show a text in their place "
                                                       "and device configuration windows do not open.")
                                            .arg(QGuiApplication::platformName(), failure);
        return false;
    }();
    return answer;
}
