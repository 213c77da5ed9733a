// The record table of the device dialogs without any device: selection by clicking, the
// check column and its header box, double clicks, column sizes; the record models' texts;
// the firmware overview's version decoding and HTML wrapping.

#include <QtTest>

#include "dialogupdater.h"
#include "qxtrecordsmodel.h"
#include "selectabletablewidget.h"
#include "trakonrecordsmodel.h"
#include "updatesmodel.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <cstring>

using SelectableTableWidgetPrivate::SelectableHeaderWidget;

namespace {

// N data columns of text "r,c" over `rows` rows.
class TextModel : public SelectableTableModel
{
public:
    // Header texts are stored under the edit role as "C0", "C1", and so on; the display role then
    // reads them.
    TextModel(int columns, int rows)
        : m_rows(rows)
    {
        setColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            setHeaderData(c, Qt::Horizontal, QStringLiteral("C%1").arg(c), Qt::EditRole);
    }
    // A flat list: any valid parent has no rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Data cells show "row,column", so row 2, column 1 reads "2,1". The check column and
        // everything else go to the base model.
        if (index.isValid() && index.column() < dataColumnCount())
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("%1,%2").arg(index.row()).arg(index.column()))
                                           : QVariant();
        return SelectableTableModel::data(index, role);
    }
    // Data cells are selectable and enabled but have no check box of their own; the check column's
    // flags come from the base.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.column() < dataColumnCount() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                                                  : SelectableTableModel::flags(index);
    }

private:
    int m_rows;
};

// The model is declared before the view, so it is destroyed after it and outlives every use by the
// view.
struct Table
{
    TextModel model;
    SelectableTableView view;

    Table(int columns, int rows)
        : model(columns, rows)
    {
        view.setModel(&model);
        view.resize(400, 300);
        view.show();
    }

    // Centre of the row's first data cell, used as the point to click.
    QPoint rowPoint(int row) const { return view.visualRect(model.index(row, 0)).center(); }
    void click(int row) { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(row)); }
    // The check column comes right after the data columns, at index dataColumnCount().
    Qt::CheckState check(int row) const
    {
        return Qt::CheckState(model.index(row, model.dataColumnCount()).data(Qt::CheckStateRole).toInt());
    }
    // As the window system delivers a double click: press, release, double click, release.
    void doubleClick(int row)
    {
        const QPoint at = rowPoint(row);
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the double click synchronously, between the two releases.
        QApplication::sendEvent(view.viewport(), &dbl);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    int selectedRows() const { return view.selectionModel()->selectedRows().size(); }
    // Null if the view's header is not a SelectableHeaderWidget.
    SelectableHeaderWidget* header() const { return qobject_cast<SelectableHeaderWidget*>(view.horizontalHeader()); }
    void clickHeaderBox()
    {
        // An invalid rectangle means there is no box to click, and its centre would miss.
        QVERIFY(header()->checkBoxRect().isValid());
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::NoModifier, header()->checkBoxRect().center());
    }
};

SoundFatItem_t fatItem(const char* name, int nameLength, uint32_t len, uint32_t dateTime)
{
    SoundFatItem_t item;
    // Copies exactly nameLength bytes with no terminator added, so a name with no zero byte takes
    // up all 12 bytes.
    std::memcpy(item.name, name, size_t(nameLength));
    item.len = len;
    item.dateTime = dateTime;
    return item;
}

} // namespace

class TestSelectableTable : public QObject
{
    Q_OBJECT

private slots:
    void clicksToggleRows();
    void headerBoxSelectsAndClears();
    void headerFollowsSelection();
    void emptyTableHeaderReadsChecked();
    void doubleClickOnlyForSingleRow();
    void columnsAndHeaders();
    void checkStateStorage();
    void terminalBoxRecordTexts();
    void gpsTrackTexts();
    void versionDecoding_data();
    void versionDecoding();
    void htmlWrapping_data();
    void htmlWrapping();
};

