#ifndef OPENGLDRAWING_H
#define OPENGLDRAWING_H

// Whether the system gives this program OpenGL drawing. A top-level window that holds a
// widget drawn through OpenGL (QOpenGLWidget, QQuickWidget) is composed through OpenGL as
// a whole, even while that widget is hidden: without a context the whole window stays
// black. Such widgets are therefore made only when this says yes.
namespace OpenGLDrawing {

// Decided once, the first time it is asked, by making a context and making it current on
// an offscreen surface; a no is logged once with the reason. GUI thread, after the
// application object.
bool available();
// Answers `available` from now on instead of asking the system: a fuzz target on a platform
// without drawing still loads the views' own layout entries (their widgets are never shown).
void assume(bool drawing);

} // namespace OpenGLDrawing

#endif // OPENGLDRAWING_H
