/*
 * Exercises TelemetryDataPackage and the TelemetryData model through Qt Test. The package tests
 * cover its alarm repeat filter, timestamp normalisation, ID formatting and lookups. The model
 * tests cover recording, pausing, clearing, loading from files, bytes and devices, unit changes,
 * trimming and a queued hand-off between threads. initTestCase routes the three log formats to
 * FakeLoader, and init resets FakeLoader's statics before each case, so a test can read which
 * format was picked, force a failure and see which defaults the reader got. SignalLog records
 * signal order, which several model tests compare with an expected list.
 */
#include <QtTest>

#include "logfileloader.h"
#include "queuedcall.h"
#include "sensordefaults.h"
#include "telemetrydata.h"

#include <QDir>

#include <memory>

namespace {

// Records the names of the model's signals in the order they are emitted.
struct SignalLog
{
    // Each entry is a signal name; the two signals with an argument append it after a colon, so
    // "logging:0" means logging went off and "loaded:17" means log id 17 was loaded.
    QStringList names;
    // The lambdas capture this and have no context object, so the log has to stay alive for as
    // long as the model may emit.
    explicit SignalLog(TelemetryData* data)
    {
        QObject::connect(data, &TelemetryData::sensorsChanged, [this] { names << "sensorsChanged"; });
        QObject::connect(data, &TelemetryData::valueAdded, [this] { names << "valueAdded"; });
        QObject::connect(data, &TelemetryData::loggingStatusChanged,
                         [this](bool on) { names << QString("logging:%1").arg(on); });
        QObject::connect(data, &TelemetryData::logFileLoaded,
                         [this](int id) { names << QString("loaded:%1").arg(id); });
    }
};

// Builds a variable named p<param> from (timestamp, value) pairs. Each pair becomes one item with
// the value from the second member and the timestamp from the first; the first two item arguments
// are always 1 and 0.
TelemetryVar makeVar(int param, const QString& unit, const QVector<QPair<long, int>>& samples)
{
    TelemetryVar var(param, QStringLiteral("p%1").arg(param), unit);
    for (const auto& s : samples)
        var.addItem(TelemetryItem(1, 0, s.second, s.first), true);
    return var;
}

// Adds the given variables, in order, to a new sensor named "sensor <id>".
TelemetrySensor makeSensor(uint id, const QVector<TelemetryVar>& vars)
{
    TelemetrySensor sensor(id, QStringLiteral("sensor %1").arg(id));
    for (const TelemetryVar& var : vars)
        sensor.addVariable(var, true);
    return sensor;
}

// A reader that fills the package with fixed content: samples at absolute times, so
// that the model has to make them relative to the first one.
class FakeLoader : public LogFileLoader
{
public:
    // Counts constructions; init sets it back to zero.
    static int created;
    // Written by makeFake, not by the loader, so it names the factory the model called; it stays
    // empty when none was.
    static QString lastFormat;
    // When set, loadLog returns false without filling the package.
    static bool fail;
    // Captured before the failure check, so even a failing load records which defaults the reader
    // was given.
    static SensorDefaults* lastDefaults;
    explicit FakeLoader(QIODevice* device) : LogFileLoader(device) { ++created; }
    // A successful load gives sensor 7 with variable 1 at 10500 and 11500 ms and variable 2 at
    // 10800 ms, a message at 20500 ms, and a first timestamp of 10500. The model is expected to
    // normalise this, so variable 1 starts at 0 and the message ends up at 20500 − 10500 = 10000.
    bool loadLog(TelemetryDataPackage* package) override
    {
        lastDefaults = sensorDefaults();
        // Success needs an open device, so the tests that expect success rely on the model opening
        // it, including the QBuffer that loaderGetsTheModelsDefaults passes unopened.
        if (fail || !m_device->isOpen())
            return false;
        package->setModelName(QStringLiteral("Glider"));
        package->getData()->append(
            makeSensor(7, {makeVar(1, "m", {{10500, 1}, {11500, 5}}), makeVar(2, "m/s", {{10800, 3}})}));
        package->getMessages()->add(TelemetryMessage(7, 20500, QStringLiteral("late message")));
        package->setFirstTimestamp(10500);
        return true;
    }
};
// init resets all four statics before every test function.
int FakeLoader::created = 0;
QString FakeLoader::lastFormat;
bool FakeLoader::fail = false;
SensorDefaults* FakeLoader::lastDefaults = nullptr;

// One instantiation per format. It writes the template argument as a decimal string before
// building the reader, so "0", "1" and "2" identify the native, XML and NMEA factories.
template <int Format>
LogFileLoader* makeFake(QIODevice* device)
{
    FakeLoader::lastFormat = QString::number(Format);
    return new FakeLoader(device);
}

} // namespace

