// The test runner (tests/run-test.sh) with stand-in tests: this executable started again in
// a stand-in mode, so that the stand-in is a real Qt Test run with real children, whose
// failures, leak checker crashes and crashes are chosen by the test.

#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "childprocess.h"
#include "testfiles.h"

namespace {

// What a stand-in does in one run (the environment names it, one for each run).
const char* const kRuns = "KADREL_STANDIN_RUNS";   // a line per run is added to this file
const char* const kPlans = "KADREL_STANDIN_PLANS"; // the plan of each run, comma-separated
const char* const kChild = "KADREL_STANDIN_CHILD"; // the live child's number goes here

// The signals the stand-in's process ignored when it started (/proc's SigIgn).
QByteArray g_ignoredAtStart;

QByteArray ignoredSignals()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed();
    }
    return QByteArray();
}

// The two lines the leak checker writes when its own thread crashes at a process's exit,
// each to the report file of the process that writes it (the tracer is a process of its
// own), or to the standard error output when the run gives no report files. `whose` is
// the process whose checker crashed: this one, or another of the run.
void leakCheckerCrashLines(bool inReports, qint64 whose = ::getpid())
{
    const QByteArray reports = qgetenv("KADREL_SANITIZER_LOG");
    const QByteArray fatal = "==" + QByteArray::number(whose) + "==LeakSanitizer has encountered a fatal error.\n";
    const QByteArray tracer = "Tracer caught signal 11: addr=0x0 pc=0x7f00 sp=0x7f00\n";
    if (!inReports || reports.isEmpty()) {
        ::write(2, tracer.constData(), size_t(tracer.size()));
        ::write(2, fatal.constData(), size_t(fatal.size()));
        return;
    }
    const auto append = [](const QByteArray& path, const QByteArray& line) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::write(fd, line.constData(), size_t(line.size()));
            ::close(fd);
        }
    };
    append(reports + '.' + QByteArray::number(whose + 100000), tracer);
    append(reports + '.' + QByteArray::number(whose), fatal);
}

// A line in this process's own report file.
void ownReport(const QByteArray& line)
{
    QFile report(QString::fromLocal8Bit(qgetenv("KADREL_SANITIZER_LOG")) + QLatin1Char('.') + QString::number(::getpid()));
    if (report.open(QIODevice::Append))
        report.write("==" + QByteArray::number(::getpid()) + "==" + line + '\n');
}

// The stand-in's plan for this run: the count of runs so far picks it.
QString plan()
{
    QFile runs(QString::fromLocal8Bit(qgetenv(kRuns)));
    int before = 0;
    if (runs.open(QIODevice::ReadOnly))
        before = runs.readAll().count('\n');
    runs.close();
    if (runs.open(QIODevice::Append))
        runs.write("run\n");
    const QStringList plans = QString::fromLocal8Bit(qgetenv(kPlans)).split(',');
    return plans.value(qMin(before, plans.size() - 1));
}

} // namespace

// The stand-in test: three functions; the plan says which fail and how the run ends.
class StandIn : public QObject
{
    Q_OBJECT

public:
    explicit StandIn(const QString& plan) : m_plan(plan) {}

