#ifndef APPSLISTDELEGATE_H
#define APPSLISTDELEGATE_H

#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

class QItemSelection;

// Paints one Lua app of the app list: preview, name and author; the selected entry is
// taller and adds version, supported transmitters and minimum firmware. An installed app
// gets a badge telling whether its copy is current.
class AppsListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AppsListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QRect getDecorationRect(const QStyleOptionViewItem& option) const;
    QRect getTextRect(const QStyleOptionViewItem& option) const;
    // The model names of the hardware ids, sorted, each once; empty ids name every model.
    static QString getSupportedTransmittersString(const QVector<int>& hwIds);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void appItemDrawIcon(QPainter* painter, const QStyleOptionViewItem& option) const;
    void appItemDrawText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QPixmap m_defaultIcon;
    QIcon m_currentBadge;
    QIcon m_updateBadge;
    QPersistentModelIndex m_selected;
};

#endif // APPSLISTDELEGATE_H