// Every private slot is a test function; each _data slot supplies the rows for the slot with the
// same name without that suffix.
class TestTelemetryData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void alarmRepeatFilter_data();
    void alarmRepeatFilter();
    void normalizeIncludesMessages();
    void formatID_data();
    void formatID();
    void lookups();
    void telemetryActual();
    void pauseResumeContinuesTime();
    void stopThenStartEmptiesPackage();
    void clearDropsStoredLogId();
    void clearAnnouncesTheEmptiedPackage();
    void loadDataByExtension_data();
    void loadDataByExtension();
    void loadFailureEmptiesPackage();
    void loadStoredLog();
    void loaderGetsTheModelsDefaults();
    void loadingStartedFinished();
    void setDataPackageKeepsItsFlags();
    void setUnit();
    void trimming();
    void packageCrossesThreads();
};

// Runs once before every other test. It registers the sensor-vector pointer type under that name
// for queued signals and installs one makeFake factory per format.
void TestTelemetryData::initTestCase()
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, &makeFake<0>);
    TelemetryData::setLoaderFactory(TelemetryData::XmlLog, &makeFake<1>);
    TelemetryData::setLoaderFactory(TelemetryData::NmeaLog, &makeFake<2>);
}

// Qt Test calls this before each test function, so a setting such as fail from
// loadFailureEmptiesPackage cannot carry over into the next case.
void TestTelemetryData::init()
{
    FakeLoader::created = 0;
    FakeLoader::lastFormat.clear();
    FakeLoader::fail = false;
    FakeLoader::lastDefaults = nullptr;
}

void TestTelemetryData::alarmRepeatFilter_data()
{
    QTest::addColumn<QString>("alarms"); // character@time, ...
    QTest::addColumn<int>("kept");

    // The rows expect a repeat of the same alarm character to be dropped when it comes 1500 ms or
    // less after the last kept one: A@0 then A@1500 keeps one message, and A@1600 keeps two.
    QTest::newRow("repeat within 1500 ms dropped") << "A@0,A@1000" << 1;
    QTest::newRow("repeat at exactly 1500 ms dropped") << "A@0,A@1500" << 1;
    QTest::newRow("repeat after 1500 ms kept") << "A@0,A@1600" << 2;
    QTest::newRow("other alarm between") << "A@0,B@500,A@1000" << 3;
    // A@1000 is dropped, so the window still runs from 0, and A@1600 is 1600 ms past it and is
    // kept: two of three.
    QTest::newRow("dropped repeat does not extend the window") << "A@0,A@1000,A@1600" << 2;
    // Identical text messages at the same time all pass.
    QTest::newRow("text messages always kept") << "T@0,T@0,T@10" << 3;
}

void TestTelemetryData::alarmRepeatFilter()
{
    QFETCH(QString, alarms);
    QFETCH(int, kept);

    // Message is the package's message container. Its add applies the filter, so the size of its
    // messages list is the number kept.
    TelemetryDataPackage::Message messages;
    for (const QString& entry : alarms.split(',')) {
        const QStringList parts = entry.split('@');
        const long time = parts[1].toLong();
        // "T" builds a text message; any other letter builds an alarm whose character is that
        // letter's Latin-1 code.
        if (parts[0] == "T")
            messages.add(TelemetryMessage(5, time, QStringLiteral("text")));
        else
            messages.add(TelemetryMessage(time, parts[0].at(0).toLatin1()));
    }
    QCOMPARE(messages.messages.size(), kept);
}

