/*
 * Builds the dockable layout tree of the workspace. Each WidgetContainer holds a
 * ZeviWidgetSplitter whose children are either one window or child containers, each recorded under
 * a name; the name "Container" marks a child container. Splitting wraps the current window in a
 * new child container and appends another. Removing or undocking one of exactly two children folds
 * the other's children back into the parent. The static Manager serves every container for focus,
 * window registration and copied properties.
 */
#include "widgetcontainer.h"

#include <QBuffer>
#include <QChildEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopedPointer>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "elidedlabel.h"
#include "json_fs.h"
#include "kadrelwidgetfactory.h"
#include "widgetmanager.h"
#include "shelllog.h"
#include "unknownwindow.h"

namespace {

// hasChildContainer, paintEvent and detachChildContainer go by this name, not by the widget's
// type.
const QString kContainerName = QStringLiteral("Container");

} // namespace

// ---------------------------------------------------------------------------------------
// ZeviWidgetSplitter

ZeviWidgetSplitter::ZeviWidgetSplitter(QWidget* parent)
    : QSplitter(parent)
{
}

// Entries are keyed by the QWidget, the pointer QSplitter::widget() returns, so widget() and
// widgetName() find them by index.
void ZeviWidgetSplitter::addWidget(const QString& name, IKadrelWidget* child)
{
    if (!child || !child->asQWidget())
        return;
    QWidget* widget = child->asQWidget();
    m_widgets.insert(widget, NamedWidget{name, child});
    QSplitter::addWidget(widget);
}

IKadrelWidget* ZeviWidgetSplitter::widget(int index) const
{
    const QWidget* child = QSplitter::widget(index);
    if (!child)
        return nullptr;
    const auto found = m_widgets.constFind(child);
    return found == m_widgets.constEnd() ? nullptr : found->widget;
}

QString ZeviWidgetSplitter::widgetName(int index) const
{
    const QWidget* child = QSplitter::widget(index);
    if (!child)
        return QString();
    const auto found = m_widgets.constFind(child);
    return found == m_widgets.constEnd() ? QString() : found->name;
}

// The base class runs first; a child that leaves, by reparenting or deletion, loses its entry, so
// no lookup returns a widget that has gone.
void ZeviWidgetSplitter::childEvent(QChildEvent* event)
{
    QSplitter::childEvent(event);
    if (event->removed())
        m_widgets.remove(event->child());
}

// ---------------------------------------------------------------------------------------
// WidgetContainer

WidgetManager* WidgetContainer::Manager = nullptr;

WidgetContainer::WidgetContainer(QWidget* parent)
    : QWidget(parent)
{
    buildLayout();
}

// addWidget moves the content out of its old splitter; a container given as content is re-pointed
// at this wrapper.
WidgetContainer::WidgetContainer(const QString& name, IKadrelWidget* content,
                                 WidgetContainer* parentContainer)
    : QWidget(parentContainer), m_parentContainer(parentContainer)
{
    buildLayout();
    if (auto* container = dynamic_cast<WidgetContainer*>(content))
        container->m_parentContainer = this;
    m_splitter->addWidget(name, content);
    refreshHeader();
}

WidgetContainer::~WidgetContainer() = default;

// The focus repaint is connected only if Manager is already set, so Manager must be assigned
// before containers are built.
void WidgetContainer::buildLayout()
{
    if (Manager) {
        connect(Manager, &WidgetManager::focusUpdateRequest, this,
                QOverload<>::of(&QWidget::update));
    }
    m_button = new QPushButton(tr("Menu"), this);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QPushButton::clicked, this, &WidgetContainer::buttonPressed);

    m_splitter = new ZeviWidgetSplitter(this);
    m_splitter->setChildrenCollapsible(false);
    m_label = new ElidedLabel(this);
    // The header names the window kind, which may come from a file or a translation: a
    // long name is shortened with "…" rather than making the container wider than the
    // screen.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_mainLayout = new QVBoxLayout(this);
    m_headerLayout = new QHBoxLayout();
    m_headerLayout->addWidget(m_label);
    m_headerLayout->addWidget(m_button);
    m_mainLayout->addLayout(m_headerLayout);
    m_mainLayout->addWidget(m_splitter);

    setHeaderVisible(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A hidden header also drops the outer margins to zero, so nested split containers fill their
// panes edge to edge.
void WidgetContainer::setHeaderVisible(bool visible)
{
    m_label->setVisible(visible);
    m_button->setVisible(visible);
    const int margin = visible ? 5 : 0;
    m_headerLayout->setContentsMargins(margin, margin, margin, margin);
    if (visible) {
        QStyle* s = style();
        m_mainLayout->setContentsMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                         s->pixelMetric(QStyle::PM_LayoutTopMargin),
                                         s->pixelMetric(QStyle::PM_LayoutRightMargin),
                                         s->pixelMetric(QStyle::PM_LayoutBottomMargin));
    } else {
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
    }
}

