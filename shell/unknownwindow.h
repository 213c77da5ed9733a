#ifndef UNKNOWNWINDOW_H
#define UNKNOWNWINDOW_H

#include "json.h"
#include "kadrelwidget.h"

#include <QLabel>
#include <QString>

// Stands in for a window this program does not make, in the window's place of the
// workspace: it says why in its pane and keeps the window's layout entry exactly as it was
// read, so that saving the layout gives the window back unchanged instead of dropping it.
class StandInWindow : public KadrelWidget<QLabel>
{
    Q_OBJECT

public:
    ~StandInWindow() override;

    const QString& kind() const { return m_kind; }
    // The label of one of the program's kinds, else the kind name itself.
    const QString& label() const { return m_label; }

    // Keeps a copy of every member of the entry.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    // Writes the kept members back in their order, all but "Type", which the workspace
    // writes itself; into an exported layout only those exported() keeps.
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager*) override {}

protected:
    StandInWindow(const QString& kind, QWidget* parent);
    // Whether a member goes into an exported layout: all of them, unless the kind says.
    virtual bool exported(const char* key) const
    {
        Q_UNUSED(key)
        return true;
    }

private:
    QString m_kind;
    QString m_label;
    JsonValue m_entry; // an object, once loaded
};

// A window whose kind this program cannot make: a layout saved by another version, or a
// kind whose library this build does not have.
class UnknownWindow : public StandInWindow
{
    Q_OBJECT

public:
    UnknownWindow(const QString& kind, QWidget* parent);
};

// A window of a kind that draws through OpenGL, on a system that gives no OpenGL drawing
// (OpenGLDrawing::available()): the view itself is never made, since it would leave the
// whole main window black.
class UndrawnWindow : public StandInWindow
{
    Q_OBJECT

public:
    // exportedKeys: the members the view itself writes into an exported layout (its
    // display choices, not the sensors of one model).
    UndrawnWindow(const QString& kind, const QStringList& exportedKeys, QWidget* parent);

protected:
    bool exported(const char* key) const override;

private:
    QStringList m_exportedKeys;
};

#endif // UNKNOWNWINDOW_H