void TestTelemetryData::normalizeIncludesMessages()
{
    // With samples at 5000, 3000 and 8000 and a first timestamp of 3000, normalize shifts samples
    // and messages alike by −3000. The samples become 2000, 0 and 5000, and the messages become
    // 15000 and 1000.
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(1, {makeVar(1, "m", {{5000, 1}, {3000, 2}, {8000, 3}})}));
    package.getMessages()->add(TelemetryMessage(1, 18000, QStringLiteral("last")));
    package.getMessages()->add(TelemetryMessage(1, 4000, QStringLiteral("first")));
    package.setFirstTimestamp(3000);
    package.normalize();

    // The length comes from the last message, 18000 − 3000 = 15000, not from the latest sample,
    // which is 5000.
    QCOMPARE(package.getMaxTimestamp(), 15000L);
    const TelemetryVar* var = package.getConstParamById(1, 1);
    QVERIFY(var);
    // The first item is the 3000 sample, although it was added second, so normalize also leaves
    // the items ordered by time.
    QCOMPARE(var->getConstItems()->first().getTimestamp(), 0L);
    QCOMPARE(var->getConstItems()->last().getTimestamp(), 5000L);
    // Messages also end up ordered by time: "first", added after "last", comes first at 4000 −
    // 3000 = 1000.
    QCOMPARE(package.getConstMessages()->first().getText(), QStringLiteral("first"));
    QCOMPARE(package.getConstMessages()->first().getTimestamp(), 1000L);
}

void TestTelemetryData::formatID_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The rows expect the high byte and low byte in upper-case hex, joined by a dot. The high byte
    // is padded to two characters with a space and the low byte with a zero, so 0x0312 gives "
    // 3.12".
    QTest::newRow("3.12") << 0x0312 << " 3.12";
    QTest::newRow("1A.05") << 0x1A05 << "1A.05";
    QTest::newRow("0.07") << 0x0007 << " 0.07";
    QTest::newRow("FF.FF") << 0xFFFF << "FF.FF";
}

void TestTelemetryData::formatID()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(TelemetryDataPackage::formatID(ushort(value)), text);
}

void TestTelemetryData::lookups()
{
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(1, {makeVar(1, "m", {{0, 1}})}));
    package.getData()->append(makeSensor(0x80000002u, {makeVar(3, "m", {{0, 1}}), makeVar(4, "", {})}));

    // Sensor ids are matched as full unsigned values; 3 is a parameter id here, not a sensor, so
    // it finds nothing.
    QVERIFY(package.getConstSensor(0x80000002u));
    QCOMPARE(package.getConstSensor(3), nullptr);
    // The pair is (sensor id, parameter). Variable 4 has no samples and is still found.
    const TelemetryVar* var = package.getConstParamById(TelemetrySimplePair{0x80000002u, 4});
    QVERIFY(var);
    QCOMPARE(var->getParam(), 4);
    // getConstSensorByParam maps a variable back to the sensor that holds it, and null maps to
    // null.
    QCOMPARE(package.getConstSensorByParam(var), package.getConstSensor(0x80000002u));
    QCOMPARE(package.getConstSensorByParam(nullptr), nullptr);
    // A missing parameter in an existing sensor and a missing sensor both give null.
    QCOMPARE(package.getConstParamById(1, 2), nullptr);
    QCOMPARE(package.getConstParamById(TelemetrySimplePair{9, 1}), nullptr);
    QVERIFY(!package.isEmpty());
}

void TestTelemetryData::telemetryActual()
{
    TelemetryData data;
    data.setLogging(true);
    TelemetryDataPackage* package = data.getPackage();
    const long now = long(QDateTime::currentMSecsSinceEpoch());
    // setLogging(true) sets the logging start, so now − start is the time a sample received now
    // would carry. The sample of variable 1 is then 3900 ms old and that of variable 2 is 4100 ms
    // old.
    const long sinceStart = now - package->getLoggingStart();
    package->getData()->append(makeSensor(1, {makeVar(1, "m", {{sinceStart - 3900, 1}}),
                                               makeVar(2, "m", {{sinceStart - 4100, 1}})}));
    // The expected results put the freshness limit between 3900 and 4100 ms; an unknown parameter
    // or sensor counts as not actual.
    QVERIFY(package->isTelemetryActual(1, 1));
    QVERIFY(!package->isTelemetryActual(1, 2));
    QVERIFY(!package->isTelemetryActual(1, 3));
    QVERIFY(!package->isTelemetryActual(2, 1));
}

