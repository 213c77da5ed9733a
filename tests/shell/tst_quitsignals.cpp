// The quit-signal watcher on its own: a signal becomes one call in the event loop, and a
// signal meant for a watcher that went before reading it is not carried over to the next
// watcher of the process (a second start-up in one process), also when that watcher's
// handler writes it only after the next watcher began. The watchers take their handlers in
// turn, so the latter runs in a process of its own for each case, where any watcher of the
// process can be the one that went.

#include <QtTest>

#include <csignal>

#include "childprocess.h"
#include "quitsignals.h"

namespace {

using Handler = void (*)(int);

const int kWatched[] = {SIGTERM, SIGINT, SIGHUP};

// The handler the system calls for this signal now.
Handler installedHandler(int number)
{
    struct sigaction current = {};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

QString joined(const QVector<int>& numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

QVector<int> split(const QString& text)
{
    QVector<int> numbers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << part.toInt();
    return numbers;
}

// What a helper says the watchers heard, as the test expects it.
QByteArray heardLine(const char* who, const QVector<int>& numbers)
{
    return QByteArray(who) + " heard [" + joined(numbers).toLatin1() + "]";
}

// The helper: makes and lets go `gone` - 1 watchers one after the other, then the one that
// goes (the signals `unread` raised for it, which it never reads), then the next one,
// through whose start the gone watcher's handler writes `late`, and then raises a signal of
// the next watcher's own. Says what each heard.
int goneWatcher(int argc, char** argv)
{
    // Whatever the test was started with: the watched signals come through, and do by
    // default what they do in a program that watches nothing.
    sigset_t watched;
    sigemptyset(&watched);
    for (const int number : kWatched) {
        sigaddset(&watched, number);
        std::signal(number, SIG_DFL);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
    QCoreApplication app(argc, argv);
    const int gone = QByteArray(argv[2]).toInt();
    const QVector<int> unread = split(QString::fromLatin1(argv[3]));
    const QVector<int> late = split(QString::fromLatin1(argv[4]));

    // Each takes the next handler in turn.
    for (int earlier = 1; earlier < gone; ++earlier)
        QuitSignals watcher([](int) {});
    QVector<int> goneHeard;
    Handler goneHandler = nullptr;
    {
        QuitSignals watcher([&goneHeard](int n) { goneHeard << n; });
        goneHandler = installedHandler(SIGTERM);
        for (const int number : unread)
            ::raise(number);
        // Gone before its loop turned.
    }
    ChildProcess::say(heardLine("gone", goneHeard));
    bool putBack = goneHandler != SIG_DFL;
    for (const int number : kWatched)
        putBack = putBack && installedHandler(number) == SIG_DFL;
    ChildProcess::say(putBack ? "handlers put back" : "handlers not put back");

    QVector<int> heard;
    QuitSignals next([&heard](int n) { heard << n; });
    for (const int number : late)
        goneHandler(number);
    // The loop turns with nothing for the new watcher...
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ChildProcess::say(heardLine("next before its own", heard));
    // ...and a signal of its own is heard, alone: an old one would come before it.
    ::raise(SIGINT);
    if (!QTest::qWaitFor([&heard] { return !heard.isEmpty(); }, ChildProcess::kTimeoutMs / 2))
        ChildProcess::say("next heard nothing in its time");
    else
        ChildProcess::say(heardLine("next", heard));
    return 0;
}

const char* ordinal(int n)
{
    static const char* const names[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};
    return names[n - 1];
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
    // Which watcher of the process goes: up to the 9th, which takes the 1st's handler again
    // (the 10th, after it, the 2nd's). A handler late by as many watchers as there are
    // handlers is not told apart; one late by one watcher is, wherever in the turn.
    QTest::addColumn<int>("gone");
    // Raised for that watcher and never read by it.
    QTest::addColumn<QVector<int>>("unread");
    // Delivered through its handler, which only gets to write once the next watcher has
    // begun (a handler running late in another thread).
    QTest::addColumn<QVector<int>>("late");
    for (int gone = 1; gone <= 9; ++gone) {
        QTest::addRow("one signal, %s watcher went", ordinal(gone)) << gone << QVector<int>{SIGTERM} << QVector<int>{};
        QTest::addRow("three signals, %s watcher went", ordinal(gone))
            << gone << QVector<int>{SIGHUP, SIGINT, SIGTERM} << QVector<int>{};
        QTest::addRow("handler late, %s watcher went", ordinal(gone)) << gone << QVector<int>{} << QVector<int>{SIGTERM};
        QTest::addRow("signal unread and handler late, %s watcher went", ordinal(gone))
            << gone << QVector<int>{SIGINT} << QVector<int>{SIGHUP, SIGTERM};
    }
}

void TestQuitSignals::signalOfAGoneWatcherIsNotCarriedOver()
{
    QFETCH(int, gone);
    QFETCH(QVector<int>, unread);
    QFETCH(QVector<int>, late);
    QProcess helper;
    QVERIFY(ChildProcess::startSelf(&helper, {QStringLiteral("--gone-watcher"), QString::number(gone), joined(unread),
                                              joined(late)}));
    const qint64 pid = helper.processId();
    QVERIFY(helper.waitForFinished(ChildProcess::kTimeoutMs));
    const QStringList said = QString::fromUtf8(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QString ended = ChildProcess::exitProblem(helper, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended + QLatin1String(" after: ") + said.join(QLatin1String(" | "))));
    // Neither the watcher that went nor the next one hears what was the former's; the
    // signals do what they did before in between.
    QCOMPARE(said, QStringList({QString::fromLatin1(heardLine("gone", {})), QStringLiteral("handlers put back"),
                                QString::fromLatin1(heardLine("next before its own", {})),
                                QString::fromLatin1(heardLine("next", {SIGINT}))}));
}

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--gone-watcher") == 0)
        return goneWatcher(argc, argv);
    QCoreApplication app(argc, argv);
    TestQuitSignals test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals.moc"
