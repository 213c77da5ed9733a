// Stored places of data windows made to fit the screens there are now.

#include <QtTest>

#include "screenfit.h"

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fit_data();
    void fit();
};

void TestScreenFit::fit_data()
{
    const QList<QRect> one{QRect(0, 0, 1920, 1080)};
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QVector<int>>("wanted");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("fits as it is") << one << QVector<int>{100, 100, 640, 480} << QRect(100, 100, 640, 480);
    QTest::newRow("off to the right") << one << QVector<int>{5000, 100, 640, 480} << QRect(1280, 100, 640, 480);
    QTest::newRow("negative") << one << QVector<int>{-3000, -3000, 640, 480} << QRect(0, 0, 640, 480);
    QTest::newRow("larger than the screen") << one << QVector<int>{10, 10, 30000, 20000} << QRect(0, 0, 1920, 1080);
    QTest::newRow("tiny") << one << QVector<int>{10, 10, 1, 0} << QRect(10, 10, ScreenFit::kMinWidth, ScreenFit::kMinHeight);
    QTest::newRow("negative size") << one << QVector<int>{10, 10, -500, -500}
                                   << QRect(10, 10, ScreenFit::kMinWidth, ScreenFit::kMinHeight);
    QTest::newRow("extremes of int") << one << QVector<int>{INT_MAX - 10, INT_MIN + 10, INT_MAX, INT_MAX}
                                     << QRect(0, 0, 1920, 1080);
    QTest::newRow("on the second screen") << two << QVector<int>{2000, 100, 800, 600} << QRect(2000, 100, 800, 600);
    QTest::newRow("kept to the screen it is on") << two << QVector<int>{2500, 900, 800, 600}
                                                 << QRect(2400, 424, 800, 600);
    QTest::newRow("beyond the second screen") << two << QVector<int>{9000, 0, 800, 600} << QRect(2400, 0, 800, 600);
    QTest::newRow("no screens") << QList<QRect>() << QVector<int>{-5, 7, 10, 10}
                                << QRect(-5, 7, ScreenFit::kMinWidth, ScreenFit::kMinHeight);
}

void TestScreenFit::fit()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QVector<int>, wanted);
    QFETCH(QRect, expected);
    QCOMPARE(ScreenFit::fit(wanted[0], wanted[1], wanted[2], wanted[3], screens), expected);
}

QTEST_APPLESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