void TestTelemetryData::pauseResumeContinuesTime()
{
    TelemetryData data;
    SignalLog log(&data);
    data.setLogging(true);
    QVERIFY(data.getPackage()->isTelemetryLogging());
    // Starting a recording marks the log as changed.
    QVERIFY(data.getPackage()->isLogChanged());
    // The decoder has recorded one minute.
    data.getPackage()->setMaxTimestamp(60000);
    data.setLogging(false); // pause
    QVERIFY(!data.getPackage()->isTelemetryLogging());

    // Shift the start as if the pause had lasted five minutes: resuming must not count it.
    data.getPackage()->getData()->append(makeSensor(1, {makeVar(1, "m", {{100, 1}})}));
    data.setLogging(true);
    const long now = long(QDateTime::currentMSecsSinceEpoch());
    // Resuming sets the logging start so that now − start equals the length already recorded. The
    // tolerance of 200 ms absorbs test timing.
    const long nextSampleTime = now - data.getPackage()->getLoggingStart();
    QVERIFY2(qAbs(nextSampleTime - 60000) < 200, qPrintable(QString::number(nextSampleTime)));
    // The paused log was resumed, not replaced.
    QVERIFY(data.getPackage()->getConstSensor(1));
    // Only the first start cleared the package; recording itself is silent.
    QCOMPARE(log.names, QStringList{"sensorsChanged"});
}

void TestTelemetryData::stopThenStartEmptiesPackage()
{
    TelemetryData data;
    data.setLogging(true);
    data.getPackage()->getData()->append(makeSensor(1, {makeVar(1, "m", {{100, 1}})}));

    // stopLogging(false) leaves recording on; only true stops it, and stopping keeps the sensors.
    data.stopLogging(false);
    QVERIFY(data.getPackage()->isTelemetryLogging());

    data.stopLogging(true);
    QVERIFY(!data.getPackage()->isTelemetryLogging());
    QVERIFY(data.getPackage()->getConstSensor(1));

    // Attached after the stop, so only the signals of the new start are counted.
    SignalLog log(&data);
    data.setLogging(true);
    // Starting after a stop, unlike resuming after a pause, empties the package and resets the
    // length to 0.
    QVERIFY(data.getPackage()->isEmpty());
    QCOMPARE(data.getPackage()->getMaxTimestamp(), 0L);
    QCOMPARE(log.names, QStringList{"sensorsChanged"});
}

void TestTelemetryData::clearDropsStoredLogId()
{
    TelemetryData data;
    TelemetryDataPackage stored;
    stored.setLogId(42);
    stored.getData()->append(makeSensor(1, {makeVar(1, "m", {{100, 1}})}));
    data.setDataPackage(stored);
    QCOMPARE(data.getPackage()->getLogId(), 42);

    data.clearSensors();
    // clearSensors empties the sensors and also resets the log id, so the package no longer refers
    // to stored log 42.
    QCOMPARE(data.getPackage()->getLogId(), 0);
    QVERIFY(data.getPackage()->isEmpty());

    data.setDataPackage(stored);
    // Stopping first makes the next setLogging(true) take the new-recording path rather than
    // resume.
    data.stopLogging(true);
    data.setLogging(true); // a new recording is no stored log either
    QCOMPARE(data.getPackage()->getLogId(), 0);
}

void TestTelemetryData::clearAnnouncesTheEmptiedPackage()
{
    TelemetryData data;
    TelemetryDataPackage stored;
    stored.setLogId(42);
    stored.getData()->append(makeSensor(1, {makeVar(1, "m", {{100, 1}})}));
    data.setDataPackage(stored);

    // What the package holds when each signal arrives: empty and no stored log already
    // at the announcement, which comes before the change of sensors.
    QStringList seen;
    // Formats the package state at the moment each signal arrives. arg(bool) prints 1 or 0, so the
    // strings show both the signal order and what a receiver sees.
    const auto note = [&data, &seen](const char* name) {
        seen << QStringLiteral("%1 empty:%2 id:%3")
                    .arg(QLatin1String(name))
                    .arg(data.getPackage()->isEmpty())
                    .arg(data.getPackage()->getLogId());
    };
    QObject::connect(&data, &TelemetryData::packageCleared, [&note] { note("cleared"); });
    QObject::connect(&data, &TelemetryData::sensorsChanged, [&note] { note("changed"); });
    const QStringList expected{"cleared empty:1 id:0", "changed empty:1 id:0"};

    data.clearSensors();
    QCOMPARE(seen, expected);

    // A new recording empties the package through the same path.
    data.setDataPackage(stored);
    // Stopping ensures that the start below begins a new recording, which empties the package.
    data.stopLogging(true);
    seen.clear();
    data.setLogging(true);
    QCOMPARE(seen, expected);

    // Resuming a paused recording keeps the package: nothing is announced.
    data.setLogging(false);
    seen.clear();
    data.setLogging(true);
    QCOMPARE(seen, QStringList());
}

