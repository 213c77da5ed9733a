#ifndef SQLITECLI_H
#define SQLITECLI_H

// The sqlite3 command-line tool and python3's zlib as independent readers of the
// database file, for the tests of the program database.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sqlitecli {

// The program writes from threads of its own (sensor defaults, stored logs), so the file
// may be locked for a moment when a test looks: wait for it as the program's own
// connections do, instead of failing at once with "database is locked".
inline QStringList args(const QString& file, const QString& sql)
{
    return {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 20000"),
            file, sql};
}

// The lines sqlite3 prints for sql (columns separated by '|'), or one line
// "<sqlite3 failed: ...>".
inline QStringList lines(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args(file, sql));
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()))};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The single value sql selects, as text.
inline QString value(const QString& file, const QString& sql)
{
    const QStringList l = lines(file, sql);
    return l.isEmpty() ? QString() : l.first();
}

// Runs statements (such as a trigger that makes the program's statements fail).
inline bool exec(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args(file, sql));
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A compressed blob read by the independent tools: sqlite3 gives its bytes in hex,
// python checks the 4-byte big-endian length and inflates the zlib stream. Returns the
// inflated bytes; ok is false when any step fails or the length does not match.
inline QByteArray inflatedBlob(const QString& file, const QString& sql, bool* ok)
{
    *ok = false;
    const QString hex = value(file, sql);
    if (hex.isEmpty() || hex.startsWith(QLatin1Char('<')))
        return QByteArray();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zlib, struct\n"
                            "b = bytes.fromhex(sys.stdin.read().strip())\n"
                            "n = struct.unpack('>I', b[:4])[0]\n"
                            "d = zlib.decompress(b[4:]) if n else b''\n"
                            "assert len(d) == n, (len(d), n)\n"
                            "sys.stdout.buffer.write(d)\n")});
    p.waitForStarted();
    p.write(hex.toLatin1());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    *ok = true;
    return p.readAllStandardOutput();
}

} // namespace sqlitecli

#endif // SQLITECLI_H