    // A crash that no handler catches.
    static void crash()
    {
        std::fflush(stdout);
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }

private slots:
    void first()
    {
        if (m_plan == QLatin1String("cut short")) {
            // The crash's lines, then an end before the totals.
            leakCheckerCrashLines(true);
            std::fflush(stdout);
            ::_exit(1);
        }
        if (m_plan == QLatin1String("crash with a live child")) {
            // A child that holds the test's output, then a crash that no handler catches.
            auto* child = new QProcess;
            child->setProcessChannelMode(QProcess::ForwardedChannels);
            child->start(QStringLiteral("sleep"), {QStringLiteral("600")});
            QVERIFY(child->waitForStarted());
            QFile file(QString::fromLocal8Bit(qgetenv(kChild)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(child->processId()));
            file.close();
            crash();
        }
        if (m_plan == QLatin1String("crash with a runner inside")) {
            // A runner of its own whose test lives on (it says its number), then a crash:
            // the inner runner goes with the outer one's clean-up, before its own.
            auto* inner = new QProcess;
            inner->setProcessChannelMode(QProcess::ForwardedChannels);
            inner->start(QStringLiteral(KADREL_SOURCE_DIR "/tests/run-test.sh"),
                         {QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("echo $$ \"${KADREL_TEST_RUN##*:}\" > \"$KADREL_STANDIN_CHILD\"; exec sleep 600")});
            QVERIFY(inner->waitForStarted());
            QTRY_VERIFY(QFileInfo(QString::fromLocal8Bit(qgetenv(kChild))).size() > 0);
            crash();
        }
        if (m_plan.startsWith(QLatin1String("hang"))) {
            // A finding, a process that left the process tree and its session, then a hang.
            if (m_plan.endsWith(QLatin1String("ignoring TERM")))
                std::signal(SIGTERM, SIG_IGN);
            ownReport("ERROR: AddressSanitizer: the stand-in's finding");
            qint64 pid = 0;
            QVERIFY(QProcess::startDetached(QStringLiteral("setsid"), {QStringLiteral("sleep"), QStringLiteral("1000")},
                                            QString(), &pid));
            QFile file(QString::fromLocal8Bit(qgetenv(kChild)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(pid) + ' ' + qgetenv("KADREL_TEST_RUN").split(':').last());
            file.close();
            for (;;)
                QThread::sleep(1);
        }
        if (m_plan == QLatin1String("no signal ignored"))
            QCOMPARE(g_ignoredAtStart, QByteArray("0000000000000000"));
        // The runner's own descriptor (its deadline's pipe) would keep its watchdog alive.
        if (m_plan == QLatin1String("no descriptor of the runner's"))
            QCOMPARE(::fcntl(9, F_GETFD), -1);
    }
    void second()
    {
        if (m_plan.startsWith(QLatin1String("child's leak checker crash"))) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--leak-crashing-child")});
            QVERIFY(child.waitForStarted());
            const qint64 pid = child.processId();
            QVERIFY(child.waitForFinished(ChildProcess::kTimeoutMs));
            const QString ended = ChildProcess::exitProblem(child, pid);
            QVERIFY2(ended.isEmpty(), qPrintable(ended));
        }
        if (m_plan == QLatin1String("failure") || m_plan.startsWith(QLatin1String("failure and leak checker crash")))
            QFAIL("a real failure");
    }
    void third()
    {
        if (m_plan == QLatin1String("child's leak checker crash and a failure"))
            QFAIL("a real failure");
    }

private:
    const QString m_plan;
};

// A failing wait of each kind, each timed from its start to its end.
class FailingWaits : public QObject
{
    Q_OBJECT

public:
    QList<qint64> waited;

private slots:
    void stated()
    {
        const Timing timing(this);
        QTRY_VERIFY_WITH_TIMEOUT(false, 3000);
    }
    void statedCompare()
    {
        const Timing timing(this);
        QTRY_COMPARE_WITH_TIMEOUT(1, 2, 3000);
    }
    void byDefault()
    {
        const Timing timing(this);
        QTRY_VERIFY2(false, "never");
    }

private:
    struct Timing
    {
        explicit Timing(FailingWaits* waits) : waits(waits) { timer.start(); }
        ~Timing() { waits->waited << timer.elapsed(); }
        FailingWaits* waits;
        QElapsedTimer timer;
    };
};

class TestRunTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void outcome_data();
    void outcome();
    void crashWithLiveChildEndsAtOnce_data();
    void crashWithLiveChildEndsAtOnce();
    void failingWaitEndsInItsTime();
    void unusableTemporaryFolder_data();
    void unusableTemporaryFolder();
    void outOfTime_data();
    void outOfTime();
    void xServerMissingTheRequestToEnd();

private:
    QProcess* startRunner(const QStringList& plans, const QProcessEnvironment& extra = QProcessEnvironment());
    static bool passed(const QProcess& runner)
    {
        return runner.exitStatus() == QProcess::NormalExit && runner.exitCode() == 0;
    }
    QString runsFile() const { return m_folder->filePath(QStringLiteral("runs")); }
    static QStringList marked(const QString& folder);

