#ifndef DELETABLETREEVIEW_H
#define DELETABLETREEVIEW_H

#include <QModelIndex>
#include <QTreeView>

// A tree view that reports the Delete key and Return/Enter on its current row, and can
// offer a header menu that shows and hides columns (never the first).
class DeletableTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit DeletableTreeView(QWidget* parent = nullptr);
    using QTreeView::edit;

    bool isEditorOpen() const { return m_editorOpen; }
    bool isHeaderMenuEnabled() const { return m_headerMenuEnabled; }

signals:
    void deleteEvent(QModelIndex index);
    void viewEnterEvent(QModelIndex index);

public slots:
    void setHeaderMenuEnabled(bool enabled) { m_headerMenuEnabled = enabled; }

protected slots:
    void editorDestroyed(QObject* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onCustomHeaderMenuRequest(QPoint pos);

private:
    bool m_editorOpen = false;
    bool m_headerMenuEnabled = false;
};

#endif // DELETABLETREEVIEW_H