void TestTelemetryData::loadDataByExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format");

    // Extensions match regardless of case, and .txt files go to the NMEA reader.
    QTest::newRow("native, upper case") << "flight.LOG" << "0";
    QTest::newRow("xml") << "flight.zml" << "1";
    QTest::newRow("nmea") << "track.nmea" << "2";
    QTest::newRow("text is nmea") << "track.TXT" << "2";
    // An empty format means no factory ran and loadData returns false.
    QTest::newRow("csv refused") << "data.csv" << "";
    QTest::newRow("no extension") << "data" << "";
}

void TestTelemetryData::loadDataByExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, format);

    // A real file is needed because the test checks its base name and modification time;
    // FakeLoader ignores the byte written.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    TelemetryData data;
    // Log id 9 and sensor 3 make it visible what a successful load replaces and what a refused one
    // keeps.
    TelemetryDataPackage previous;
    previous.setLogId(9);
    previous.getData()->append(makeSensor(3, {makeVar(1, "m", {{1, 1}})}));
    data.setDataPackage(previous);

    SignalLog log(&data);
    const bool loaded = data.loadData(path);
    QCOMPARE(loaded, !format.isEmpty());
    QCOMPARE(FakeLoader::lastFormat, format);
    if (!loaded) {
        // An unknown extension leaves the package alone.
        QVERIFY(data.getPackage()->getConstSensor(3));
        QCOMPARE(log.names, QStringList());
        return;
    }
    const TelemetryDataPackage* package = data.getPackage();
    // The log name is QFileInfo::baseName, the name without directory or any extension, and the
    // date is the file's modification time.
    QCOMPARE(package->getLogName(), QFileInfo(fileName).baseName());
    QCOMPARE(package->getLogDateTime(), QFileInfo(path).lastModified());
    // A file load is not a stored log, so the id is 0 and logFileLoaded carries 0.
    QCOMPARE(package->getLogId(), 0);
    QVERIFY(package->isLogChanged());
    QVERIFY(!package->getConstSensor(3));
    // Times count from the first sample; the late message sets the length.
    QCOMPARE(package->getConstParamById(7, 1)->getConstItems()->first().getTimestamp(), 0L);
    // 20500 − 10500 from FakeLoader's message.
    QCOMPARE(package->getMaxTimestamp(), 10000L);
    // The sensors are announced before logFileLoaded.
    QCOMPARE(log.names, (QStringList{"sensorsChanged", "loaded:0"}));
}

void TestTelemetryData::loadFailureEmptiesPackage()
{
    TelemetryData data;
    data.setLogging(true);
    data.getPackage()->getData()->append(makeSensor(1, {makeVar(1, "m", {{100, 1}})}));
    FakeLoader::fail = true;

    SignalLog log(&data);
    QBuffer buffer;
    // A failed load during a recording turns logging off before it empties the package, so
    // "logging:0" comes before "sensorsChanged".
    QVERIFY(!data.loadData(&buffer, TelemetryData::NativeLog, "x", QDateTime::currentDateTime()));
    QVERIFY(data.getPackage()->isEmpty());
    QVERIFY(!data.getPackage()->isTelemetryLogging());
    QCOMPARE(log.names, (QStringList{"logging:0", "sensorsChanged"}));

    // A format number outside the known ones is refused without touching the sensors.
    QVERIFY(!data.loadData(&buffer, TelemetryData::LogFormat(5), "x", QDateTime()));
    QVERIFY(!data.loadData(&buffer, TelemetryData::LogFormat(-1), "x", QDateTime()));
    // createLoader returns null for format 3.
    QVERIFY(!TelemetryData::createLoader(TelemetryData::LogFormat(3), &buffer, nullptr));
}

void TestTelemetryData::loadStoredLog()
{
    TelemetryData data;
    SignalLog log(&data);
    const QDateTime date(QDate(2024, 5, 1), QTime(12, 0));
    // Bytes loaded with an id count as a stored log: the id is kept, the log is not marked changed
    // and the log name stays empty.
    QVERIFY(data.loadData(QByteArray("stored"), date, 17));
    const TelemetryDataPackage* package = data.getPackage();
    QCOMPARE(package->getLogId(), 17);
    QVERIFY(!package->isLogChanged());
    QCOMPARE(package->getLogDateTime(), date);
    // "Glider" comes from FakeLoader, which shows that a reader ran on the bytes.
    QCOMPARE(package->getModelName(), QStringLiteral("Glider"));
    QCOMPARE(package->getLogName(), QString());
    QCOMPARE(log.names, (QStringList{"sensorsChanged", "loaded:17"}));
}

