/*
 * Drives the file logger through its whole life against a fresh temporary folder. Each test
 * creates the global logger with startLog, writes entries through the static Logger::log and ends
 * it with stopLog. It then reads the file back through a separate handle. The expected text is an
 * anchored regular expression built from the banner, the entry lines and the exit entry, so any
 * extra or missing byte fails the match. Stamps are compared with the local time at whole-second
 * resolution, and the folder is checked around paths that cannot be opened or that appear only
 * after start-up.
 */
#include <QtTest>

#include "logger.h"

namespace {

// Border line of the banner; together with the middle line it fixes every banner line at 80
// characters.
const QString kBorder(80, QLatin1Char('#'));
// Pattern for a 21-character stamp laid out as dd.MM.yyyy | hh:mm:ss, the same layout
// stampIsCurrentLocalTime parses.
const QString kStamp = QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\| \\d\\d:\\d\\d:\\d\\d");

// Reads through its own handle and returns an empty array when the file cannot be opened, so a log
// that was never created reads as empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One run's text: banner, the given entry lines, the exit entry and two empty lines.
QString runPattern(const QStringList& entries)
{
    // The middle banner line is '# ' (2) + stamp (21) + 56 blanks + '#' (1) = 80 characters, as
    // long as the borders.
    QString pattern = QRegularExpression::escape(kBorder) + QStringLiteral("\\n")
                      + QStringLiteral("# ") + kStamp + QString(56, QLatin1Char(' ')) + QStringLiteral("#\\n")
                      + QRegularExpression::escape(kBorder) + QStringLiteral("\\n");
    // Each entry line is a stamp followed directly by the entry text, which callers begin with ' |
    // ' or ' ... '.
    for (const QString& entry : entries)
        pattern += kStamp + QRegularExpression::escape(entry) + QStringLiteral("\\n");
    // The exit entry ends its own line and is followed by two empty lines, hence three line feeds
    // before any next run's banner.
    pattern += kStamp + QStringLiteral(" \\.\\.\\. Application exit\\n\\n\\n");
    return pattern;
}

bool matchesWhole(const QByteArray& text, const QString& pattern)
{
    // \A and \z anchor at the very start and end, so a trailing byte or one extra line after the
    // last expected one also fails.
    const QRegularExpression re(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"));
    return re.match(QString::fromUtf8(text)).hasMatch();
}

// Creates the log as start-up does and clears it again as shutdown does.
void startLog(const QString& path)
{
    // Registers the new log in the global pointer that Logger::log writes through; bannerFormat
    // reads the banner right after this call.
    logger = new Logger(path);
}

void stopLog()
{
    // The global is cleared before the delete, so no log call can reach the object while it is
    // destroyed. With a null pointer the delete does nothing, which lets cleanup call this after a
    // test already stopped the log.
    Logger* current = logger;
    logger = nullptr;
    delete current;
}

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bannerFormat();
    void stampIsCurrentLocalTime();
    void entries_data();
    void entries();
    void twoRunsAppend();
    void entryIsOnDiskAtOnce();
    void logWithoutLogger();
    void deleteClearsGlobalPointer();
    void unopenablePath_data();
    void unopenablePath();
    void folderCreatedAfterStart();
    void exitEntryOpensLateFolder();

private:
    // A new folder for each test function, so every test starts without a log file.
    QTemporaryDir* m_dir = nullptr;
    QString m_path;
};

void TestLogger::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Application.log"));
}

void TestLogger::cleanup()
{
    // Ends any log a test left open, such as the one in entryIsOnDiskAtOnce, before its folder is
    // removed.
    stopLog();
    delete m_dir;
    m_dir = nullptr;
}

void TestLogger::bannerFormat()
{
    startLog(m_path);
    const QByteArray banner = readAll(m_path);
    const QList<QByteArray> lines = banner.split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last line feed
    QCOMPARE(lines.at(3), QByteArray());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines.at(i).size(), 80);
    QCOMPARE(QString::fromLatin1(lines.at(0)), kBorder);
    QCOMPARE(QString::fromLatin1(lines.at(2)), kBorder);
    // The middle line must be exactly '# ', stamp, 56 blanks and '#', which leaves no room for a
    // longer stamp.
    QVERIFY2(matchesWhole(lines.at(1), QStringLiteral("# ") + kStamp + QString(56, QLatin1Char(' ')) + QStringLiteral("#")),
             lines.at(1).constData());

    stopLog();
    // Stopping adds only the exit entry and its two empty lines after the banner.
    QVERIFY2(matchesWhole(readAll(m_path), runPattern({})), readAll(m_path).constData());
}

