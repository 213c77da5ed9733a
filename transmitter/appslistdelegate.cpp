/*
 * Draws each app entry as an icon column beside a text block. The block holds an enlarged title
 * and an author line, and grows by three lines (with a doubled icon height) for the selected
 * entry. Installed apps get a badge in the bottom-left corner. Every size comes from
 * getDecorationRect and getTextRect, which sizeHint, initStyleOption and both paint helpers share,
 * so the measured and drawn geometry agree. Row height depends on selection, so the delegate
 * follows the view's selection model and signals a layout change around each update of m_selected,
 * making the view ask sizeHint again.
 */
#include "appslistdelegate.h"

#include "appslistmodel.h"
#include "config.h"
#include "kadrelresources.h"
#include "transmitters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QVersionNumber>

#include <algorithm>

namespace {

// The configured base style wins over the application style; it supplies the badge icons and
// decides the windowsvista palette adjustment in paint.
QStyle* startupStyle()
{
    QStyle* style = Config::getInstance()->baseStyle;
    return style ? style : QApplication::style();
}

// This horizontal focus-frame margin is the padding unit in every rectangle the delegate computes.
int focusMargin(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget);
}

// A font given in pixels has no point size, so its pixel size is scaled instead: 10 pt becomes 14
// pt, and 12 px becomes qRound(16.8) = 17 px.
QFont titleFont(const QFont& font)
{
    QFont title = font;
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * 1.4);
    else
        title.setPixelSize(qRound(title.pixelSize() * 1.4));
    return title;
}

} // namespace

// Resources are initialised before the logo is loaded from them. The selection connection is made
// only when the parent is a view that already has a selection model; without it, selected rows
// never grow.
AppsListDelegate::AppsListDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    initKadrelResources();
    m_defaultIcon = QPixmap(QStringLiteral(":/Icons/Program/Resources/lua-logo.png"));
    m_currentBadge = startupStyle()->standardIcon(QStyle::SP_DialogApplyButton);
    m_updateBadge = startupStyle()->standardIcon(QStyle::SP_BrowserReload);
    if (auto* view = qobject_cast<QAbstractItemView*>(parent)) {
        // The view's model must be set before the delegate is made.
        if (view->selectionModel())
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &AppsListDelegate::onSelectionChanged);
    }
}

// The selected and deselected indexes both go into the change notice, so the rows that grow and
// the rows that shrink are measured again. m_selected changes only when something is newly
// selected, and it keeps the first selected index.
void AppsListDelegate::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    if (!view || !view->model())
        return;
    QList<QPersistentModelIndex> indexes;
    for (const QModelIndex& index : selected.indexes())
        indexes.append(index);
    for (const QModelIndex& index : deselected.indexes())
        indexes.append(index);
    QAbstractItemModel* model = view->model();
    emit model->layoutAboutToBeChanged(indexes, QAbstractItemModel::VerticalSortHint);
    if (!selected.isEmpty())
        m_selected = selected.indexes().value(0);
    emit model->layoutChanged(indexes, QAbstractItemModel::VerticalSortHint);
}

// Width is 66 plus two focus margins; height is 64 for a selected row, 32 otherwise. For example,
// a margin of 2 gives 70 × 32.
QRect AppsListDelegate::getDecorationRect(const QStyleOptionViewItem& option) const
{
    const int m = focusMargin(option);
    const bool selected = option.state & QStyle::State_Selected;
    return QRect(option.rect.left() + 1, option.rect.top(), 66 + 2 * m, selected ? 64 : 32);
}

// Starts right after the decoration. Width is the title's width plus two margins plus 13. Height
// is one title line, one text line and 4 pixels, plus three text lines when the row is selected.
QRect AppsListDelegate::getTextRect(const QStyleOptionViewItem& option) const
{
    const int m = focusMargin(option);
    const bool selected = option.state & QStyle::State_Selected;
    const QFont title = titleFont(option.font);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics textMetrics(option.font);
    const QRect decoration = getDecorationRect(option);
    const int width = titleMetrics.boundingRect(option.text).width() + 2 * m + 13;
    int height = titleMetrics.lineSpacing() + textMetrics.lineSpacing() + 4;
    if (selected)
        height += 3 * textMetrics.lineSpacing();
    return QRect(decoration.right() + 1, option.rect.top(), width, height);
}

// Rows without an icon show the Lua logo. decorationSize follows the decoration rectangle, so the
// style reserves the same space that appItemDrawIcon paints into.
void AppsListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->features & QStyleOptionViewItem::HasDecoration) || option->icon.isNull()) {
        option->icon = QIcon(m_defaultIcon);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
    option->decorationSize = getDecorationRect(*option).size();
}

// The view's option does not carry this delegate's selection, so m_selected adds it. Font and text
// are read from the model here because initStyleOption is not called. Width spans from the icon's
// left edge to the text's right edge.
QSize AppsListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    if (m_selected.isValid() && m_selected == index)
        copy.state |= QStyle::State_Selected;
    const QVariant font = index.data(Qt::FontRole);
    if (font.canConvert<QFont>())
        copy.font = font.value<QFont>();
    const QVariant display = index.data(Qt::DisplayRole);
    if (!display.isNull())
        copy.text = display.toString();
    const QRect decoration = getDecorationRect(copy);
    const QRect text = getTextRect(copy);
    return QSize(decoration.united(text).width(), std::max(decoration.height(), text.height()));
}