void TestSelectableTable::clicksToggleRows()
{
    Table t(3, 5);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    // Plain clicks each toggle one row without clearing the others: rows 0, 2 and 4 end up
    // selected and checked.
    t.click(0);
    t.click(2);
    t.click(4);
    QCOMPARE(t.selectedRows(), 3);
    for (int row : {0, 2, 4})
        QCOMPARE(t.check(row), Qt::Checked);
    QCOMPARE(t.check(1), Qt::Unchecked);

    // Again on one of them: only that one goes.
    t.click(2);
    QCOMPARE(t.selectedRows(), 2);
    QCOMPARE(t.check(2), Qt::Unchecked);
    QCOMPARE(t.check(0), Qt::Checked);
    QCOMPARE(t.check(4), Qt::Checked);

    // Shift does not extend a range: it toggles like any click.
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::ShiftModifier, t.rowPoint(1));
    QCOMPARE(t.selectedRows(), 3);
    QCOMPARE(t.check(3), Qt::Unchecked);
}

void TestSelectableTable::headerBoxSelectsAndClears()
{
    Table t(2, 4);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.click(1);
    QSignalSpy toggled(t.header(), &SelectableHeaderWidget::itemsSelectionChanged);
    t.clickHeaderBox();
    QCOMPARE(toggled.count(), 1);
    // The signal's argument is true when the click selected every row.
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(t.selectedRows(), 4);
    QVERIFY(t.header()->isChecked());
    for (int row = 0; row < 4; ++row)
        QCOMPARE(t.check(row), Qt::Checked);

    // A second click on the box clears every row.
    t.clickHeaderBox();
    QCOMPARE(t.selectedRows(), 0);
    QVERIFY(!t.header()->isChecked());
    QCOMPARE(t.check(3), Qt::Unchecked);
}

void TestSelectableTable::headerFollowsSelection()
{
    Table t(2, 3);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.click(0);
    t.click(1);
    // The box is checked only while every row is selected: two of three is not enough.
    QVERIFY(!t.header()->isChecked());
    t.click(2);
    QVERIFY(t.header()->isChecked());
    t.click(1);
    QVERIFY(!t.header()->isChecked());
}

void TestSelectableTable::emptyTableHeaderReadsChecked()
{
    Table t(2, 0);
    // Before any selection change the box reads unchecked. Once a change arrives, zero selected
    // rows out of zero counts as all.
    QVERIFY(!t.header()->isChecked());
    emit t.view.selectionModel()->selectionChanged(QItemSelection(), QItemSelection());
    QVERIFY(t.header()->isChecked());
}

void TestSelectableTable::doubleClickOnlyForSingleRow()
{
    Table t(3, 4);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    QSignalSpy reported(&t.view, &SelectableTableView::itemDoubleClicked);

    // On an unselected row alone: the press selects it, the double click reports it.
    t.doubleClick(2);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).value<QModelIndex>().row(), 2);

    // With another row selected as well: nothing.
    t.view.clearSelection();
    t.click(0);
    reported.clear();
    // The press on row 3 adds it to row 0, so two rows are selected and the double click is not
    // reported.
    t.doubleClick(3);
    QCOMPARE(reported.count(), 0);
}