void TestLogger::stampIsCurrentLocalTime()
{
    // The stamp keeps whole seconds only, so it can read up to 999 ms earlier than the moment it
    // was taken; the one-second margin on each side covers this.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    startLog(m_path);
    Logger::log(QString(), QStringLiteral("now"));
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);

    const QList<QByteArray> lines = readAll(m_path).split('\n');
    QVERIFY(lines.size() >= 4);
    const QString format = QStringLiteral("dd.MM.yyyy | hh:mm:ss");
    const QString stamps[] = {QString::fromLatin1(lines.at(1).mid(2, 21)), QString::fromUtf8(lines.at(3).left(21))};
    for (const QString& text : stamps) {
        const QDateTime stamp = QDateTime::fromString(text, format);
        QVERIFY2(stamp.isValid(), qPrintable(text));
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(text));
    }
}

void TestLogger::entries_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("entry"); // the entry after its stamp

    // The expected entry begins right after the stamp: ' | category ... message' with a category,
    // and only ' ... message' without one.
    QTest::newRow("with category") << "System" << "x" << " | System ... x";
    QTest::newRow("without category") << "" << "x" << " ... x";
    QTest::newRow("updater") << "Updater" << "Firmware 3.12 written" << " | Updater ... Firmware 3.12 written";
    QTest::newRow("database reinitialization") << "" << "Database reinitialization" << " ... Database reinitialization";
    QTest::newRow("non-ASCII in UTF-8") << "System" << QString::fromUtf8("Chyba \xc5\x99\xc3\xad\xc5\xa1" "e \xe2\x82\xac")
                                        << QString::fromUtf8(" | System ... Chyba \xc5\x99\xc3\xad\xc5\xa1" "e \xe2\x82\xac");
    // An empty message still keeps the separator and its trailing blank.
    QTest::newRow("empty message") << "System" << "" << " | System ... ";
}

void TestLogger::entries()
{
    QFETCH(QString, category);
    QFETCH(QString, message);
    QFETCH(QString, entry);

    startLog(m_path);
    Logger::log(category, message);
    // A second entry shows that the first one ended its line.
    Logger::log(QString(), QStringLiteral("second"));
    stopLog();

    const QByteArray text = readAll(m_path);
    QVERIFY2(matchesWhole(text, runPattern({entry, QStringLiteral(" ... second")})), text.constData());
}

void TestLogger::twoRunsAppend()
{
    startLog(m_path);
    Logger::log(QStringLiteral("System"), QStringLiteral("first run"));
    stopLog();
    const QByteArray firstRun = readAll(m_path);

    startLog(m_path);
    Logger::log(QStringLiteral("System"), QStringLiteral("second run"));
    stopLog();

    const QByteArray text = readAll(m_path);
    QVERIFY(text.startsWith(firstRun)); // the first run is kept as it was
    QVERIFY2(matchesWhole(text, runPattern({QStringLiteral(" | System ... first run")})
                                    + runPattern({QStringLiteral(" | System ... second run")})),
             text.constData());
    // The exit entry's two empty lines lead straight into the second run's top border.
    QVERIFY(text.contains("Application exit\n\n\n" + kBorder.toLatin1() + '\n'));
}

void TestLogger::entryIsOnDiskAtOnce()
{
    startLog(m_path);
    // The log is not stopped here, so the entry must already be on disk while the logger is open.
    Logger::log(QStringLiteral("System"), QStringLiteral("flushed"));
    // Read through a separate handle while the log is still open.
    QVERIFY(readAll(m_path).endsWith(" | System ... flushed\n"));
}

void TestLogger::logWithoutLogger()
{
    // Holds because the previous test's cleanup cleared the global pointer.
    QVERIFY(!logger);
    Logger::log(QStringLiteral("System"), QStringLiteral("before")); // no log yet: nothing happens

    startLog(m_path);
    stopLog();
    const QByteArray afterRun = readAll(m_path);
    // After the stop the pointer is null, so this write is dropped and the file stays the same
    // byte for byte.
    Logger::log(QStringLiteral("System"), QStringLiteral("after"));
    QCOMPARE(readAll(m_path), afterRun);
    QVERIFY(!afterRun.contains("before"));
}

