// Fuzz target of the stored-blob uncompression of the program database: the input is the
// "data" blob of a row of the "logs" table and the "fileList" blob of a row of
// "backups", read back through DatabaseManager::getLogFileById, exportLogFile and
// getBackupFileListById (and uncompressBlob itself), also with good streams behind
// declared lengths that lie. Every reader gives the same content; a blob never inflates
// beyond what deflate can give; content compressed again reads back the same; the log
// content opens in the telemetry model as the main window opens a stored log.
//   fuzz_dbblob fuzz/corpus/dbblob

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

#include "logfuzz.h"

namespace {

void check(bool condition)
{
    if (!condition)
        abort();
}

int g_backupId = 0;
QString g_exportPath;

void store(const char* statement, const QByteArray& blob, int id)
{
    QSqlQuery q(Config::db()->database());
    check(q.prepare(QString::fromLatin1(statement)));
    q.addBindValue(blob);
    q.addBindValue(id);
    check(q.exec() && q.numRowsAffected() == 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_dbblob");
    DatabaseManager* db = Config::db();
    check(db != nullptr);
    QSqlQuery q(db->database());
    check(q.exec(QStringLiteral("INSERT INTO logs (id, filename, lengthms, comment, data) "
                                "VALUES (1, 'fuzz.log', 0, '', NULL)")));
    check(db->insertBackup(515, QStringLiteral("fuzz"), QStringLiteral("blob"), {QStringLiteral("a")},
                           QByteArray("archive")));
    check(q.exec(QStringLiteral("SELECT max(id) FROM backups")) && q.next());
    g_backupId = q.value(0).toInt();
    g_exportPath = QDir(Config::configLocation()).filePath(QStringLiteral("export.log"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    QByteArray blob(reinterpret_cast<const char*>(data), int(size));
    DatabaseManager* db = Config::db();

    // First byte odd: the rest is a declared length (4 bytes, as stored) and the content
    // behind a good deflate stream, so that lengths that lie about a stream are tried.
    QByteArray made;
    if (size >= 6 && (data[0] & 1)) {
        made = blob.mid(5);
        blob = blob.mid(1, 4) + qCompress(made).mid(4);
    }

    const QByteArray content = DatabaseManager::uncompressBlob(blob);
    if (!made.isNull()) {
        // Any length the stream could give is taken as a hint only; a length beyond
        // deflate's ratio is refused.
        const quint64 declared = qFromBigEndian<quint32>(blob.constData());
        if (declared > quint64(blob.size() - 4) * 1032 + 64)
            check(content.isEmpty());
        else
            check(content == made);
    }
    if (!content.isEmpty()) {
        // No more than deflate can make of the stream.
        check(blob.size() > 4);
        check(quint64(content.size()) <= quint64(blob.size() - 4) * 1032 + 64);
        check(DatabaseManager::uncompressBlob(DatabaseManager::compressBlob(content)) == content);
    }

    store("UPDATE logs SET data = ? WHERE id = ?", blob, 1);
    QDateTime created;
    int modelId = -1;
    check(db->getLogFileById(1, &created, &modelId) == content && modelId == 0);
    // A blob that does not unpack is not exported (no empty file reported as a log); the
    // blob of an empty log is.
    QFile::remove(g_exportPath);
    const bool unpacks = !content.isEmpty() || blob == DatabaseManager::compressBlob(QByteArray());
    check(db->exportLogFile(1, g_exportPath) == unpacks);
    QFile exported(g_exportPath);
    if (unpacks) {
        check(exported.open(QIODevice::ReadOnly) && exported.readAll() == content);
        exported.close();
    } else {
        check(!exported.exists());
    }

    store("UPDATE backups SET fileList = ? WHERE id = ?", blob, g_backupId);
    QByteArray list = content;
    if (list.indexOf('\0') >= 0)
        list.truncate(list.indexOf('\0'));
    check(db->getBackupFileListById(g_backupId) == QString::fromUtf8(list).split(QLatin1Char('\n')));

    // Opened as the main window opens a stored log.
    if (content.size() <= 1 << 16) {
        TelemetryData model;
        model.setSensorDefaults(logfuzz::programDefaults());
        if (model.loadData(content, created, 1) && !model.getPackage()->isEmpty())
            logfuzz::checkRoundTrip(model, true);
    }
    return 0;
}
