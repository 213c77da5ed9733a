// Opening log files in the main window: files that are not logs, logs cut short, a large
// log read while the window goes on, cancelling a long read, exporting without a freeze.

#include <QtTest>

#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

#include "csvlogloader.h"
#include "kadrelwidgetfactory.h"
#include "logfileloader.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "testfiles.h"
#include "testwindow.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Fixture;

namespace {

const QByteArray kLog = "# Heli\n# \n"
                        "000000000;0000100002;0;CURR; \n"
                        "000000000;0000100002;1;Voltage;V\n"
                        "000000001;0000100002;1;1;1;120\n"
                        "000000501;0000100002;1;1;1;118\n"
                        "000004001;0000100002;1;1;1;110\n";

// A native log of about megabytes: one sensor with four parameters every 10 ms.
QByteArray bigLog(int megabytes)
{
    QByteArray text = "# Big\n# \n000000000;0000300004;0;Big; \n";
    for (int p = 1; p <= 4; ++p)
        text += "000000000;0000300004;" + QByteArray::number(p) + ";P" + QByteArray::number(p) + ";m\n";
    text.reserve(megabytes * 1000000 + 200);
    for (long t = 1; text.size() < megabytes * 1000000; t += 10) {
        text += QByteArray::number(qlonglong(t)).rightJustified(9, '0') + ";0000300004";
        for (int p = 1; p <= 4; ++p)
            text += ';' + QByteArray::number(p) + ";8;1;" + QByteArray::number(qlonglong(t % 977 * p));
        text += '\n';
    }
    return text;
}

QByteArray binaryJunk(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 7;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

// Reads nothing until the load is cancelled.
class StallingLoader : public LogFileLoader
{
public:
    static std::atomic<bool> running;
    explicit StallingLoader(QIODevice* device) : LogFileLoader(device) {}
    bool loadLog(TelemetryDataPackage*) override
    {
        running = true;
        while (!isCancelled())
            QThread::msleep(1);
        running = false;
        return false;
    }
};
std::atomic<bool> StallingLoader::running{false};

LogFileLoader* makeStalling(QIODevice* device)
{
    return new StallingLoader(device);
}

// Reads the log only once the window's event loop has turned while the reading waits:
// a window that read the log itself, or waited for the reading without turning its event
// loop, would never open the gate (the reading then goes on after a minute, and says so).
class GatedLoader : public CSVLogLoader
{
public:
    explicit GatedLoader(QIODevice* device) : CSVLogLoader(device) {}
    bool loadLog(TelemetryDataPackage* package) override
    {
        {
            std::unique_lock<std::mutex> lock(s_lock);
            s_waiting = true;
            s_timedOut = !s_changed.wait_for(lock, std::chrono::minutes(1), [] { return s_open; });
        }
        return CSVLogLoader::loadLog(package);
    }
    // GUI thread: opens the gate once the reading waits at it; true once it is open.
    static bool openWhenWaiting()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (s_waiting && !s_open) {
            s_open = true;
            s_changed.notify_all();
        }
        return s_open;
    }
    static bool timedOut()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_timedOut;
    }

private:
    static std::mutex s_lock;
    static std::condition_variable s_changed;
    static bool s_waiting;
    static bool s_open;
    static bool s_timedOut;
};
std::mutex GatedLoader::s_lock;
std::condition_variable GatedLoader::s_changed;
bool GatedLoader::s_waiting = false;
bool GatedLoader::s_open = false;
bool GatedLoader::s_timedOut = false;

LogFileLoader* makeGated(QIODevice* device)
{
    return new GatedLoader(device);
}

// Ticks of a 5 ms timer on the GUI thread: how often, and the longest gap between two.
struct TickWatch
{
    TickWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = qMax(longestGap, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
};

} // namespace

class TestLogOpening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedFile_data();
    void refusedFile();
    void damagedLogOpens_data();
    void damagedLogOpens();
    void unopenableNmeaFile();
    void cutLogSaysItEndedEarly();
    void largeLogKeepsTheWindowGoing();
    void cancelKeepsThePreviousLog();

private:
    QString write(const QString& name, const QByteArray& bytes);

    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    QTemporaryDir m_dir;
};

QString TestLogOpening::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

void TestLogOpening::initTestCase()
{
    QVERIFY(WidgetFactory::getInstance().registerWindow<TestWindow>("Graph"));
    QVERIFY(setUp());
    QVERIFY(m_dir.isValid());
}