    QScopedPointer<QTemporaryDir> m_folder;
};

void TestRunTest::init()
{
    m_folder.reset(new QTemporaryDir);
    QVERIFY(m_folder->isValid());
}

// Runs the runner on a stand-in with the plans, one for each run.
QProcess* TestRunTest::startRunner(const QStringList& plans, const QProcessEnvironment& extra)
{
    auto* runner = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRuns, runsFile());
    environment.insert(kPlans, plans.join(','));
    environment.insert(kChild, m_folder->filePath(QStringLiteral("child")));
    // A deadline, as under ctest, unless the test gives one.
    environment.insert(QStringLiteral("KADREL_TEST_TIMEOUT"), QStringLiteral("120"));
    environment.insert(extra);
    runner->setProcessEnvironment(environment);
    runner->setProcessChannelMode(QProcess::MergedChannels);
    runner->start(QStringLiteral(KADREL_SOURCE_DIR "/tests/run-test.sh"),
                  {QCoreApplication::applicationFilePath(), QStringLiteral("--stand-in")});
    return runner;
}

void TestRunTest::outcome_data()
{
    QTest::addColumn<QStringList>("plans");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<int>("runs");
    QTest::newRow("passes") << QStringList{"pass"} << true << 1;
    QTest::newRow("fails") << QStringList{"failure", "pass"} << false << 1;
    QTest::newRow("leak checker crash alone: run again once") << QStringList{"leak checker crash", "pass"} << true << 2;
    QTest::newRow("leak checker crash on stderr: run again once") << QStringList{"leak checker crash on stderr", "pass"}
                                                                   << true << 2;
    QTest::newRow("leak checker crash twice") << QStringList{"leak checker crash"} << false << 2;
    QTest::newRow("failure beside the leak checker crash") << QStringList{"failure and leak checker crash", "pass"}
                                                           << false << 1;
    QTest::newRow("failure beside the leak checker crash on stderr")
        << QStringList{"failure and leak checker crash on stderr", "pass"} << false << 1;
    QTest::newRow("child's leak checker crash: run again once") << QStringList{"child's leak checker crash", "pass"}
                                                                << true << 2;
    QTest::newRow("child's leak checker crash and a failure")
        << QStringList{"child's leak checker crash and a failure", "pass"} << false << 1;
    QTest::newRow("leak checker crash before the totals") << QStringList{"cut short", "pass"} << false << 1;
    // Another process's crash explains neither the test's own end nor its own finding.
    QTest::newRow("signal beside another's leak checker crash")
        << QStringList{"other's leak checker crash, then a signal", "pass"} << false << 1;
    QTest::newRow("leak found beside another's leak checker crash")
        << QStringList{"other's leak checker crash and a leak found", "pass"} << false << 1;
    // A background job of a script starts with SIGINT and SIGQUIT ignored; a user's program
    // does not.
    QTest::newRow("the test starts with no signal ignored") << QStringList{"no signal ignored"} << true << 1;
    QTest::newRow("the test holds no descriptor of the runner's") << QStringList{"no descriptor of the runner's"}
                                                                  << true << 1;
}

// A run again happens once, only when the leak checker's crash is all that failed; its
// result then stands, and every other failure stands at once.
void TestRunTest::outcome()
{
    QFETCH(QStringList, plans);
    QFETCH(bool, passes);
    QFETCH(int, runs);
    QScopedPointer<QProcess> runner(startRunner(plans));
    QVERIFY(runner->waitForStarted());
    QVERIFY(runner->waitForFinished(ChildProcess::kTimeoutMs * 2));
    const QByteArray output = runner->readAll();
    QCOMPARE(readFile(runsFile()).count('\n'), runs);
    QVERIFY2(passed(*runner) == passes, output.constData());
    QCOMPARE(output.contains("running it once more"), runs == 2);
}

