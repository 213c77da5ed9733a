// Helpers for tests that need other processes: the test executable started again as a
// helper (its main() hands over when the first argument names a helper mode), lines read
// from a helper, how a child ended, and the number of a process that has ended.

#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace ChildProcess {

// Generous: helpers start and work on a loaded machine.
constexpr int kTimeoutMs = 60000;

inline bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// The process has ended, though whoever took it over (init, when its parent went first)
// may not have reaped it yet.
inline bool hasEnded(qint64 pid)
{
    if (!isRunning(pid))
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return !isRunning(pid);
    // "pid (name) state ...": the name may hold spaces and brackets, the state follows the last.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

// Starts this test executable again with the arguments (the first one names the helper).
inline bool startSelf(QProcess* process, const QStringList& arguments)
{
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), arguments);
    return process->waitForStarted(kTimeoutMs);
}

// The next line the helper writes (without the line feed); empty when it ended first.
inline QString readLine(QProcess* process)
{
    QElapsedTimer timer;
    timer.start();
    while (!process->canReadLine()) {
        if (process->state() == QProcess::NotRunning || timer.elapsed() > kTimeoutMs)
            return QString();
        process->waitForReadyRead(100);
    }
    return QString::fromUtf8(process->readLine()).trimmed();
}

// Address sanitizer builds: the leak checker's own thread crashed as it scanned the threads
// at the exit of child `pid` (tests/run-test.sh gives every process a report file of its
// own). No leak was looked for, so that exit says nothing of the program.
inline bool leakCheckerCrashed(qint64 pid)
{
    const QByteArray reports = qgetenv("KADREL_SANITIZER_LOG");
    if (reports.isEmpty() || pid <= 0)
        return false;
    QFile report(QString::fromLocal8Bit(reports) + QLatin1Char('.') + QString::number(pid));
    return report.open(QIODevice::ReadOnly) && report.readAll().contains("LeakSanitizer has encountered a fatal error");
}

// Empty when the child `pid` that `process` ran ended normally with status 0 (take the
// number while it runs: QProcess forgets it at the end); otherwise how it ended. A crash
// of the child's leak checker is named in the words tests/run-test.sh looks for: when that
// is all that failed, the test runs once more.
inline QString exitProblem(const QProcess& process, qint64 pid)
{
    if (process.state() != QProcess::NotRunning)
        return QStringLiteral("child %1 still runs").arg(pid);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    // The sanitizer's crash ends the child with the sanitizer's status, 1.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1 && leakCheckerCrashed(pid))
        return QStringLiteral("the leak checker crashed in child %1 at its exit: no leak was looked for").arg(pid);
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("child %1 crashed").arg(pid);
    return QStringLiteral("child %1 ended with status %2").arg(pid).arg(process.exitCode());
}

// The number of a process that has ended and been reaped: no process has it now.
inline qint64 endedProcessId()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess process;
        process.start(QStringLiteral("true"), QStringList());
        if (!process.waitForStarted(kTimeoutMs))
            return 0;
        const qint64 pid = process.processId();
        process.waitForFinished(kTimeoutMs);
        if (!isRunning(pid))
            return pid;
    }
    return 0;
}

// In a helper: one line to the test, at once.
inline void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// In a helper: the next line from the test; empty at the end of the input.
inline QByteArray hear()
{
    char buffer[256];
    if (!std::fgets(buffer, sizeof(buffer), stdin))
        return QByteArray();
    return QByteArray(buffer).trimmed();
}

} // namespace ChildProcess

#endif // CHILDPROCESS_H