void TestSelectableTable::columnsAndHeaders()
{
    Table t(3, 2);
    // Three data columns plus the check column make four.
    QCOMPARE(t.model.columnCount(), 4);
    QCOMPARE(t.view.horizontalHeader()->sectionSize(3), SelectableTableView::kCheckColumnWidth);
    QCOMPARE(t.view.horizontalHeader()->sectionResizeMode(3), QHeaderView::Fixed);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(t.view.horizontalHeader()->sectionResizeMode(c), QHeaderView::Stretch);

    // Stored for the edit role, read for the display role.
    QCOMPARE(t.model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C1"));
    QVERIFY(t.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Shown"), Qt::DisplayRole));
    QCOMPARE(t.model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Shown"));
    // The check column and sections beyond have no header text and take none.
    QVERIFY(!t.model.setHeaderData(3, Qt::Horizontal, QStringLiteral("x")));
    QVERIFY(!t.model.setHeaderData(-1, Qt::Horizontal, QStringLiteral("x")));
    QVERIFY(!t.model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!t.model.setHeaderData(0, Qt::Vertical, QStringLiteral("x")));
    // Vertical header text is the row number counted from 1, so row 0 reads 1.
    QCOMPARE(t.model.headerData(0, Qt::Vertical).toInt(), 1);
}

void TestSelectableTable::checkStateStorage()
{
    TextModel model(2, 3);
    QVERIFY(!model.index(3, 0).isValid());
    QVERIFY(!model.index(0, 3).isValid());
    const QModelIndex check = model.index(2, 2);
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(check, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The check state is stored without emitting dataChanged.
    QCOMPARE(changed.count(), 0);
    // Only the check column and the check-state role store anything.
    QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!model.setData(check, QStringLiteral("text"), Qt::EditRole));
    // 7 is no Qt::CheckState value, so it is refused.
    QVERIFY(!model.setData(check, 7, Qt::CheckStateRole));
    QVERIFY(!model.index(0, 0).data(Qt::CheckStateRole).isValid());
}

void TestSelectableTable::terminalBoxRecordTexts()
{
    QXTRecordsModel model;
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Profile"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));

    // Month and day 0 read as the 1st of January; a short name ends at its zero padding.
    const uint32_t date = (44u << 25) | (5u << 11) | (30u << 5) | 21u;
    QCOMPARE(QXTRecordsModel::decodeDateTime(date), QDateTime(QDate(2024, 1, 1), QTime(5, 30, 42)));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // One rowsInserted for all three records. The first name is zero padded, the second fills all
    // 12 bytes, and the third has a zero byte inside it.
    model.setRecords({fatItem("REC1\0\0\0\0\0\0\0\0", 12, 1536, date), fatItem("ABCDEFGHIJKL", 12, 7, date),
                      fatItem("AB\0CDEFGHIJK", 12, 7, date)});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("REC1"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("ABCDEFGHIJKL"));
    // The name ends at its first zero byte, so "AB\0CDEFGHIJK" reads "AB" and the bytes after the
    // zero are ignored.
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("AB"));
    // Size is shown in bytes with a " B" suffix.
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1536 B"));
    QVERIFY(model.index(0, 0).data().toString().contains(QStringLiteral("2024")));
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    // Replacing: the old rows go, then the new ones come.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Replacing with an empty list removes the old rows in one step and inserts nothing, so the
    // insert count stays at 1.
    model.setRecords({});
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 0);
}

void TestSelectableTable::gpsTrackTexts()
{
    TRAKONRecordsModel model;
    TRAKONRecord record;
    record.name = QStringLiteral("2022-06-12_0000_002");
    record.items = 40;
    record.dateTime = QDateTime(QDate(2022, 6, 12), QTime(9, 0, 0));
    model.setRecords({record});
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.index(0, 1).data().toString(), record.name);
    // The item count is shown with the suffix " Items".
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("40 Items"));
    QVERIFY(model.index(0, 0).data().toString().contains(QStringLiteral("2022")));
}

void TestSelectableTable::versionDecoding_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    // Each byte's two hex digits are read as decimal digits: the high byte gives the major number
    // without a leading zero, and the low byte always gives two minor digits, so 0x0009 reads
    // "0.09".
    QTest::newRow("3.12") << 0x0312 << "3.12";
    QTest::newRow("12.05") << 0x1205 << "12.05";
    QTest::newRow("0.09") << 0x0009 << "0.09";
    QTest::newRow("99.99") << 0x9999 << "99.99";
}

void TestSelectableTable::versionDecoding()
{
    QFETCH(int, version);
    QFETCH(QString, text);
    QCOMPARE(UpdatesModel::decodeVersion(quint16(version)), text);
}

void TestSelectableTable::htmlWrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");
    // Text that does not start with an html element is wrapped, even if it holds other tags such
    // as <br> or <p>.
    QTest::newRow("plain") << "New filter<br>faster" << true;
    QTest::newRow("html element") << "<html><body>x</body></html>" << false;
    // An html start tag is recognised with a space after "<", with attributes, and in upper case.
    QTest::newRow("html with attributes, spaces, upper case") << "< HTML lang=\"en\">x</HTML>" << false;
    QTest::newRow("other element") << "<p>x</p>" << true;
}

void TestSelectableTable::htmlWrapping()
{
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    // Wrapped text sits in the body of a full document that declares UTF-8; anything else comes
    // back unchanged.
    const QString html = DialogUpdater::wrapHtml(text);
    if (wrapped)
        QCOMPARE(html, QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
                           .arg(text));
    else
        QCOMPARE(html, text);
}

QTEST_MAIN(TestSelectableTable)
#include "tst_selectabletable.moc"
