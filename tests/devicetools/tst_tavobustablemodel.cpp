// The raw parameter table's model: its texts, which cells may be edited, how received
// values change rows, and the edits it announces.

#include <QtTest>

#include <QSignalSpy>

#include "devparamfixture.h"
#include "tavobustablemodel.h"

#include <cmath>
#include <cstring>

using DevParams::floatParam;
using DevParams::param;

// Tests the raw parameter table model, which is built from a list of parameter maps through
// modelOf and then checked only through the public model interface. The data-driven tests cover
// the text of each column and which cells accept edits. Other tests load device values into an
// existing table through TavoBusValuesLoaded and watch dataChanged with a QSignalSpy, to check
// when a notice is sent and which range it covers. The edits test calls setData and checks the
// paramChanged and floatParamChanged signals it emits. It also checks that the row keeps its old
// value until the device reports a new one.
class TestTavoBusTableModel : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void headers();
    void editableCells_data();
    void editableCells();
    void receivedValues();
    void fuzzyFloats_data();
    void fuzzyFloats();
    void oneChangeNoticeForARange();
    void edits();

private:
    static TavoBusTableModel* modelOf(const QVector<DevParamMap>& params, bool testMode = false);
};

// The caller owns the returned model, which is why every test wraps it in a QScopedPointer. Test
// mode is set before the data is loaded, in the same order the tests rely on for editable cells.
TavoBusTableModel* TestTavoBusTableModel::modelOf(const QVector<DevParamMap>& params, bool testMode)
{
    DeviceSettings settings;
    for (const DevParamMap& p : params)
        settings.params.append(p);
    auto* model = new TavoBusTableModel;
    model->setTestMode(testMode);
    model->setTavoBusData(settings);
    return model;
}

void TestTavoBusTableModel::texts_data()
{
    QTest::addColumn<DevParamMap>("p");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // The address column shows the decimal value padded to five characters, then a tab and four
    // lowercase hex digits: 0x012A becomes " 298\t[0x012a]".
    QTest::newRow("address") << param(1, 0x012A, 1, ParamRead) << 0 << " 298\t[0x012a]";
    QTest::newRow("address 5 digits") << param(1, 0xFFFF, 1, ParamRead) << 0 << "65535\t[0xffff]";
    QTest::newRow("size") << param(1, 1, 2, ParamRead) << 1 << "2";
    QTest::newRow("no description") << param(1, 1, 2, ParamRead) << 2 << "---";
    QTest::newRow("description") << param(1, 1, 2, ParamRead, 0, 0, "Gain \u00fcber") << 2 << "Gain \u00fcber";
    // The value 5 is ignored here because ParamValid is missing, so the cell shows "-".
    QTest::newRow("not loaded") << param(1, 1, 2, ParamRead, 5) << 3 << "-";
    QTest::newRow("signed byte") << param(1, 1, 1, ParamRead | ParamValid, 0xFB) << 3 << "-5";
    // The value is read as signed at the row's size: 0xFB50 is 64336, and 64336 - 65536 gives
    // -1200.
    QTest::newRow("signed word") << param(1, 1, 2, ParamRead | ParamValid, 0xFB50) << 3 << "-1200";
    QTest::newRow("32 bits") << param(1, 1, 4, ParamRead | ParamValid, 0xFFFFFFFF) << 3 << "-1";
    QTest::newRow("float") << floatParam(1, 1, 1.23456f) << 3 << "1.235";
    // A float flag on a row that is only two bytes wide does not give a number.
    QTest::newRow("float of size 2") << param(1, 1, 2, ParamRead | ParamFloat | ParamValid, 0x3F80) << 3 << "nan";
    QTest::newRow("letters RWF") << floatParam(1, 1, 1.0f) << 4 << "RWF";
    QTest::newRow("letters W") << param(1, 1, 1, ParamWrite) << 4 << "W";
    // The letters follow a fixed order, R W C F D B, whatever order the flags were combined in.
    QTest::newRow("letters all")
        << param(1, 1, 4, ParamRead | ParamWrite | ParamCommand | ParamFloat, 0, ParamLetterB | ParamLetterD) << 4
        << "RWCFDB";
}