// isHidden reflects the explicit hide, so the answer holds even before the container is first
// shown, when isVisible would be false.
bool WidgetContainer::isHeaderVisible() const
{
    return !m_button->isHidden();
}

QString WidgetContainer::label() const
{
    return m_label->fullText();
}

bool WidgetContainer::hasChildContainer() const
{
    for (int i = 0; i < m_splitter->count(); ++i) {
        if (m_splitter->widgetName(i) == kContainerName)
            return true;
    }
    return false;
}

void WidgetContainer::refreshHeader()
{
    setHeaderVisible(!hasChildContainer());
}

// The root, and any container split into two or more, can be neither removed nor undocked.
bool WidgetContainer::isDetachable() const
{
    return m_parentContainer && m_splitter->count() <= 1;
}

// setParent(nullptr) takes the child out of the splitter at once, so count() falls and the loop
// ends; deletion waits for the event loop.
void WidgetContainer::clearContent()
{
    while (m_splitter->count() > 0) {
        QWidget* child = m_splitter->QSplitter::widget(0);
        child->setParent(nullptr);
        child->deleteLater();
    }
}

// The old content goes first, so an unknown kind leaves the container empty with its header shown.
// The window is stored under the creator's export name, registered with Manager and made active.
IZeviLeafWidget* WidgetContainer::createWidget(const QString& kind)
{
    clearContent();
    IWidgetCreator* creator = WidgetFactory::getCreator(kind);
    IZeviLeafWidget* window = creator ? creator->create(this) : nullptr;
    if (!window || !window->asQWidget()) {
        refreshHeader();
        return nullptr;
    }
    if (Manager)
        window->connectManager(Manager);
    m_splitter->addWidget(creator->getExportName(), window);
    if (Manager) {
        Manager->addWidget(window->asQWidget());
        Manager->setActive(window->asQWidget());
    }
    m_label->setFullText(creator->getLabel());
    refreshHeader();
    return window;
}

// The kind name is kept as the splitter name; the pane keeps the entry for writing back.
void WidgetContainer::placeUnknownWindow(const QString& kind, Vector<JsonKeyValue*>* entry)
{
    clearContent();
    auto* window = new UnknownWindow(kind, this);
    window->load(entry);
    m_splitter->addWidget(kind, window);
    m_label->setFullText(window->label());
    refreshHeader();
}

// A container holding one window wraps it, label included, in a new child container and hides its
// own header; a new child container of the kind is then appended. A leaf A split horizontally with
// B becomes [Container(A), Container(B)]. An already split container keeps its orientation and
// gains a further child.
void WidgetContainer::addWidget(const QString& kind, Qt::Orientation orientation)
{
    if (m_splitter->count() == 1 && m_splitter->widget(0)) {
        setHeaderVisible(false);
        m_splitter->setOrientation(orientation);
        auto* wrapper = new WidgetContainer(m_splitter->widgetName(0), m_splitter->widget(0), this);
        wrapper->m_label->setFullText(m_label->fullText());
        m_splitter->addWidget(kContainerName, wrapper);
    }
    auto* child = new WidgetContainer(this);
    // The root constructor leaves this link null; removal and undocking need it.
    child->m_parentContainer = this;
    child->createWidget(kind);
    m_splitter->addWidget(kContainerName, child);
    refreshHeader();
}

