/*
 * Tests the Vector container and Array::getValue with Qt Test. Vector cases cover append growth,
 * growth from indexed writes, fixed vectors capped by a maximum, the 16-bit count limit, copy and
 * assignment, element destruction, clear, and the sorted flag kept by sort. append returns 0 when
 * it stores a value and 1 when it refuses. Tracked counts its live instances, so a test can check
 * that the vector builds and destroys exactly as many elements as it should. getValue rows check
 * little-endian reads and the refusal of any word not wholly inside the buffer.
 */
#include <QtTest>

#include "array.h"
#include "vector.h"

namespace {

// Counts live instances, so that every constructed element is shown to be destroyed once.
struct Tracked
{
    // Reset by init before each test, so each test's counts start at zero.
    static int alive;
    int value = 0;
    QString text; // owns heap memory: a bitwise move or a double free would show

    Tracked() { ++alive; }
    Tracked(int v) : value(v), text(QString::number(v)) { ++alive; }
    Tracked(const Tracked& o) : value(o.value), text(o.text) { ++alive; }
    // Counted as well, since a moved-from object still runs its destructor.
    Tracked(Tracked&& o) noexcept : value(o.value), text(std::move(o.text)) { ++alive; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --alive; }
    bool operator<(const Tracked& o) const { return value < o.value; }
};
int Tracked::alive = 0;

} // namespace

class TestVector : public QObject
{
    Q_OBJECT

private slots:
    void init() { Tracked::alive = 0; }
    void growsInStepsOfEight();
    void indexedGrowthIsExact();
    void fixedVectorNeverGrows();
    void maximumLimitsGrowth();
    void countStopsAt16Bits();
    void copyKeepsShapeAndElements();
    void elementsAreDestroyed();
    void clearKeepsStorage();
    void sort_data();
    void sort();
    void sortWithOwnOrder();
    void getValue_data();
    void getValue();
};

void TestVector::growsInStepsOfEight()
{
    Vector<int> v;
    // A default vector starts at capacity 8, and the ninth append grows it to 16.
    QCOMPARE(v.capacity(), uint16_t(8));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(v.append(i), 0);
    QCOMPARE(v.capacity(), uint16_t(8));
    QCOMPARE(v.append(8), 0);
    QCOMPARE(v.capacity(), uint16_t(16));
    QCOMPARE(v.count(), uint16_t(9));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(v[i], i);
}

void TestVector::indexedGrowthIsExact()
{
    Vector<Tracked> v;
    // Writing index 20 of an empty vector builds all 21 elements, and capacity is exactly 21
    // rather than rounded up to a step of eight.
    v[20].value = 7;
    QCOMPARE(v.count(), uint16_t(21));
    QCOMPARE(v.capacity(), uint16_t(21));
    QCOMPARE(Tracked::alive, 21);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(v[i].value, 0);
    QCOMPARE(v[20].value, 7);
}

void TestVector::fixedVectorNeverGrows()
{
    Vector<int> v(uint16_t(16));
    QVERIFY(v.isFixed());
    QCOMPARE(v.maximum(), uint16_t(16));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(v.append(i + 100), 0);
    // The seventeenth append is refused because the maximum is 16.
    QCOMPARE(v.append(1), 1);
    QCOMPARE(v.count(), uint16_t(16));

    // An index that cannot be reached must not hand out element 0.
    v[16] = -1;
    // Indices 16 and 40 are beyond the maximum, so these writes must not change element 0 or the
    // count.
    v[40] = -2;
    QCOMPARE(v[0], 100);
    QCOMPARE(v.count(), uint16_t(16));
    QCOMPARE(v.at(16), nullptr);

    // Indexed access on an empty fixed vector must not touch its storage either.
    Vector<int> empty(uint16_t(0));
    // With maximum 0, no index is reachable and no append succeeds.
    empty[0] = 5;
    QCOMPARE(empty.count(), uint16_t(0));
    QCOMPARE(empty.append(1), 1);
}

void TestVector::maximumLimitsGrowth()
{
    Vector<int> v;
    QCOMPARE(v.append(1), 0);
    // Copies keep the maximum; build one through the fixed constructor and compare.
    Vector<int> fixed(uint16_t(3));
    fixed.append(1);
    fixed.append(2);
    fixed.append(3);
    // The copy keeps the maximum of 3 and the fixed flag, so it also refuses a fourth element.
    Vector<int> copy(fixed);
    QCOMPARE(copy.maximum(), uint16_t(3));
    QVERIFY(copy.isFixed());
    QCOMPARE(copy.append(4), 1);
    QCOMPARE(copy.count(), uint16_t(3));
}

void TestVector::countStopsAt16Bits()
{
    Vector<char> v;
    // 0xFFFF appends (65535) succeed; the next one is refused because the count is a uint16_t.
    for (int i = 0; i < 0xFFFF; ++i)
        QCOMPARE(v.append(char(i)), 0);
    QCOMPARE(v.count(), uint16_t(0xFFFF));
    QCOMPARE(v.append('x'), 1);
    QCOMPARE(v.count(), uint16_t(0xFFFF));
    v[0xFFFF] = 'y';
    QCOMPARE(v.count(), uint16_t(0xFFFF));
    // Element 65534 holds char(65534), whose low byte is 0xFE.
    QCOMPARE(v[0xFFFE], char(0xFFFE & 0xFF));
    QCOMPARE(v[0], char(0));
}