void TestTavoBusTableModel::texts()
{
    QFETCH(DevParamMap, p);
    QFETCH(int, column);
    QFETCH(QString, text);
    QScopedPointer<TavoBusTableModel> model(modelOf({p}));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->index(0, column).data().toString(), text);
    // The edit role must give the same text as the display role, so an editor opens with the shown
    // value.
    QCOMPARE(model->index(0, column).data(Qt::EditRole).toString(), text);
}

void TestTavoBusTableModel::headers()
{
    QScopedPointer<TavoBusTableModel> model(modelOf({param(1, 1, 1, ParamRead), param(2, 2, 1, ParamRead)}));
    QStringList titles;
    for (int c = 0; c < 5; ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Address", "Size", "Description", "Value", "Properties"}));
    // The vertical header gives the first argument of the row's param, so row 1 reads 2.
    QCOMPARE(model->headerData(1, Qt::Vertical).toInt(), 2);
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

void TestTavoBusTableModel::editableCells_data()
{
    QTest::addColumn<DevParamMap>("p");
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    // Only column 3 of a valid row that is both readable and writable is editable, and only in
    // test mode. Each row below removes one of these conditions.
    const DevParamMap rw = param(1, 1, 2, ParamRead | ParamWrite | ParamValid, 7);
    QTest::newRow("RW loaded in test mode") << rw << true << 3 << true;
    QTest::newRow("float RW in test mode") << floatParam(1, 1, 2.0f) << true << 3 << true;
    QTest::newRow("outside test mode") << rw << false << 3 << false;
    QTest::newRow("other column") << rw << true << 2 << false;
    QTest::newRow("not loaded") << param(1, 1, 2, ParamRead | ParamWrite) << true << 3 << false;
    QTest::newRow("write only") << param(1, 1, 2, ParamWrite | ParamValid) << true << 3 << false;
    QTest::newRow("read only") << param(1, 1, 2, ParamRead | ParamValid) << true << 3 << false;
}

void TestTavoBusTableModel::editableCells()
{
    QFETCH(DevParamMap, p);
    QFETCH(bool, testMode);
    QFETCH(int, column);
    QFETCH(bool, editable);
    QScopedPointer<TavoBusTableModel> model(modelOf({p}, testMode));
    QCOMPARE(bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable), editable);
}

void TestTavoBusTableModel::receivedValues()
{
    QScopedPointer<TavoBusTableModel> model(
        modelOf({param(1, 10, 2, ParamRead), floatParam(2, 12, 0.0f, 0), param(3, 16, 1, ParamRead)}));
    QSignalSpy changed(model.data(), &TavoBusTableModel::dataChanged);
    // Nothing to do without values or rows.
    model->TavoBusValuesLoaded(DevParamVector());
    QCOMPARE(changed.count(), 0);

    // The second value matches no row and is dropped without adding a second notice.
    model->TavoBusValuesLoaded({param(1, 10, 2, ParamRead | ParamValid, 0), param(9, 99, 1, ParamValid, 1)});
    QCOMPARE(changed.count(), 1);
    // A first value counts even when it equals what the row held.
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("0"));
    QCOMPARE(changed[0][0].toModelIndex(), model->index(0, 3));
    // Only the display role is announced as changed.
    QCOMPARE(changed[0][2].value<QVector<int>>(), QVector<int>{Qt::DisplayRole});

    // Loading the same value again sends no notice.
    model->TavoBusValuesLoaded({param(1, 10, 2, ParamRead | ParamValid, 0)});
    QCOMPARE(changed.count(), 1);
    model->TavoBusValuesLoaded({floatParam(2, 12, 3.5f)});
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("3.500"));

    model->clear();
    QCOMPARE(model->rowCount(), 0);
}

