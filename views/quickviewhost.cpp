/*
 * Ties a QQuickWidget to C++: it follows the view's load status, takes each loaded root, forwards
 * the root's QML signals as its own and sets the theme colour on it. A failed load logs each QML
 * error and, when reporting is on, shows one message box. A failure to draw lays a label over the
 * view, kept to the view's size by an event filter. rootChanged fires on every new root, null
 * included.
 */
#include "quickviewhost.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include "config.h"
#include "kadrelresources.h"
#include "viewslog.h"

QuickViewHost::QuickViewHost(QQuickWidget* view, bool reportErrors)
    : QObject(view), m_view(view), m_reportErrors(reportErrors)
{
    connect(view, &QQuickWidget::statusChanged, this, &QuickViewHost::onStatusChanged);
    // Unheard, a view that gets no drawing context ends the whole program. The view reports
    // it while it prepares to draw, so the answer waits until that is over.
    connect(view, &QQuickWidget::sceneGraphError, this,
            [this](QQuickWindow::SceneGraphError, const QString& message) { drawingFailed(message); },
            Qt::QueuedConnection);
}

// The root item follows the view's size; right clicks raise customContextMenuRequested rather than
// a built-in menu.
void QuickViewHost::prepareSensorView(QQuickWidget* view)
{
    initKadrelResources();
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->setMinimumSize(200, 100);
    view->setAcceptDrops(true);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

void QuickViewHost::load(const QUrl& source)
{
    m_view->setSource(source);
    // A local source is ready before setSource returns; take the root over in case the
    // status did not change on the way.
    if (m_view->status() == QQuickWidget::Ready && m_root != m_view->rootObject())
        setRoot(m_view->rootObject());
}

void QuickViewHost::onStatusChanged(QQuickWidget::Status status)
{
    switch (status) {
    case QQuickWidget::Ready:
        setRoot(m_view->rootObject());
        break;
    case QQuickWidget::Null:
    case QQuickWidget::Error:
        setRoot(nullptr);
        for (const QQmlError& error : m_view->errors())
            qCWarning(lcViews).noquote() << error.toString();
        // QMessageBox::critical runs its own event loop, so the status can change again meanwhile;
        // m_inBox lets only one box be open at a time.
        if (m_reportErrors && !m_inBox) {
            m_inBox = true;
            QMessageBox::critical(m_view, tr("Display error"), tr("Error encountered while loading graphics"),
                                  QMessageBox::Ok);
            m_inBox = false;
        }
        break;
    case QQuickWidget::Loading:
        break;
    }
}

void QuickViewHost::drawingFailed(const QString& message)
{
    // The view tries again on every show and resize; it is said once.
    if (m_drawingFailure)
        return;
    qCWarning(lcViews).noquote() << "A view cannot draw:" << message;
    // A child of the view, so it is drawn over the view and is deleted with it.
    m_drawingFailure = new QLabel(tr("This view cannot be shown: the system gives it no OpenGL drawing."), m_view);
    m_drawingFailure->setAlignment(Qt::AlignCenter);
    m_drawingFailure->setWordWrap(true);
    m_drawingFailure->setMargin(8);
    m_drawingFailure->setAutoFillBackground(true);
    // The view under the text keeps its menu and drops.
    m_drawingFailure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_drawingFailure->setGeometry(m_view->rect());
    // Installed only once the label exists, so that ordinary views are not filtered.
    m_view->installEventFilter(this);
    m_drawingFailure->show();
}

bool QuickViewHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize && m_drawingFailure)
        m_drawingFailure->setGeometry(m_view->rect());
    return QObject::eventFilter(watched, event);
}

// Cuts every connection from the old root to this host first, so a replaced root sends nothing
// more.
void QuickViewHost::setRoot(QObject* root)
{
    if (m_root)
        disconnect(m_root.data(), nullptr, this, nullptr);
    m_root = root;
    if (root) {
        // Each signal is relayed only when the QML root declares that exact signature; a root
        // lacking it is left as is.
        relay("sensorDropped(int,int)", QMetaMethod::fromSignal(&QuickViewHost::sensorDropped));
        relay("popupMenu(int)", QMetaMethod::fromSignal(&QuickViewHost::popupMenuAt));
        relay("popupMenu()", QMetaMethod::fromSignal(&QuickViewHost::popupMenu));
        relay("setFocus()", QMetaMethod::fromSignal(&QuickViewHost::setFocus));
        // A new root starts without the theme, so the colour is set on each one.
        applyTheme();
    }
    emit rootChanged(root);
}

void QuickViewHost::relay(const char* signature, const QMetaMethod& target)
{
    const QMetaObject* meta = m_root->metaObject();
    const int index = meta->indexOfSignal(signature); // QML
    if (index < 0)
        return;
    connect(m_root.data(), meta->method(index), this, target);
}

// False when there is no root or setProperty fails.
bool QuickViewHost::setRootProperty(const char* name, const QVariant& value)
{
    if (!m_root)
        return false;
    return m_root->setProperty(name, value); // QML
}

QVariant QuickViewHost::rootProperty(const char* name) const
{
    return m_root ? m_root->property(name) : QVariant(); // QML
}

void QuickViewHost::applyTheme()
{
    setRootProperty("themeColor", Config::getCurrentThemeColor());
}