// Under the windowsvista style, selected text keeps the normal text colour and the highlight
// becomes the base colour darkened by 8 %. In single selection, the focus frame is shown only
// after keyboard navigation.
void AppsListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && startupStyle()->objectName().compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0) {
        copy.palette.setColor(QPalette::All, QPalette::HighlightedText,
                              copy.palette.color(QPalette::Active, QPalette::Text));
        copy.palette.setColor(QPalette::All, QPalette::Highlight, copy.palette.base().color().darker(108));
        if (view->selectionMode() == QAbstractItemView::SingleSelection
            && !(copy.state & QStyle::State_KeyboardFocusChange))
            copy.state &= ~QStyle::State_HasFocus;
    }
    initStyleOption(&copy, index);

    // Text and icon are emptied before drawControl so the style paints only the background and
    // selection. Both are restored afterwards so the helpers below can draw them at the delegate's
    // own positions.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QString text = copy.text;
    const QIcon icon = copy.icon;
    copy.text.clear();
    copy.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &copy, painter, option.widget);
    copy.text = text;
    copy.icon = icon;

    appItemDrawIcon(painter, copy);
    appItemDrawText(painter, copy, index);

    // The badge is a third of the row height and sits at the bottom left, inside the focus
    // margins. A missing or non-boolean UpToDateRole counts as up to date.
    if (index.data(AppsListModel::InstalledRole).toBool()) {
        const int s = copy.rect.height() / 3;
        const QVariant current = index.data(AppsListModel::UpToDateRole);
        const QIcon& badge = !current.canConvert<bool>() || current.toBool() ? m_currentBadge : m_updateBadge;
        const QPixmap pixmap = badge.pixmap(QSize(s, s), QIcon::Normal, QIcon::Off);
        const int h = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &copy, option.widget);
        const int v = style->pixelMetric(QStyle::PM_FocusFrameVMargin, &copy, option.widget);
        painter->save();
        painter->drawPixmap(copy.rect.left() + h + 1, copy.rect.bottom() - v - 1 - pixmap.height(), pixmap);
        painter->restore();
    }
}

// The icon mode follows the item state: disabled, selected or normal. The rectangle is inset by
// the focus margin and centred vertically in the row, which matters when a tall selected row
// measures with the short height.
void AppsListDelegate::appItemDrawIcon(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QIcon::Mode mode = !(option.state & QStyle::State_Enabled)
                                 ? QIcon::Disabled
                                 : (option.state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal);
    const QIcon::State state = option.state & QStyle::State_Open ? QIcon::On : QIcon::Off;
    const int m = focusMargin(option);
    QRect rect = getDecorationRect(option).adjusted(m + 2, 0, -m, 0);
    rect.translate(0, (option.rect.height() - getDecorationRect(option).height()) / 2);
    painter->save();
    painter->setClipRect(option.rect);
    option.icon.paint(painter, rect, option.decorationAlignment, mode, state);
    painter->restore();
}

// The text block is centred vertically in the row, with the first baseline 2 pixels plus the title
// ascent below its top. Each next baseline is one descent, leading and ascent further down. A
// selected row adds version, a heading and the transmitter list, followed by a minimum firmware
// such as V2.5+ when one is set.
void AppsListDelegate::appItemDrawText(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    painter->save();
    painter->setClipRect(option.rect);
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled)
                                           ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active ? QPalette::Active
                                                                                  : QPalette::Inactive);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));

    const QFont title = titleFont(option.font);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics textMetrics(option.font);
    const QRect textRect = getTextRect(option);
    const int x = textRect.left() + focusMargin(option) + 8;
    int y = option.rect.top() + (option.rect.height() - textRect.height()) / 2 + 2 + titleMetrics.ascent();
    painter->setFont(title);
    painter->drawText(x, y, index.data(Qt::DisplayRole).toString());
    painter->setFont(option.font);
    y += titleMetrics.descent() + titleMetrics.leading() + textMetrics.ascent();
    painter->drawText(x, y, tr("Author: %1").arg(index.data(AppsListModel::AuthorRole).toString()));
    if (selected) {
        const int step = textMetrics.descent() + textMetrics.leading() + textMetrics.ascent();
        y += step;
        painter->drawText(x, y, tr("Version: %1").arg(index.data(AppsListModel::VersionRole).toString()));
        y += step;
        painter->drawText(x, y, tr("Supported transmitters:"));
        y += step;
        const QVersionNumber minimum = index.data(AppsListModel::MinFirmwareRole).value<QVersionNumber>();
        const QString firmware = minimum.isNull() ? QString() : tr("V%1+").arg(minimum.toString());
        painter->drawText(
            x, y,
            QStringLiteral("  %1 %2")
                .arg(getSupportedTransmittersString(index.data(AppsListModel::HardwareIdsRole).value<QVector<int>>()),
                     firmware));
    }
    painter->restore();
}

// An empty id list means every known transmitter. Ids that are not found are skipped. Each name
// keeps only the part after its first space, so "Brand Model" becomes "Model". Repeated names are
// dropped, and the list is sorted and joined with commas.
QString AppsListDelegate::getSupportedTransmittersString(const QVector<int>& hwIds)
{
    QVector<int> ids = hwIds;
    if (ids.isEmpty()) {
        for (int id : Transmitters::transmittersIds)
            ids.append(id);
    }
    QStringList names;
    for (int id : qAsConst(ids)) {
        const int index = Transmitters::indexOf(id);
        if (index < 0)
            continue;
        QString name = QString::fromUtf8(Transmitters::transmittersNames[index]);
        const int blank = name.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            name = name.mid(blank + 1);
        if (!names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names.join(QStringLiteral(", "));
}