void TestTavoBusTableModel::fuzzyFloats_data()
{
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    QTest::addColumn<bool>("changes");
    QTest::newRow("same") << 1.5f << 1.5f << false;
    QTest::newRow("below the bound") << 1000.0f << 1000.001f << false;
    QTest::newRow("above the bound") << 1000.0f << 1000.1f << true;
    // A step from zero counts as a change even when it is tiny. Near 1000, a step of 0.001 does
    // not count.
    QTest::newRow("zero to tiny") << 0.0f << 1e-9f << true;
    QTest::newRow("sign") << 2.0f << -2.0f << true;
}

void TestTavoBusTableModel::fuzzyFloats()
{
    QFETCH(float, first);
    QFETCH(float, second);
    QFETCH(bool, changes);
    QScopedPointer<TavoBusTableModel> model(modelOf({floatParam(2, 12, 0.0f, 0)}));
    model->TavoBusValuesLoaded({floatParam(2, 12, first)});
    // The spy is created after the first load so that only the second load is counted.
    QSignalSpy changed(model.data(), &TavoBusTableModel::dataChanged);
    model->TavoBusValuesLoaded({floatParam(2, 12, second)});
    QCOMPARE(changed.count(), changes ? 1 : 0);
}

void TestTavoBusTableModel::oneChangeNoticeForARange()
{
    QVector<DevParamMap> params;
    for (int i = 0; i < 12; ++i)
        params << param(uint16_t(i + 1), uint16_t(100 + i), 1, ParamRead);
    QScopedPointer<TavoBusTableModel> model(modelOf(params));
    QSignalSpy changed(model.data(), &TavoBusTableModel::dataChanged);
    // These values land on rows 10 and 3, given in that order. They must give one notice that
    // spans rows 3 to 10 in the value column, including the unchanged rows between them.
    model->TavoBusValuesLoaded({param(11, 110, 1, ParamRead | ParamValid, 4), param(4, 103, 1, ParamRead | ParamValid, 9)});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), model->index(3, 3));
    QCOMPARE(changed[0][1].toModelIndex(), model->index(10, 3));
}

void TestTavoBusTableModel::edits()
{
    QScopedPointer<TavoBusTableModel> model(
        modelOf({param(1, 10, 2, ParamRead | ParamWrite | ParamValid, 7), floatParam(2, 12, 1.0f)}, true));
    QSignalSpy ints(model.data(), &TavoBusTableModel::paramChanged);
    QSignalSpy floats(model.data(), &TavoBusTableModel::floatParamChanged);
    QSignalSpy changed(model.data(), &TavoBusTableModel::dataChanged);
    // Edits are accepted only through the edit role.
    QVERIFY(!model->setData(model->index(0, 3), 5, Qt::DisplayRole));
    // Text that does not parse as a number is refused and emits nothing.
    QVERIFY(!model->setData(model->index(0, 3), QStringLiteral("abc")));
    QVERIFY(model->setData(model->index(0, 3), QStringLiteral("42")));
    QCOMPARE(ints.count(), 1);
    // The first signal argument is the row's first param argument, and the second is the parsed
    // value.
    QCOMPARE(ints[0][0].toInt(), 1);
    QCOMPARE(ints[0][1].toInt(), 42);
    QCOMPARE(changed.count(), 1);
    // The row keeps its value until the device reports the new one.
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("7"));
    // A float cell is announced as the number, never as bits.
    QVERIFY(model->setData(model->index(1, 3), QStringLiteral("2.5")));
    // A float row emits only floatParamChanged, never paramChanged.
    QCOMPARE(floats.count(), 1);
    QCOMPARE(floats[0][1].toDouble(), 2.5);
    QCOMPARE(ints.count(), 1);
    // "nan" is refused as an edit, even though a float row can display it.
    QVERIFY(!model->setData(model->index(1, 3), QStringLiteral("nan")));
}

QTEST_MAIN(TestTavoBusTableModel)
#include "tst_tavobustablemodel.moc"