void TestRunTest::crashWithLiveChildEndsAtOnce_data()
{
    QTest::addColumn<QString>("plan");
    QTest::newRow("child") << QStringLiteral("crash with a live child");
    QTest::newRow("runner inside") << QStringLiteral("crash with a runner inside");
}

// A test that crashes while a child it started still holds its output: the crash and its
// signal are told at once, not after the child or ctest's time-out, and the child goes,
// also when a runner of its own ran it.
void TestRunTest::crashWithLiveChildEndsAtOnce()
{
    QFETCH(QString, plan);
    QScopedPointer<QProcess> runner(startRunner({plan}));
    QVERIFY(runner->waitForStarted());
    // The child sleeps for 600 s; a runner that waited for it would still run here.
    const bool ended = runner->waitForFinished(ChildProcess::kTimeoutMs);
    const QByteArray output = runner->readAll();
    QVERIFY2(ended, output.constData());
    QCOMPARE(runner->exitStatus(), QProcess::CrashExit);
    QVERIFY2(output.contains("run-test.sh: the test ended on signal SEGV"), output.constData());
    QCOMPARE(readFile(runsFile()).count('\n'), 1);
    // The child's number; for a runner inside, the folder of its run.
    const QList<QByteArray> said = readFile(m_folder->filePath(QStringLiteral("child"))).trimmed().split(' ');
    const qint64 child = said.first().toLongLong();
    QVERIFY(child > 0);
    QTRY_VERIFY(ChildProcess::hasEnded(child));
    // The runner inside was ended without its own clean-up: its folder went with it.
    if (said.size() > 1) {
        const QDir inner(QFile::decodeName(said.at(1)));
        QVERIFY2(inner.dirName().startsWith(QLatin1String("kadrel-test-")), said.at(1).constData());
        QVERIFY2(!inner.exists(), said.at(1).constData());
    }
}

// A wait whose condition never holds fails when its time is up, and no later.
void TestRunTest::failingWaitEndsInItsTime()
{
    QProcess waits;
    waits.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    waits.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--failing-waits")});
    QVERIFY(waits.waitForStarted());
    QVERIFY(waits.waitForFinished(120000));
    const QList<QByteArray> lines = waits.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> waited = lines.last().split(' ');
    QCOMPARE(waited.size(), 3);
    const qint64 stated[] = {3000, 3000, 30000};
    for (int i = 0; i < 3; ++i) {
        const qint64 time = waited.at(i).toLongLong();
        // All of its time, for a loaded machine, but not Qt 5's second look of twice as long.
        QVERIFY2(time >= stated[i] && time < 2 * stated[i], qPrintable(lines.join('\n')));
    }
}

void TestRunTest::unusableTemporaryFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a file") << QStringLiteral("file");
}

