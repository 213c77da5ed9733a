#ifndef KADRELWIDGET_H
#define KADRELWIDGET_H

#include "errorcode.h"
#include "json.h"
#include "vector.h"

class QWidget;
class WidgetManager;

// Everything that is stored in a window layout: layout containers and every window.
class SerializableWidget
{
public:
    virtual ~SerializableWidget() {}

    // Reads the object's own members from a parsed layout object (the object that also
    // carries "Type"); 0 on success.
    virtual ErrorCode load(Vector<JsonKeyValue*>* members) = 0;
    // Writes the object's own members into an object the caller has opened. `isExport`
    // is set only for a layout exported to a file: members bound to the data shown now
    // may then be left out.
    virtual ErrorCode save(Json* writer, bool isExport) = 0;
};

// A layout node that is a widget: a container or a window.
class IKadrelWidget : public SerializableWidget
{
public:
    virtual QWidget* asQWidget() = 0;
    virtual const QWidget* asQWidget() const = 0;
};

// A window of the workspace (a leaf of the layout tree). The workspace calls
// connectManager once, right after construction and before the window is placed; the
// window then connects its slots to the bus's request signals and its signals to the
// bus's slots, and keeps the pointer to read the telemetry model.
class IZeviLeafWidget : public IKadrelWidget
{
public:
    virtual void connectManager(WidgetManager* manager) = 0;
};

// Base of every window class: a Qt widget class (QWidget, QOpenGLWidget, QQuickWidget,
// QTreeView or QTreeWidget) that is also a leaf of the layout tree. The window classes
// implement load, save and connectManager.
template <typename T>
class KadrelWidget : public T, public IZeviLeafWidget
{
public:
    explicit KadrelWidget(QWidget* parent = nullptr)
        : T(parent)
    {
    }
    ~KadrelWidget() override {}

    QWidget* asQWidget() override { return this; }
    const QWidget* asQWidget() const override { return this; }
};

#endif // KADRELWIDGET_H