void TestLogOpening::init()
{
    Config::getInstance()->modelId = 0;
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestLogOpening::cleanup()
{
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, nullptr);
    delete m_window;
    m_window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_answerer;
    QFile::remove(QDir(Config::configLocation()).filePath("layout.jsn"));
}

void TestLogOpening::refusedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary as a native log") << "photo.log" << binaryJunk(30000);
    QTest::newRow("binary as NMEA") << "photo.txt" << binaryJunk(30000);
    QTest::newRow("binary as XML") << "photo.zml" << binaryJunk(30000);
    QTest::newRow("only zero bytes") << "zero.log" << QByteArray(4096, '\0');
    QTest::newRow("text that is no log") << "notes.log" << QByteArray("Shopping;milk;eggs;bread\nfuel;oil;;\n");
    QTest::newRow("empty") << "empty.log" << QByteArray();
}

void TestLogOpening::refusedFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    Controls controls(m_window);
    QVERIFY(controls.complete());
    QAction* exportAction = action(m_window, "actionExport_log_file");

    // A log is shown and can be played.
    const QString good = write("good.log", kLog);
    m_window->loadLogFile(good);
    QVERIFY(m_answerer->records.isEmpty());
    QVERIFY(controls.playbar->isEnabled());
    QVERIFY(exportAction->isEnabled());

    const QString path = write(name, content);
    QVERIFY(!path.isEmpty());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Unable to load the log file " + QRegularExpression::escape(path)));
    m_window->loadLogFile(path);
    QCOMPARE(m_answerer->titles(), QStringList{"Error"});
    QCOMPARE(m_answerer->records.first().text,
             QStringLiteral("<b>Unable to load the logfile:</b><ul><li>%1</li></ul>").arg(path));
    QVERIFY(m_window->telemetry()->getPackage()->isEmpty());
    QVERIFY(!controls.playbar->isEnabled());
    QVERIFY(!action(m_window, "actionPlay_Pause")->isEnabled());
    QVERIFY(!exportAction->isEnabled());
    QCOMPARE(controls.timeMs(), 0);
}

void TestLogOpening::damagedLogOpens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("values");
    // A zero byte in a number damages its line, which is left out.
    QTest::newRow("zero byte inside a log") << "zero.log" << QByteArray(kLog).insert(kLog.indexOf("118"), '\0') << 2;
    QTest::newRow("zero block between lines")
        << "block.log" << QByteArray(kLog).insert(kLog.indexOf("000000501"), QByteArray(4096, '\0') + '\n') << 3;
}

void TestLogOpening::damagedLogOpens()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, values);
    Controls controls(m_window);
    m_window->loadLogFile(write(name, content));
    QVERIFY(m_answerer->records.isEmpty());
    const TelemetryVar* voltage = m_window->telemetry()->getPackage()->getConstParamById(0x00020001, 1);
    QVERIFY(voltage);
    QCOMPARE(voltage->count(), values);
    QCOMPARE(m_window->telemetry()->getPackage()->getMaxTimestamp(), 4000L);
    QVERIFY(controls.playbar->isEnabled());
    QVERIFY(action(m_window, "actionExport_log_file")->isEnabled());
}

void TestLogOpening::unopenableNmeaFile()
{
    // No GPS log with an empty sensor: the file could not be read, and the user is told.
    Controls controls(m_window);
    m_window->loadLogFile(write("good.log", kLog));
    QVERIFY(controls.playbar->isEnabled());
    const QString path = m_dir.filePath("missing.nmea");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Unable to load the log file " + QRegularExpression::escape(path)
                                            + ": it cannot be opened"));
    m_window->loadLogFile(path);
    QCOMPARE(m_answerer->titles(), QStringList{"Error"});
    QCOMPARE(m_answerer->records.first().text,
             QStringLiteral("<b>Unable to load the logfile:</b><ul><li>%1</li></ul>").arg(path));
    QVERIFY(m_window->telemetry()->getPackage()->isEmpty());
    QVERIFY(m_window->telemetry()->getPackage()->getConstData()->isEmpty());
    QVERIFY(!controls.playbar->isEnabled());
    QVERIFY(!action(m_window, "actionExport_log_file")->isEnabled());
}

