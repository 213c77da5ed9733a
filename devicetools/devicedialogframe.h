#ifndef DEVICEDIALOGFRAME_H
#define DEVICEDIALOGFRAME_H

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QVector>

class QAbstractItemModel;
class QDialog;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;
class SelectableTableView;

// The frame of the dialogs that read records from a device: a column of large page icons
// on the left that switches the pages beside it, and the buttons at the right below.
class DeviceDialogFrame
{
    Q_DECLARE_TR_FUNCTIONS(DeviceDialogFrame)

public:
    // The icon column and the page stack, children of `dialog`.
    explicit DeviceDialogFrame(QDialog* dialog);

    QListWidget* pages() const { return m_pages; }
    QStackedWidget* stack() const { return m_stack; }

    // An icon of the column (a program resource name) with its caption.
    void addPageIcon(const QString& icon, const QString& text);
    // Shows the first page, lets the icons switch pages and lays the dialog out.
    void layOut(const QList<QPushButton*>& buttons);

    // A page with a records table (no grid, no word wrap) and a row with the Load
    // button below it; table and button start disabled.
    struct RecordsPage
    {
        QWidget* page = nullptr;
        SelectableTableView* view = nullptr;
        QPushButton* load = nullptr;
        QHBoxLayout* row = nullptr;
    };
    static RecordsPage recordsPage(QWidget* parent, QAbstractItemModel* model);
    // The rows chosen in the table, in selection order.
    static QVector<int> selectedRows(const SelectableTableView* view);

    // Makes a device window or dialog a dialog of its parent (the main window) for the
    // window manager, which keeps it, and the boxes it opens, above the parent: a plain
    // window of the program drops behind the main window as soon as another dialog of the
    // main window comes up. It can be maximized and has no help button.
    static void setDeviceWindowFlags(QWidget* window);

    // A modal box that may outlive neither its parent nor the other way round (both are
    // watched); the button pressed.
    static int execWatched(QMessageBox::Icon icon, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons, QWidget* parent);
    // The same with one more button of the action role; true when that one was pressed.
    static bool askWatched(QMessageBox::Icon icon, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons, const QString& action, QWidget* parent);

private:
    QDialog* m_dialog;
    QListWidget* m_pages;
    QStackedWidget* m_stack;
};

#endif // DEVICEDIALOGFRAME_H
