#ifndef UNKNOWNWINDOW_H
#define UNKNOWNWINDOW_H

#include "json.h"
#include "kadrelwidget.h"

#include <QLabel>
#include <QString>

// Stands in for a window whose kind this program cannot make: a layout saved by another
// version, or a kind whose library this build does not have. It says so in its pane and
// keeps the window's layout entry exactly as it was read, so that saving the layout gives
// the window back unchanged instead of dropping it.
class UnknownWindow : public KadrelWidget<QLabel>
{
    Q_OBJECT

public:
    UnknownWindow(const QString& kind, QWidget* parent);
    ~UnknownWindow() override;

    const QString& kind() const { return m_kind; }
    // The label of one of the program's kinds, else the kind name itself.
    const QString& label() const { return m_label; }

    // Keeps a copy of every member of the entry.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    // Writes the kept members back in their order, all but "Type", which the workspace
    // writes itself.
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager*) override {}

private:
    QString m_kind;
    QString m_label;
    JsonValue m_entry; // an object, once loaded
};

#endif // UNKNOWNWINDOW_H