void TestLogOpening::cutLogSaysItEndedEarly()
{
    Controls controls(m_window);
    const QString path = write("cut.log", kLog + "000005001;0000100002;1;1;");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends early"));
    m_window->loadLogFile(path);
    QVERIFY(m_answerer->records.isEmpty());
    QCOMPARE(m_window->statusBar()->currentMessage(), TelemetryData::endedEarlyMessage());
    const TelemetryVar* voltage = m_window->telemetry()->getPackage()->getConstParamById(0x00020001, 1);
    QVERIFY(voltage);
    QCOMPARE(voltage->count(), 3);
    QCOMPARE(m_window->telemetry()->getPackage()->getMaxTimestamp(), 4000L);
    QVERIFY(controls.playbar->isEnabled());
}

void TestLogOpening::largeLogKeepsTheWindowGoing()
{
    Controls controls(m_window);
    const QString path = write("big.log", bigLog(40));
    QVERIFY(!path.isEmpty());
    // The database learns the sensor from a small log first: what is measured below is
    // the reading, not the first storing of the sensor's display defaults.
    m_window->loadLogFile(write("small.log", bigLog(1)));
    QVERIFY(m_window->telemetry()->getPackage()->getConstParamById(0x00040003, 4));

    // While the file is read, the event loop goes on turning: the reading waits until a
    // timer of the window's thread lets it go on.
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, makeGated);
    int ticksInside = 0;
    qint64 longestGap = 0;
    qint64 total = 0;
    bool opened = false;
    {
        TickWatch watch;
        QObject::connect(&watch.timer, &QTimer::timeout, [&opened] { opened = GatedLoader::openWhenWaiting(); });
        QElapsedTimer clock;
        clock.start();
        m_window->loadLogFile(path);
        total = clock.elapsed();
        ticksInside = watch.ticks;
        longestGap = watch.longestGap;
    }
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, nullptr);
    qInfo("%d ticks in %lld ms, longest gap %lld ms", ticksInside, total, longestGap);
    QVERIFY2(opened && !GatedLoader::timedOut(), "the window's event loop stood still while the log was read");
    const TelemetryVar* var = m_window->telemetry()->getPackage()->getConstParamById(0x00040003, 4);
    QVERIFY(var);
    QVERIFY(var->count() > 500000);
    QVERIFY(controls.playbar->isEnabled());

    // Exporting it does not stop the window either.
    const QString exported = m_dir.filePath("exported.log");
    m_answerer->setNextFile(exported);
    int exportTicks = 0;
    {
        TickWatch watch;
        action(m_window, "actionExport_log_file")->trigger();
        exportTicks = watch.ticks;
    }
    QVERIFY(m_answerer->titles().contains(QStringLiteral("Save as Log file")));
    QVERIFY(QFileInfo(exported).size() > 30000000);
    QVERIFY2(exportTicks >= 1, "the timer never ticked while the log was exported");
}

void TestLogOpening::cancelKeepsThePreviousLog()
{
    Controls controls(m_window);
    const QString good = write("good.log", kLog);
    m_window->loadLogFile(good);
    QVERIFY(controls.playbar->isEnabled());

    // A read that never ends by itself: the progress dialog comes, Cancel ends it.
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, makeStalling);
    QString label;
    bool cancelShown = false;
    bool appModal = false;
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord&) {
        auto* dialog = qobject_cast<QProgressDialog*>(modal);
        if (!dialog)
            return false;
        label = dialog->labelText();
        appModal = dialog->windowModality() == Qt::ApplicationModal;
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        cancelShown = cancel && cancel->isVisible();
        if (cancel && StallingLoader::running)
            cancel->click();
        return true;
    });
    const QString slow = write("slow.log", kLog);
    QElapsedTimer clock;
    clock.start();
    m_window->loadLogFile(slow);
    QVERIFY(clock.elapsed() >= 400); // the dialog waited a moment before it showed
    QVERIFY(!StallingLoader::running);
    QCOMPARE(label, QStringLiteral("Opening the log file slow.log..."));
    QVERIFY(cancelShown);
    QVERIFY(appModal);
    QVERIFY(m_answerer->records.isEmpty()); // no error box (the progress dialog is a wait)
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Opening the log file was cancelled."));
    const TelemetryDataPackage* package = m_window->telemetry()->getPackage();
    QCOMPARE(package->getLogName(), QStringLiteral("good"));
    QVERIFY(package->getConstParamById(0x00020001, 1));
    QCOMPARE(package->getMaxTimestamp(), 4000L);
    QVERIFY(controls.playbar->isEnabled());
    QVERIFY(!m_window->findChild<QProgressDialog*>());
}

QTEST_MAIN(TestLogOpening)
#include "tst_logopening.moc"