void TestLogger::deleteClearsGlobalPointer()
{
    // Deleting the log without clearing the pointer must not leave it dangling.
    startLog(m_path);
    // Deletes through the global itself; the check below expects the destructor to null that
    // pointer.
    delete logger;
    QVERIFY(!logger);
    const QByteArray afterRun = readAll(m_path);
    Logger::log(QStringLiteral("System"), QStringLiteral("late"));
    QCOMPARE(readAll(m_path), afterRun);

    // A second, unregistered instance leaves the registered one alone.
    startLog(m_path);
    // A logger not registered through startLog; cleanup later stops the registered one.
    Logger* other = new Logger(m_dir->filePath(QStringLiteral("other.log")));
    delete other;
    QVERIFY(logger);
}

void TestLogger::unopenablePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << "missing/deeper/Application.log";
    QTest::newRow("parent is a file") << "plain.txt/Application.log";
    // The log path names an existing folder, so no file can be opened there for writing.
    QTest::newRow("path is a folder") << "folder";
}

void TestLogger::unopenablePath()
{
    QFETCH(QString, relative);
    // plain.txt and folder are the targets of the 'parent is a file' and 'path is a folder' rows.
    // The listing taken afterwards is the state that must survive.
    QFile plain(m_dir->filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString path = m_dir->filePath(relative);
    startLog(path);
    Logger::log(QStringLiteral("System"), QStringLiteral("nowhere"));
    stopLog();

    // No entry may appear in the temporary folder or vanish from it, plain.txt stays empty and
    // folder stays empty.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("plain.txt"))).size(), qint64(0));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("missing"))));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("folder"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestLogger::folderCreatedAfterStart()
{
    // The first run creates the data folder only after the log object exists: the log
    // still gets its banner (with the start time), its entries and the exit entry.
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    const QString path = folder + QStringLiteral("/Application.log");
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    startLog(path);
    Logger::log(QStringLiteral("System"), QStringLiteral("too early"));
    QVERIFY(!QFileInfo::exists(folder)); // the log creates no folder

    // Stamps have one-second resolution, so a 1.1 s wait makes a later write's stamp strictly
    // greater than one taken at start-up.
    QTest::qWait(1100); // the banner keeps the start time, not the time of the first write
    QVERIFY(QDir().mkpath(folder));
    Logger::log(QString(), QStringLiteral("Database reinitialization"));
    // The first write after the folder exists creates the file with the banner and then this
    // entry; the earlier entry is lost.
    QVERIFY(readAll(path).endsWith(" ... Database reinitialization\n"));
    stopLog();

    const QByteArray text = readAll(path);
    QVERIFY2(matchesWhole(text, runPattern({QStringLiteral(" ... Database reinitialization")})), text.constData());
    QVERIFY(!text.contains("too early"));
    const QDateTime banner = QDateTime::fromString(QString::fromLatin1(text.split('\n').at(1).mid(2, 21)),
                                                   QStringLiteral("dd.MM.yyyy | hh:mm:ss"));
    const QDateTime entry = QDateTime::fromString(QString::fromLatin1(text.split('\n').at(3).left(21)),
                                                  QStringLiteral("dd.MM.yyyy | hh:mm:ss"));
    QVERIFY(banner.isValid() && entry.isValid());
    QVERIFY(banner >= before);
    // Strictly less: a banner stamped at the first write would usually share the entry's second.
    QVERIFY2(banner < entry, text.constData());
}

void TestLogger::exitEntryOpensLateFolder()
{
    // A run that writes nothing before the folder appears still ends with banner and exit.
    const QString folder = m_dir->filePath(QStringLiteral("late"));
    const QString path = folder + QStringLiteral("/Application.log");
    startLog(path);
    QVERIFY(QDir().mkpath(folder));
    // The exit entry is the first write after the folder appears, so the banner comes with it.
    stopLog();
    const QByteArray text = readAll(path);
    QVERIFY2(matchesWhole(text, runPattern({})), text.constData());
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
