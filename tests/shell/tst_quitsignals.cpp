// The quit-signal watcher on its own: a signal becomes one call in the event loop, and a
// signal meant for a watcher that went before reading it is not carried over to the next
// watcher of the process (a second start-up in one process), also when that watcher's
// handler writes it only after the next watcher began.

#include <QtTest>

#include <csignal>

#include "quitsignals.h"

namespace {

using Handler = void (*)(int);

// The handler the system calls for this signal now.
Handler installedHandler(int number)
{
    struct sigaction current = {};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalIsCalledInTheLoop_data();
    void signalIsCalledInTheLoop();
    void signalOfAGoneWatcherIsNotCarriedOver_data();
    void signalOfAGoneWatcherIsNotCarriedOver();
};

void TestQuitSignals::signalIsCalledInTheLoop_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Raised before the loop turns, the signal is heard once the loop runs, and only then.
void TestQuitSignals::signalIsCalledInTheLoop()
{
    QFETCH(int, number);
    QVector<int> heard;
    QuitSignals watcher([&heard](int n) { heard << n; });
    QCOMPARE(::raise(number), 0);
    QVERIFY(heard.isEmpty());
    QTRY_COMPARE(heard, QVector<int>{number});
}

void TestQuitSignals::signalOfAGoneWatcherIsNotCarriedOver_data()
{
    // Raised for the first watcher and never read by it.
    QTest::addColumn<QVector<int>>("unread");
    // Delivered through the first watcher's handler, which only gets to write once the
    // next watcher has begun (a handler running late in another thread).
    QTest::addColumn<QVector<int>>("late");
    QTest::newRow("one signal") << QVector<int>{SIGTERM} << QVector<int>{};
    QTest::newRow("three signals") << QVector<int>{SIGHUP, SIGINT, SIGTERM} << QVector<int>{};
    QTest::newRow("handler late") << QVector<int>{} << QVector<int>{SIGTERM};
    QTest::newRow("signal unread and handler late") << QVector<int>{SIGINT} << QVector<int>{SIGHUP, SIGTERM};
}

void TestQuitSignals::signalOfAGoneWatcherIsNotCarriedOver()
{
    QFETCH(QVector<int>, unread);
    QFETCH(QVector<int>, late);
    const Handler before = installedHandler(SIGTERM);
    QVector<int> firstHeard;
    Handler firstHandler = nullptr;
    {
        QuitSignals first([&firstHeard](int n) { firstHeard << n; });
        firstHandler = installedHandler(SIGTERM);
        QVERIFY(firstHandler != before);
        for (const int number : unread)
            QCOMPARE(::raise(number), 0);
        // Gone before its loop turned.
    }
    QVERIFY(firstHeard.isEmpty());
    // The signals do what they did before.
    QVERIFY(installedHandler(SIGTERM) == before);

    QVector<int> heard;
    QuitSignals second([&heard](int n) { heard << n; });
    for (const int number : late)
        firstHandler(number);
    // The loop turns with nothing for the new watcher...
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY2(heard.isEmpty(), qPrintable(QString::number(heard.value(0))));
    // ...and a signal of its own is heard, alone: an old one would come before it.
    QCOMPARE(::raise(SIGINT), 0);
    QTRY_VERIFY(!heard.isEmpty());
    QCOMPARE(heard, QVector<int>{SIGINT});
    QVERIFY(firstHeard.isEmpty());
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