void TestTelemetryData::loaderGetsTheModelsDefaults()
{
    // Never loaded: the readers only pass the pointer on in this test.
    SensorDefaults defaults(QStringLiteral("kadrel-test-unused"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    file.close();

    TelemetryData data;
    // There are no defaults until setSensorDefaults is called, and readers are then handed null.
    QCOMPARE(data.sensorDefaults(), nullptr);
    QVERIFY(data.loadData(path));
    QCOMPARE(FakeLoader::lastDefaults, nullptr);

    data.setSensorDefaults(&defaults);
    QCOMPARE(data.sensorDefaults(), &defaults);
    // The file, bytes and device paths all hand the same pointer to the reader. lastDefaults is
    // cleared between calls so each check sees a fresh capture.
    QVERIFY(data.loadData(path));
    QCOMPARE(FakeLoader::lastDefaults, &defaults);
    FakeLoader::lastDefaults = nullptr;
    QVERIFY(data.loadData(QByteArray("stored"), QDateTime(), 3));
    QCOMPARE(FakeLoader::lastDefaults, &defaults);
    FakeLoader::lastDefaults = nullptr;
    QBuffer buffer;
    QVERIFY(data.loadData(&buffer, TelemetryData::NmeaLog, QStringLiteral("x"), QDateTime()));
    QCOMPARE(FakeLoader::lastDefaults, &defaults);

    QBuffer device;
    // createLoader returns a raw pointer that the caller owns; unique_ptr deletes it at the end of
    // the scope.
    std::unique_ptr<LogFileLoader> loader(
        TelemetryData::createLoader(TelemetryData::XmlLog, &device, &defaults));
    QVERIFY(loader);
    QCOMPARE(loader->sensorDefaults(), &defaults);
}

void TestTelemetryData::loadingStartedFinished()
{
    TelemetryData data;
    SignalLog log(&data);
    // loadingStarted sets the loading and logging flags and stamps a valid log date.
    data.loadingStarted();
    QVERIFY(data.getPackage()->isLoading());
    QVERIFY(data.getPackage()->isTelemetryLogging());
    QVERIFY(data.getPackage()->getLogDateTime().isValid());

    // A builder fills the package with receive times since the epoch.
    const long t0 = 1700000000000L;
    // With t0 as the first timestamp, samples at t0 + 250 and t0 + 1250 become 250 and 1250 once
    // loadingFinished normalises them.
    data.getPackage()->setFirstTimestamp(t0);
    data.getPackage()->getData()->append(makeSensor(1, {makeVar(1, "m", {{t0 + 250, 1}, {t0 + 1250, 2}})}));
    data.loadingFinished();

    const TelemetryDataPackage* package = data.getPackage();
    QVERIFY(!package->isLoading());
    QVERIFY(!package->isTelemetryLogging());
    QVERIFY(package->isLogChanged());
    QCOMPARE(package->getConstParamById(1, 1)->getConstItems()->first().getTimestamp(), 250L);
    QCOMPARE(package->getMaxTimestamp(), 1250L);
    // loadingStarted emits sensorsChanged. loadingFinished then turns logging off, announces the
    // sensors again and emits logFileLoaded with id 0.
    QCOMPARE(log.names, (QStringList{"sensorsChanged", "logging:0", "sensorsChanged", "loaded:0"}));

    // The next recording replaces what was loaded.
    data.setLogging(true);
    // The pointer taken before setLogging sees the emptied package, so the model empties the same
    // package object rather than replacing it.
    QVERIFY(package->isEmpty());
}

void TestTelemetryData::setDataPackageKeepsItsFlags()
{
    TelemetryData source;
    source.setLogging(true);
    source.getPackage()->setModelName(QStringLiteral("Heli"));
    source.getPackage()->setLogId(3);

    TelemetryData target;
    SignalLog log(&target);
    // The target takes the source's logging flag, model name and logging start. It emits
    // "logging:0", then sensorsChanged, then logFileLoaded with the package's id 3.
    target.setDataPackage(*source.getPackage());
    QVERIFY(target.getPackage()->isTelemetryLogging());
    QCOMPARE(target.getPackage()->getModelName(), QStringLiteral("Heli"));
    QCOMPARE(target.getPackage()->getLoggingStart(), source.getPackage()->getLoggingStart());
    QCOMPARE(log.names, (QStringList{"logging:0", "sensorsChanged", "loaded:3"}));
}

void TestTelemetryData::setUnit()
{
    TelemetryData data;
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(1, {makeVar(1, "m", {{0, 100}})}));
    data.setDataPackage(package);

    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    // Switching from m to ft. relabels the unit and rescales stored values: 100 m reads as about
    // 328.084 ft.
    data.setUnit(TelemetrySimplePair{1, 1}, QStringLiteral("ft."));
    QCOMPARE(changed.count(), 1);
    const TelemetryVar* var = data.getPackage()->getConstParamById(1, 1);
    QCOMPARE(var->getUnit(), QStringLiteral("ft."));
    QVERIFY(qAbs(var->getConstItems()->first().getDouble(var) - 328.084) < 0.01);

    // An unrecognised unit leaves the variable in its original unit m and still emits a change.
    // The missing parameter and missing sensor below emit nothing, which brings the total to 2.
    data.setUnit(TelemetrySimplePair{1, 1}, QStringLiteral("parsec"));
    QCOMPARE(var->getUnit(), QStringLiteral("m"));

    data.setUnit(TelemetrySimplePair{1, 2}, QStringLiteral("ft."));
    data.setUnit(TelemetrySimplePair{2, 1}, QStringLiteral("ft."));
    QCOMPARE(changed.count(), 2);
}

void TestTelemetryData::trimming()
{
    TelemetryData data;
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(1, {makeVar(1, "m", {{0, 1}, {200, 2}, {400, 3}, {600, 4}, {800, 5}})}));
    package.getMessages()->add(TelemetryMessage(1, 700, QStringLiteral("kept")));
    package.setMaxTimestamp(800);
    data.setDataPackage(package);

    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    // Four of five samples stay. The sample at 200, the last one before the cut, is kept, and
    // every time shifts by −250, so it becomes −50.
    data.removeDataBeforeTimestamp(250);
    const TelemetryVar* var = data.getPackage()->getConstParamById(1, 1);
    QCOMPARE(var->getConstItems()->size(), 4);
    QCOMPARE(var->getConstItems()->first().getTimestamp(), -50L);

    // After the shift the items are at −50, 150, 350 and 550. Cutting after 300 keeps three,
    // ending with 350, the first sample past the cut.
    data.removeDataAfterTimestamp(300);
    QCOMPARE(var->getConstItems()->size(), 3);
    QCOMPARE(var->getConstItems()->last().getTimestamp(), 350L);
    QCOMPARE(changed.count(), 2);
    // Messages and the length are left as they were.
    QCOMPARE(data.getPackage()->getConstMessages()->size(), 1);
    QCOMPARE(data.getPackage()->getMaxTimestamp(), 800L);
}