void WidgetContainer::addHorizontalPressed(QString widget)
{
    addWidget(widget, Qt::Horizontal);
}

void WidgetContainer::addVerticalPressed(QString widget)
{
    addWidget(widget, Qt::Vertical);
}

// Each kind's actions capture its name by value; with this as context, they disconnect when the
// container is deleted. Undock and Remove re-check isDetachable when triggered.
QMenu* WidgetContainer::createHeaderMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QMenu* setType = menu->addMenu(tr("Set window type"));
    QMenu* addHorizontal = menu->addMenu(tr("Add window horizontally"));
    QMenu* addVertical = menu->addMenu(tr("Add window vertically"));
    const QVector<IWidgetCreator*> creators = WidgetFactory::creators();
    for (IWidgetCreator* creator : creators) {
        const QString kind = creator->getExportName();
        connect(setType->addAction(creator->getIcon(), creator->getLabel()),
                &QAction::triggered, this, [this, kind] { createWidget(kind); });
        connect(addHorizontal->addAction(creator->getIcon(), creator->getLabel()),
                &QAction::triggered, this, [this, kind] { addWidget(kind, Qt::Horizontal); });
        connect(addVertical->addAction(creator->getIcon(), creator->getLabel()),
                &QAction::triggered, this, [this, kind] { addWidget(kind, Qt::Vertical); });
    }

    QAction* undock = menu->addAction(tr("Undock window"));
    undock->setEnabled(m_parentContainer != nullptr);
    undock->setStatusTip(tr("Moves the window into a window of its own; the main window's own area stays"));
    connect(undock, &QAction::triggered, this, &WidgetContainer::undockWindow);
    menu->addSeparator();
    QAction* copy = menu->addAction(QIcon(QStringLiteral(":/Icons/Program/Resources/copy16x16.png")),
                                    tr("Copy window properties"));
    connect(copy, &QAction::triggered, this, &WidgetContainer::copyProperties);
    QAction* paste = menu->addAction(
        QIcon(QStringLiteral(":/Icons/Program/Resources/edit_paste16x16.png")),
        tr("Paste window properties"));
    paste->setEnabled(Manager && Manager->hasStoredWidgetProperties());
    paste->setStatusTip(tr("Gives this window the properties copied from another; copy a window's properties first"));
    connect(paste, &QAction::triggered, this, &WidgetContainer::pasteProperties);
    menu->addSeparator();
    QAction* remove = menu->addAction(style()->standardIcon(QStyle::SP_BrowserStop),
                                      tr("Remove window"));
    remove->setEnabled(m_parentContainer != nullptr);
    remove->setStatusTip(tr("Removes the window from its area; the main window's own area stays"));
    connect(remove, &QAction::triggered, this, &WidgetContainer::removePressed);
    return menu;
}

void WidgetContainer::buttonPressed()
{
    // The menu has no parent: a command may remove this container while the menu runs.
    QScopedPointer<QMenu> menu(createHeaderMenu());
    // The scoped pointer deletes the menu once exec returns, after the chosen command has run.
    menu->exec(m_button->mapToGlobal(m_button->rect().bottomLeft()));
}

// The detach runs while this container is still in the parent's splitter, where it is looked up. A
// parent with three or more children refuses, and setParent(nullptr) alone takes this one out
// without folding.
void WidgetContainer::removePressed()
{
    if (!isDetachable())
        return;
    WidgetContainer* parent = m_parentContainer;
    parent->detachChildContainer(this);
    setParent(nullptr);
    m_parentContainer = nullptr;
    parent->refreshHeader();
    deleteLater();
}

// The new window is parented to the top-level window, so it goes with it. A cleared link disables
// Undock and Remove in the undocked container's menu.
void WidgetContainer::undockWindow()
{
    if (!isDetachable())
        return;
    WidgetContainer* parent = m_parentContainer;
    auto* window = new QMainWindow(this->window());
    window->resize(size());
    window->setObjectName(QStringLiteral("DataWindow"));
    window->setWindowTitle(tr("ZEVI Kadrel: Data Window"));
    parent->detachChildContainer(this);
    m_parentContainer = nullptr;
    window->setCentralWidget(this);
    window->showNormal();
    parent->refreshHeader();
    parent->update();
}

