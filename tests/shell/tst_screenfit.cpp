// Stored places of data windows made to fit the screens there are now.

#include <QtTest>

#include "screenfit.h"

// A column of test data must be of a meta-type for addColumn and QFETCH.
Q_DECLARE_METATYPE(QMargins)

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
    // Four numbers rather than a QRect, handed to fit one by one, so INT_MAX sizes reach it as
    // given.
    QTest::addColumn<QVector<int>>("wanted");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("fits as it is") << one << QVector<int>{100, 100, 640, 480} << QRect(100, 100, 640, 480) << QMargins();
    // Moved back inside the right edge: 1920 − 640 gives x 1280.
    QTest::newRow("off to the right") << one << QVector<int>{5000, 100, 640, 480} << QRect(1280, 100, 640, 480) << QMargins();
    QTest::newRow("negative") << one << QVector<int>{-3000, -3000, 640, 480} << QRect(0, 0, 640, 480) << QMargins();
    QTest::newRow("larger than the screen") << one << QVector<int>{10, 10, 30000, 20000} << QRect(0, 0, 1920, 1080) << QMargins();
    QTest::newRow("tiny") << one << QVector<int>{10, 10, 1, 0} << QRect(10, 10, ScreenFit::kMinWidth, ScreenFit::kMinHeight) << QMargins();
    QTest::newRow("negative size") << one << QVector<int>{10, 10, -500, -500}
                                   << QRect(10, 10, ScreenFit::kMinWidth, ScreenFit::kMinHeight) << QMargins();
    // Sums near the ends of int must not overflow: the result is the whole screen.
    QTest::newRow("extremes of int") << one << QVector<int>{INT_MAX - 10, INT_MIN + 10, INT_MAX, INT_MAX}
                                     << QRect(0, 0, 1920, 1080) << QMargins();
    QTest::newRow("on the second screen") << two << QVector<int>{2000, 100, 800, 600} << QRect(2000, 100, 800, 600) << QMargins();
    // Kept to the second screen: its right edge 3200 − 800 gives x 2400, its bottom 1024 − 600
    // gives y 424.
    QTest::newRow("kept to the screen it is on") << two << QVector<int>{2500, 900, 800, 600}
                                                 << QRect(2400, 424, 800, 600) << QMargins();
    QTest::newRow("beyond the second screen") << two << QVector<int>{9000, 0, 800, 600} << QRect(2400, 0, 800, 600) << QMargins();
    // With no screens the place is kept and only the size raised.
    QTest::newRow("no screens") << QList<QRect>() << QVector<int>{-5, 7, 10, 10}
                                << QRect(-5, 7, ScreenFit::kMinWidth, ScreenFit::kMinHeight) << QMargins();
    // The frame stays on the screen: title bar 30, borders 4.
    const QMargins frame(4, 30, 4, 4);
    QTest::newRow("framed, fits") << one << QVector<int>{100, 100, 640, 480} << QRect(100, 100, 640, 480) << frame;
    // The frame's top left, not the window's, stays on the screen: x 0 + 4, y 0 + 30.
    QTest::newRow("framed, at the top left") << one << QVector<int>{0, 0, 640, 480} << QRect(4, 30, 640, 480) << frame;
    // The frame must fit too: 1920 − 4 − 4 = 1912 wide and 1080 − 30 − 4 = 1046 high.
    QTest::newRow("framed, screen-sized") << one << QVector<int>{0, 0, 1920, 1080} << QRect(4, 30, 1912, 1046) << frame;
    // 1920 − 4 − 640 = 1276 and 1080 − 4 − 480 = 596.
    QTest::newRow("framed, off the bottom right") << one << QVector<int>{5000, 5000, 640, 480}
                                                  << QRect(1276, 596, 640, 480) << frame;
    // A frame wider than the screen leaves the place at its margins, 60, 60, at the least size.
    QTest::newRow("frame larger than the screen") << QList<QRect>{QRect(0, 0, 50, 50)} << QVector<int>{0, 0, 10, 10}
                                                  << QRect(60, 60, ScreenFit::kMinWidth, ScreenFit::kMinHeight)
                                                  << QMargins(60, 60, 60, 60);
}

void TestScreenFit::fit()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QVector<int>, wanted);
    QFETCH(QRect, expected);
    QFETCH(QMargins, frame);
    QCOMPARE(ScreenFit::fit(wanted[0], wanted[1], wanted[2], wanted[3], screens, frame), expected);
}

// No application is made: fit reads only the screens it is given.
QTEST_APPLESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
