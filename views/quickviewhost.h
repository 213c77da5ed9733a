#ifndef QUICKVIEWHOST_H
#define QUICKVIEWHOST_H

#include <QObject>
#include <QPointer>
#include <QQuickWidget>
#include <QVariant>

class QLabel;

// The C++ side of a window's QML view: follows the view's status, keeps its root item,
// turns the root's signals into typed signals of this object and sets the root's
// properties. A view that fails to load shows the "Display error" box (when asked to);
// from then on every property write is skipped. A view that gets no OpenGL drawing says
// so in its place and the program goes on.
//
// QML items are reached by name by nature: the names below are the views' contract.
class QuickViewHost : public QObject
{
    Q_OBJECT

public:
    // `reportErrors`: a view that cannot be loaded gives the critical box.
    QuickViewHost(QQuickWidget* view, bool reportErrors);

    QObject* root() const { return m_root.data(); }
    // Writes a property of the root item; false without a root.
    bool setRootProperty(const char* name, const QVariant& value);
    QVariant rootProperty(const char* name) const;
    // Sets the root's "themeColor" to the current theme's colour.
    void applyTheme();

    // The set-up of a sensor window's view: the program's resources, sized with the window,
    // sensors dropped on it, and a context menu that comes from the view's signal, never
    // from the widget.
    static void prepareSensorView(QQuickWidget* view);

    // Loads the view's source and follows its status from here on.
    void load(const QUrl& source);

signals:
    // Relays of the root item's signals of the same names; a view that has no such
    // signal simply never sends it.
    void sensorDropped(int id, int param);
    void popupMenuAt(int index); // popupMenu(int)
    void popupMenu();            // popupMenu()
    void setFocus();
    // The root item changed (null when the view failed).
    void rootChanged(QObject* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onStatusChanged(QQuickWidget::Status status);

private:
    void drawingFailed(const QString& message);
    void setRoot(QObject* root);
    // Connects the root's signal of that signature to one of the relays above.
    void relay(const char* signature, const QMetaMethod& target);

    QQuickWidget* m_view;
    QPointer<QObject> m_root;
    bool m_reportErrors;
    bool m_inBox = false;
    // The text shown in place of a view that cannot draw; null while it draws.
    QLabel* m_drawingFailure = nullptr;
};

#endif // QUICKVIEWHOST_H