// A run that cannot make its folder has no mark for its processes: it stops at once, and
// signals nothing. The runner runs in a process namespace of its own, with a process of
// no run and one of another run beside it: a runner that signalled what is not its own
// reaches only those, and they must live on.
void TestRunTest::unusableTemporaryFolder()
{
    QFETCH(QString, name);
    QVERIFY(writeFile(m_folder->filePath(QStringLiteral("file")), "not a folder"));
    const QString script = QStringLiteral(
        "env -u KADREL_TEST_RUN sleep 600 & noRun=$!\n"
        "env KADREL_TEST_RUN=/tmp/kadrel-test-another sleep 600 & another=$!\n"
        "TMPDIR=\"$1\" \"$2\" \"$3\" --stand-in\n"
        "echo \"status $?\"\n"
        "kill -0 $noRun && echo \"no run's process lives\"\n"
        "kill -0 $another && echo \"another run's process lives\"\n");
    // A user namespace gives the right to make the others, also to root without it.
    const QStringList namespaces{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                                 QStringLiteral("--fork"), QStringLiteral("--mount-proc")};
    QProcess trial;
    trial.setProcessChannelMode(QProcess::MergedChannels);
    trial.start(QStringLiteral("unshare"), namespaces + QStringList{QStringLiteral("true")});
    QVERIFY(trial.waitForFinished(ChildProcess::kTimeoutMs));
    if (trial.exitStatus() != QProcess::NormalExit || trial.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("no process namespace of its own here: ") + QString::fromLocal8Bit(trial.readAll())));
    QStringList arguments = namespaces;
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh")
              << m_folder->filePath(name) << QStringLiteral(KADREL_SOURCE_DIR "/tests/run-test.sh")
              << QCoreApplication::applicationFilePath();
    QProcess namespaced;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRuns, runsFile());
    environment.insert(kPlans, QStringLiteral("pass"));
    namespaced.setProcessEnvironment(environment);
    namespaced.setProcessChannelMode(QProcess::MergedChannels);
    namespaced.start(QStringLiteral("unshare"), arguments);
    QVERIFY(namespaced.waitForStarted());
    QVERIFY(namespaced.waitForFinished(ChildProcess::kTimeoutMs));
    const QByteArray output = namespaced.readAll();
    QVERIFY2(namespaced.exitStatus() == QProcess::NormalExit && namespaced.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("run-test.sh: cannot make a folder for the run in " + QFile::encodeName(m_folder->filePath(name))),
             output.constData());
    QVERIFY2(output.contains("status 1\n"), output.constData());
    QVERIFY2(output.contains("no run's process lives"), output.constData());
    QVERIFY2(output.contains("another run's process lives"), output.constData());
    // The test never ran.
    QVERIFY(!QFileInfo::exists(runsFile()));
}

// A test that outlives the run's deadline: the runner says so, shows the output and the
// sanitizer's reports, ends every process of the run (also one that left the process tree
// and its session) and removes its folder, with a failing status, before ctest's time-out
// would end it without a word.
void TestRunTest::outOfTime_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("asked");
    QTest::newRow("ends when asked") << QStringLiteral("hang") << true;
    QTest::newRow("ignores the request") << QStringLiteral("hang, ignoring TERM") << false;
}

void TestRunTest::outOfTime()
{
    QFETCH(QString, plan);
    QFETCH(bool, asked);
    // Room for the stand-in to start on a loaded machine before the deadline.
    const int deadline = 15;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("KADREL_TEST_TIMEOUT"), QString::number(deadline));
    // Qt Test would otherwise have a debugger show the threads first, which can take longer
    // than the runner waits on a loaded machine.
    extra.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    QScopedPointer<QProcess> runner(startRunner({plan}, extra));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(runner->waitForStarted());
    const bool ended = runner->waitForFinished(ChildProcess::kTimeoutMs);
    const qint64 took = timer.elapsed();
    const QByteArray output = runner->readAll();
    QVERIFY2(ended, output.constData());
    QVERIFY2(took >= deadline * 1000, output.constData());
    QVERIFY2(runner->exitStatus() == QProcess::NormalExit && runner->exitCode() == 124, output.constData());
    QVERIFY2(output.contains("run-test.sh: the test ran out of time (15 s)"), output.constData());
    QVERIFY2(output.contains("ERROR: AddressSanitizer: the stand-in's finding"), output.constData());
    // The function it hung in, named by Qt Test as the test was asked to end.
    if (asked)
        QVERIFY2(output.contains("StandIn::first()"), output.constData());
    QCOMPARE(readFile(runsFile()).count('\n'), 1);
    const QList<QByteArray> said = readFile(m_folder->filePath(QStringLiteral("child"))).trimmed().split(' ');
    QCOMPARE(said.size(), 2);
    const qint64 child = said.first().toLongLong();
    QVERIFY(child > 0);
    QTRY_VERIFY(ChildProcess::hasEnded(child));
    const QString folder = QFile::decodeName(said.at(1));
    QVERIFY2(QDir(folder).dirName().startsWith(QLatin1String("kadrel-test-")), qPrintable(folder));
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    // Nothing of the run is left: the X server and the one showing the output either.
    QTRY_COMPARE(marked(folder), QStringList());
}

