// Large blocks: a vector grown steadily by appends keeps its elements through every move
// to a larger block, and moves into the block prepared for it.

#include <QtTest>

#include "largeblock.h"

class TestLargeBlock : public QObject
{
    Q_OBJECT

private slots:
    void steadyGrowthKeepsElements_data();
    void steadyGrowthKeepsElements();
    void reservedVectorGetsNoNextBlock();
};

void TestLargeBlock::steadyGrowthKeepsElements_data()
{
    // Appends of `batch` elements up to `count`; every `truncateEvery` appends the last
    // few are dropped again (live points made again).
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("truncateEvery");
    QTest::newRow("one at a time over several moves") << 70000 << 1 << 0;
    QTest::newRow("batches of 7") << 70000 << 7 << 0;
    QTest::newRow("batches larger than the room left") << 50000 << 3001 << 0;
    QTest::newRow("end dropped now and then") << 60000 << 5 << 11;
}

void TestLargeBlock::steadyGrowthKeepsElements()
{
    QFETCH(int, count);
    QFETCH(int, batch);
    QFETCH(int, truncateEvery);
    QVector<qint64> v;
    SteadyGrowth<qint64> growth;
    int appends = 0;
    int moves = 0;
    while (v.size() < count) {
        const int capacity = v.capacity();
        growth.beforeAppend(v, batch);
        QVERIFY(v.capacity() >= v.size() + batch);
        if (v.capacity() != capacity) {
            ++moves;
            QVERIFY2(v.capacity() >= 2 * capacity, qPrintable(QString::number(v.capacity())));
        }
        for (int k = 0; k < batch; ++k)
            v.append(qint64(v.size()) * 3 + 1);
        if (truncateEvery > 0 && ++appends % truncateEvery == 0)
            v.resize(v.size() - qMin(v.size(), 4));
    }
    QVERIFY(moves >= 3);
    for (int i = 0; i < v.size(); ++i)
        QVERIFY2(v.at(i) == qint64(i) * 3 + 1, qPrintable(QString::number(i)));
}

void TestLargeBlock::reservedVectorGetsNoNextBlock()
{
    // Filled to the room reserved for it, then one more: moved once, contents kept.
    QVector<int> v;
    SteadyGrowth<int> growth;
    reserveLarge(v, 100000);
    growth.reset();
    const int capacity = v.capacity();
    for (int i = 0; i < capacity; ++i) {
        growth.beforeAppend(v, 1);
        v.append(i);
    }
    QCOMPARE(v.capacity(), capacity);
    growth.beforeAppend(v, 1);
    v.append(capacity);
    QVERIFY(v.capacity() >= 2 * capacity);
    for (int i = 0; i <= capacity; ++i)
        QVERIFY2(v.at(i) == i, qPrintable(QString::number(i)));
}

QTEST_MAIN(TestLargeBlock)
#include "tst_largeblock.moc"