// After child leaves, the sibling left at index 0 hands over its children, orientation and pane
// sizes, and is deleted later. Children are collected first, because each move shortens the
// sibling's splitter; sizes are read before any move. With [X, Y], where Y is split vertically
// into [P, Q], removing X leaves this container vertical with [P, Q].
void WidgetContainer::detachChildContainer(WidgetContainer* child)
{
    if (!child)
        return;
    if (m_splitter->count() != 2) {
        qCDebug(lcShell, "Unable to remove window");
        return;
    }
    if (m_splitter->indexOf(child) < 0)
        return;
    child->setParent(nullptr);

    auto* sibling = m_splitter->widgetName(0) == kContainerName
                        ? dynamic_cast<WidgetContainer*>(m_splitter->widget(0))
                        : nullptr;
    if (!sibling) {
        // A window in front of child containers, as a layout file may have it: it
        // stays, and gets its header back.
        qCDebug(lcShell, "Unable to remove window");
        if (IWidgetCreator* creator = WidgetFactory::getCreator(m_splitter->widgetName(0)))
            m_label->setFullText(creator->getLabel());
        refreshHeader();
        return;
    }

    sibling->setParent(nullptr);
    ZeviWidgetSplitter* from = sibling->m_splitter;
    const QList<int> sizes = from->sizes();
    QList<QPair<QString, IKadrelWidget*>> children;
    for (int i = 0; i < from->count(); ++i) {
        if (from->widget(i))
            children.append(qMakePair(from->widgetName(i), from->widget(i)));
    }
    for (const auto& entry : children) {
        if (auto* container = dynamic_cast<WidgetContainer*>(entry.second))
            container->m_parentContainer = this;
        m_splitter->addWidget(entry.first, entry.second);
    }
    m_splitter->setOrientation(from->orientation());
    if (children.size() > 1)
        m_splitter->setSizes(sizes);
    // A sibling that held one window passes its label on.
    if (!hasChildContainer())
        m_label->setFullText(sibling->m_label->fullText());
    refreshHeader();
    sibling->deleteLater();
}

// The container and everything in it are written as a non-export layout into memory; a failed open
// or close keeps the earlier stored properties.
void WidgetContainer::copyProperties()
{
    QBuffer buffer;
    Json writer;
    if (writer.openFile(WriteBuffer, &buffer) != ERR_OK)
        return;
    save(&writer, false);
    if (writer.closeFile() != ERR_OK)
        return;
    qCDebug(lcShell).noquote() << "Window properties:" << QString::fromUtf8(buffer.data());
    if (Manager)
        Manager->setStoredWidgetProperties(buffer.data());
}

// The stored bytes are parsed afresh and replace the container's whole content; a parse error
// leaves it as it was.
void WidgetContainer::pasteProperties()
{
    if (!Manager || !Manager->hasStoredWidgetProperties())
        return;
    QBuffer buffer;
    buffer.setData(Manager->getStoredWidgetProperties());
    Json json;
    if (json.Parse(ReadChunk, nullptr, &buffer) != ERR_OK)
        return;
    if (Vector<JsonKeyValue*>* members = json.getRoot()->getObject())
        load(members);
}

// A split container draws nothing itself. A single-window container sets its state to focus alone
// when its window is Manager's active widget, so that the style draws it as focused.
void WidgetContainer::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_splitter->count() >= 2)
        return;
    QStyleOption option;
    option.initFrom(this);
    QWidget* active = Manager ? Manager->getActiveWidget() : nullptr;
    if (active && m_splitter->count() == 1 && m_splitter->widgetName(0) != kContainerName
        && m_splitter->QSplitter::widget(0) == active)
        option.state = QStyle::State_HasFocus;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void WidgetContainer::mousePressEvent(QMouseEvent* event)
{
    // Kept here, so that a press on the header or margin does not reach the containers
    // around this one.
    event->accept();
}