// The X server's handler only marks a request to end, so one that comes just as it goes to
// sleep is seen at its next wake-up, minutes later once no client is left. A stand-in
// server misses the first request: the runner asks again rather than waiting on past
// ctest's time-out.
void TestRunTest::xServerMissingTheRequestToEnd()
{
    const QString bin = m_folder->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString server = bin + QStringLiteral("/Xvfb");
    QVERIFY(writeFile(server, "#!/bin/bash\n"
                              "echo $$ > \"$KADREL_STANDIN_XSERVER\"\n"
                              "trap 'trap - TERM' TERM\n"
                              "echo 99 >&3\n"
                              "while :; do sleep 1 & wait $!; done\n"));
    QVERIFY(QFile::setPermissions(server, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString serverPid = m_folder->filePath(QStringLiteral("xserver"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + QString::fromLocal8Bit(qgetenv("PATH")));
    extra.insert(QStringLiteral("KADREL_STANDIN_XSERVER"), serverPid);
    QScopedPointer<QProcess> runner(startRunner({QStringLiteral("pass")}, extra));
    QVERIFY(runner->waitForStarted());
    const bool ended = runner->waitForFinished(ChildProcess::kTimeoutMs);
    const QByteArray output = runner->readAll();
    QVERIFY2(ended, output.constData());
    QVERIFY2(passed(*runner), output.constData());
    const qint64 xserver = readFile(serverPid).trimmed().toLongLong();
    QVERIFY(xserver > 0);
    QTRY_VERIFY(ChildProcess::hasEnded(xserver));
}

// The processes whose run marks hold the folder's.
QStringList TestRunTest::marked(const QString& folder)
{
    QStringList found;
    const QByteArray mark = QFile::encodeName(folder);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& variable : environ.readAll().split('\0')) {
            if (variable.startsWith("KADREL_TEST_RUN=") && variable.mid(16).split(':').contains(mark)) {
                QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
                command.open(QIODevice::ReadOnly);
                found << pid + QLatin1Char(' ') + QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
            }
        }
    }
    return found;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--leak-crashing-child") == 0) {
        leakCheckerCrashLines(true);
        return 1;
    }
    if (argc > 1 && qstrcmp(argv[1], "--stand-in") == 0) {
        g_ignoredAtStart = ignoredSignals();
        QCoreApplication app(argc, argv);
        const QString thisRun = plan();
        StandIn standIn(thisRun);
        const char* const arguments[] = {argv[0]};
        int status = QTest::qExec(&standIn, 1, const_cast<char**>(arguments));
        if (thisRun.startsWith(QLatin1String("other's leak checker crash"))) {
            leakCheckerCrashLines(true, ::getpid() + 200000);
            if (thisRun.endsWith(QLatin1String("a signal")))
                StandIn::crash();
            ownReport("ERROR: LeakSanitizer: detected memory leaks");
            return 1;
        }
        if (thisRun.contains(QLatin1String("leak checker crash")) && !thisRun.startsWith(QLatin1String("child"))) {
            std::fflush(stdout);
            leakCheckerCrashLines(!thisRun.endsWith(QLatin1String("on stderr")));
            status = 1;
        }
        return status;
    }
    if (argc > 1 && qstrcmp(argv[1], "--failing-waits") == 0) {
        QCoreApplication app(argc, argv);
        FailingWaits waits;
        const char* const arguments[] = {argv[0]};
        QTest::qExec(&waits, 1, const_cast<char**>(arguments));
        QByteArray times;
        for (const qint64 time : waits.waited)
            times += QByteArray::number(time) + ' ';
        std::printf("\n%s\n", times.trimmed().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtest.moc"