void TestVector::copyKeepsShapeAndElements()
{
    Vector<Tracked> v;
    for (int i = 0; i < 10; ++i)
        v.append(Tracked(i));
    v.sort();
    Vector<Tracked> copy(v);
    QCOMPARE(copy.count(), v.count());
    QCOMPARE(copy.capacity(), v.capacity());
    QVERIFY(copy.isSorted());
    for (int i = 0; i < 10; ++i)
        QCOMPARE(copy[i].text, QString::number(i));

    Vector<Tracked> assigned;
    assigned.append(Tracked(99));
    // Assignment replaces the single element 99 with copies of all ten.
    assigned = v;
    QCOMPARE(assigned.count(), uint16_t(10));
    QCOMPARE(assigned[9].text, QStringLiteral("9"));
}

void TestVector::elementsAreDestroyed()
{
    {
        Vector<Tracked> v;
        // With steps of eight, 30 elements push the capacity through 16, 24 and 32, moving
        // elements each time.
        for (int i = 0; i < 30; ++i) // several reallocations
            v.append(Tracked(i));
        QCOMPARE(Tracked::alive, 30);
        QCOMPARE(v[29].text, QStringLiteral("29"));
    }
    // Every element, including those moved during growth, has been destroyed.
    QCOMPARE(Tracked::alive, 0);
}

void TestVector::clearKeepsStorage()
{
    Vector<Tracked> v;
    for (int i = 0; i < 12; ++i)
        v.append(Tracked(i));
    v.sort();
    const uint16_t capacity = v.capacity();
    v.clear();
    QCOMPARE(v.count(), uint16_t(0));
    QCOMPARE(v.capacity(), capacity);
    // clear destroys all twelve elements and drops the sorted flag, but keeps the capacity.
    QVERIFY(!v.isSorted());
    QCOMPARE(Tracked::alive, 0);
}

void TestVector::sort_data()
{
    QTest::addColumn<QVector<int>>("values");
    QTest::newRow("one") << QVector<int>{5};
    QTest::newRow("two reversed") << QVector<int>{2, 1};
    QTest::newRow("duplicates") << QVector<int>{3, 1, 3, 2, 1, 3};
    QTest::newRow("reversed 17") << QVector<int>{17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QVector<int> random;
    // The fixed seed gives the same 500 values on every run.
    QRandomGenerator rng(7);
    for (int i = 0; i < 500; ++i)
        random.append(int(rng.bounded(1000)) - 500);
    QTest::newRow("random 500") << random;
}

void TestVector::sort()
{
    QFETCH(QVector<int>, values);
    Vector<int> v;
    for (int x : values)
        v.append(x);
    // append never sets the sorted flag, even for the single-element row.
    QVERIFY(!v.isSorted());
    v.sort();
    QVERIFY(v.isSorted());
    std::sort(values.begin(), values.end());
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(v[i], values[i]);
    // Any append after sort clears the flag.
    v.append(0);
    QVERIFY(!v.isSorted());
}

void TestVector::sortWithOwnOrder()
{
    Vector<int> v;
    for (int x : {3, -1, 2})
        v.append(x);
    v.sort([](int a, int b) { return a > b; });
    QCOMPARE(v[0], 3);
    QCOMPARE(v[1], 2);
    QCOMPARE(v[2], -1);
}

void TestVector::getValue_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("index");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<bool>("outside");

    // Bytes 01 02 03 04 read as 0x04030201, so the word is little-endian.
    QTest::newRow("first word") << 8 << 0u << 0x04030201u << false;
    QTest::newRow("last word") << 8 << 4u << 0x08070605u << false;
    // A 4-byte word at index 5 needs bytes 5 to 8, one past length 8.
    QTest::newRow("one byte short") << 8 << 5u << 0u << true;
    QTest::newRow("past the end") << 8 << 9u << 0u << true;
    // index + 4 overflows 32 bits; the read must still be refused, not wrap around to the start.
    QTest::newRow("index near 2^32") << 8 << 0xFFFFFFFEu << 0u << true;
    QTest::newRow("short buffer") << 3 << 0u << 0u << true;
}

void TestVector::getValue()
{
    QFETCH(int, length);
    QFETCH(uint, index);
    QFETCH(uint, expected);
    QFETCH(bool, outside);

    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // An out-of-range read logs this critical message and returns 0; ignoreMessage also makes the
    // row fail if the message is not logged.
    if (outside)
        QTest::ignoreMessage(QtCriticalMsg, "Reading outside array bounds!");
    QCOMPARE(Array::getValue<uint32_t>(bytes, uint32_t(length), index), expected);
    // Bytes 6 and 7 form the last 2-byte word that fits in 8 bytes.
    QCOMPARE(Array::getValue<uint16_t>(bytes, 8, 6), uint16_t(0x0807));
}

QTEST_APPLESS_MAIN(TestVector)
#include "tst_vector.moc"
