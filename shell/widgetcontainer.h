#ifndef WIDGETCONTAINER_H
#define WIDGETCONTAINER_H

#include <QHash>
#include <QSplitter>
#include <QString>
#include <QWidget>

#include "kadrelwidget.h"

class ElidedLabel;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class WidgetManager;

// Splitter of a layout container. Beside the splitter's own list of child widgets it
// remembers, for each child, its type name (the window's kind name, or "Container" for a
// child container) and its layout interface.
class ZeviWidgetSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit ZeviWidgetSplitter(QWidget* parent = nullptr);

    // Adds the child's widget as the last child under `name`, replacing an earlier entry;
    // a widget that sits in another splitter moves here.
    void addWidget(const QString& name, IKadrelWidget* child);
    // The layout interface of the child at `index`; null when there is none.
    IKadrelWidget* widget(int index) const;
    // The type name of the child at `index`; empty when there is none.
    QString widgetName(int index) const;

protected:
    void childEvent(QChildEvent* event) override;

private:
    struct NamedWidget
    {
        QString name;
        IKadrelWidget* widget;
    };
    QHash<const QObject*, NamedWidget> m_widgets;
};

// Node of the dockable layout tree. A container either shows one window under a header
// (the window kind's label and a "Menu" button), or is split into child containers, or
// is empty. The header menu replaces the window, splits the container, undocks it into
// a window of its own, removes it, and copies and pastes window settings. Containers
// write themselves into the layout JSON and rebuild themselves from it.
class WidgetContainer : public QWidget, public IKadrelWidget
{
    Q_OBJECT

public:
    // Limits of a layout that is read; a layout beyond them is refused as a whole.
    static const int kMaxDepth = 32;       // containers nested in each other
    static const int kMaxItems = 64;       // items in one container
    static const int kMaxNodes = 1024;     // containers and windows in one layout
    static const int kMaxPaneSize = 65535; // pixels of one splitter pane

    // The bus shared by every container; set once before any container is built.
    static WidgetManager* Manager;

    // A root container: no parent container, empty.
    explicit WidgetContainer(QWidget* parent = nullptr);
    // A child container of `parentContainer` that takes over `content` (a window or a
    // container) under `name`; used to wrap the current window when a leaf is split.
    WidgetContainer(const QString& name, IKadrelWidget* content,
                    WidgetContainer* parentContainer);
    ~WidgetContainer() override;

    // Replaces what the container holds by the layout object's content. Everything is
    // checked before the container is touched: a layout that is refused leaves it as it
    // was. 6 when "Type" is not "Container" or a value is out of the limits above.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    // Writes the container object: "Type", "Vertical", "Items", "Sizes". Returns 0; the
    // writer keeps any error.
    ErrorCode save(Json* writer, bool isExport) override;
    QWidget* asQWidget() override { return this; }
    const QWidget* asQWidget() const override { return this; }

    // Checks a container object and everything in it against the rules of load
    // without building anything: 0 when load would accept it, else load's error.
    static ErrorCode checkLayout(Vector<JsonKeyValue*>* members);

    // Adds a new window of the kind beside (horizontal) or below (vertical) the content.
    void addWidget(const QString& kind, Qt::Orientation orientation);
    // Takes a child out of this split container and folds the remaining sibling into it.
    void detachChildContainer(WidgetContainer* child);
    void setHeaderVisible(bool visible);

    // The header menu, built anew for each use; the caller owns it.
    QMenu* createHeaderMenu(QWidget* parent = nullptr);

    WidgetContainer* parentContainer() const { return m_parentContainer; }
    ZeviWidgetSplitter* splitter() const { return m_splitter; }
    QString label() const;
    bool isHeaderVisible() const;

public slots:
    // Replaces the content by a new window of the kind; null (container left empty)
    // for a kind the factory does not know.
    IZeviLeafWidget* createWidget(const QString& kind);
    // Shows, in place of a window of a kind that cannot be made, a pane that says so and
    // keeps the window's layout entry for the next save.
    void placeUnknownWindow(const QString& kind, Vector<JsonKeyValue*>* entry);
    void addHorizontalPressed(QString widget);
    void addVerticalPressed(QString widget);
    void buttonPressed();
    void removePressed();
    void undockWindow();
    void copyProperties();
    void pasteProperties();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void clearContent();
    void buildContent(Vector<JsonKeyValue*>* members);
    bool hasChildContainer() const;
    // Header shown unless the container holds a child container, so that the menu of
    // every window stays reachable.
    void refreshHeader();
    // True when the container holds no more than one window and has a parent container.
    bool isDetachable() const;

    WidgetContainer* m_parentContainer = nullptr;
    ZeviWidgetSplitter* m_splitter = nullptr;
    QPushButton* m_button = nullptr;
    ElidedLabel* m_label = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
};

#endif // WIDGETCONTAINER_H