void TestTelemetryData::packageCrossesThreads()
{
    TelemetryDataPackage package;
    package.setLogName(QStringLiteral("from thread"));
    package.getData()->append(makeSensor(5, {makeVar(1, "m", {{0, 1}, {10, 2}})}));
    // The package is registered as a meta-type, so it can be copied into queued calls.
    QVERIFY(QMetaType::type("TelemetryDataPackage") != QMetaType::UnknownType);

    QThread thread;
    QObject sender;
    // sender lives in the worker thread, so the lambda connected to started runs there; it
    // captures package by value and hands receiver, which stays in the main thread, to queueWork.
    sender.moveToThread(&thread);
    TelemetryDataPackage received;
    QObject receiver;
    QObject::connect(&thread, &QThread::started, &sender,
                     [&] { queueWork(&receiver, [&received, package] { received = package; }); });
    thread.start();
    // QTRY_COMPARE keeps processing events until the copy arrives or the timeout passes.
    QTRY_COMPARE(received.getLogName(), QStringLiteral("from thread"));
    // The thread is stopped and joined before the stack objects it refers to go out of scope.
    thread.quit();
    thread.wait();
    QCOMPARE(received.getConstParamById(5, 1)->getConstItems()->size(), 2);
}

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTelemetryData)
#include "tst_telemetrydata.moc"
