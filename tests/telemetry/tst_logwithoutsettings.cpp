// Logs load with the telemetry library alone: no settings, no program database. The
// sensor display defaults are used only when a model is handed them.

#include <QtTest>

#include "sensordata.h"
#include "sensordefaults.h"
#include "telemetrydata.h"

#include <QSqlDatabase>
#include <QtEndian>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// A native log of two sensors (ids written in ten digits) with samples and a message.
const char kNativeLog[] = "# Glider\n"
                          "# evening flight\n"
                          "000000000;0000100002;0;CURR; \n"
                          "000000000;0000100002;1;Voltage;V\n"
                          "000000000;0000100002;2;Height;m\n"
                          "000000000;0004200001;0;Vario; \n"
                          "000000000;0004200001;1;Climb;m/s\n"
                          "000001000;0000100002;1;1;2;1250;2;1;1;35\n"
                          "000001100;0000100002;1;1;2;1240\n"
                          "000001200;0004200001;1;1;1;-5\n"
                          "000001300;0004200001;1;16;0;Thermal;3;7\n";

QString fixture(const char* name)
{
    return QStringLiteral(KADREL_TEST_DATA "/") + QLatin1String(name);
}

// Sensors in package order as "id:name[param:samples ...]".
QString summary(const TelemetryDataPackage& package)
{
    QStringList sensors;
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        QStringList params;
        for (const TelemetryVar& var : *sensor.getConstVariables())
            params << QStringLiteral("%1:%2").arg(var.getParam()).arg(var.count());
        sensors << QStringLiteral("%1:%2[%3]")
                       .arg(sensor.getId())
                       .arg(sensor.getName(), params.join(QLatin1Char(' ')));
    }
    return sensors.join(QLatin1String(", "));
}

// The settings singleton is made a child of the application object; the test does not
// know its class, only its name.
bool settingsExist()
{
    const QList<QObject*> children = QCoreApplication::instance()->findChildren<QObject*>();
    for (const QObject* child : children) {
        if (qstrcmp(child->metaObject()->className(), "Config") == 0)
            return true;
    }
    return false;
}

const char kCreateSensors[] = "CREATE TABLE sensors (id integer not null, param integer not null, "
                              "label varchar (20), unit varchar (8), unitConversion varchar (8), "
                              "defaultMin real, defaultMax real, defaultColor int, "
                              "updated int not null default 0, primary key (id, param))";

} // namespace

// The file change counter of an SQLite database header (bytes 24 to 27, big-endian): one
// more for every write transaction that commits.
quint32 changeCounter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(100);
    return header.size() < 28 ? 0 : qFromBigEndian<quint32>(header.constData() + 24);
}

class TestLogWithoutSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsWithoutDefaults_data();
    void loadsWithoutDefaults();
    void defaultsHandedIn_data();
    void defaultsHandedIn();

private:
    QTemporaryDir m_dir;
    QString m_nativePath;
};

void TestLogWithoutSettings::initTestCase()
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    QVERIFY(m_dir.isValid());
    m_nativePath = m_dir.filePath(QStringLiteral("evening.log"));
    QFile file(m_nativePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(kNativeLog), qint64(sizeof kNativeLog - 1));
    file.close();
}

void TestLogWithoutSettings::loadsWithoutDefaults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sensors");
    QTest::addColumn<int>("messages");

    QTest::newRow("native") << QString() // the log written by initTestCase
                            << QStringLiteral("131073:CURR[1:2 2:1], 65578:Vario[1:1]") << 1;
    // Two storages of one id are one sensor, holding the values of both.
    QTest::newRow("xml") << fixture("basic.zml")
                         << QStringLiteral("131073:CURR[1:4 2:1], 65578:V\u00fd\u0161ka[3:1]")
                         << 1;
    QTest::newRow("nmea") << fixture("basic.nmea")
                          << QStringLiteral("1:GPS[1:4 2:4 3:4 6:3 5:3 14:1 15:1 16:1 18:1]") << 0;
}

void TestLogWithoutSettings::loadsWithoutDefaults()
{
    QFETCH(QString, path);
    QFETCH(QString, sensors);
    QFETCH(int, messages);
    if (path.isEmpty())
        path = m_nativePath;

    TelemetryData data;
    QCOMPARE(data.sensorDefaults(), nullptr);
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QVERIFY(data.loadData(path));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(summary(*data.getPackage()), sensors);
    QCOMPARE(data.getPackage()->getConstMessages()->size(), messages);
    QCOMPARE(data.getPackage()->getLogName(), QFileInfo(path).baseName());

    // Nothing of the program's settings or database came to life for it.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    QVERIFY(!settingsExist());
}

void TestLogWithoutSettings::defaultsHandedIn_data()
{
    QTest::addColumn<QString>("path");
    // A parameter with unit "m" whose stored unit choice (feet) the load applies.
    QTest::addColumn<uint>("chosenId");
    QTest::addColumn<int>("chosenParam");
    // A parameter the load adds defaults for.
    QTest::addColumn<uint>("newId");
    QTest::addColumn<int>("newParam");
    QTest::addColumn<QString>("newLabel");
    QTest::addColumn<QString>("newUnit");

    QTest::newRow("native") << QString() << 131073u << 2 << 65578u << 1 << "Climb" << "m/s";
    QTest::newRow("xml") << fixture("basic.zml") << 65578u << 3 << 131073u << 2 << "Current" << "A";
    QTest::newRow("nmea") << fixture("basic.nmea") << 1u << 6 << 1u << 2 << "Latitude" << "";
}

void TestLogWithoutSettings::defaultsHandedIn()
{
    QFETCH(QString, path);
    QFETCH(uint, chosenId);
    QFETCH(int, chosenParam);
    QFETCH(uint, newId);
    QFETCH(int, newParam);
    QFETCH(QString, newLabel);
    QFETCH(QString, newUnit);
    if (path.isEmpty())
        path = m_nativePath;

    const QString connection = QStringLiteral("sensor-defaults");
    const auto databasePath = [this] {
        return m_dir.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentDataTag()));
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentDataTag())));
        QVERIFY(db.open());
        QSqlQuery create(db);
        QVERIFY(create.exec(QLatin1String(kCreateSensors)));
    }
    const auto countRows = [&connection] {
        QSqlQuery q(QSqlDatabase::database(connection));
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM sensors")) && q.next() ? q.value(0).toInt() : -1;
    };
    {
        SensorDefaults defaults(connection);
        QVERIFY(defaults.load());
        SensorData chosen;
        chosen.id = chosenId;
        chosen.param = quint8(chosenParam);
        chosen.label = QStringLiteral("Stored");
        chosen.unit = QStringLiteral("m");
        chosen.unitConversion = QStringLiteral("ft.");
        QVERIFY(defaults.add(chosen));
        SensorData row;
        QVERIFY(!defaults.lookup(newId, quint8(newParam), row));

        // Without the defaults the raw unit stays and nothing is added.
        {
            TelemetryData plain;
            QVERIFY(plain.loadData(path));
            const TelemetryVar* var = plain.getPackage()->getConstParamById(chosenId, uchar(chosenParam));
            QVERIFY(var);
            QCOMPARE(var->getUnit(), QStringLiteral("m"));
            QCOMPARE(countRows(), 1);
        }

        TelemetryData data;
        data.setSensorDefaults(&defaults);
        const int rowsBefore = countRows();
        const quint32 commitsBefore = changeCounter(databasePath());
        QVERIFY(data.loadData(path));
        // Every new parameter's defaults, in one transaction.
        QVERIFY(countRows() > rowsBefore + 1);
        QCOMPARE(changeCounter(databasePath()) - commitsBefore, 1u);
        const TelemetryVar* var = data.getPackage()->getConstParamById(chosenId, uchar(chosenParam));
        QVERIFY(var);
        QCOMPARE(var->getRawUnit(), QStringLiteral("m"));
        QCOMPARE(var->getUnit(), QStringLiteral("ft."));

        // The new parameter's defaults are in memory and in the table at once.
        QVERIFY(defaults.lookup(newId, quint8(newParam), row));
        QCOMPARE(row.label, newLabel);
        QCOMPARE(row.unit, newUnit);
        QSqlQuery q(QSqlDatabase::database(connection));
        q.prepare(QStringLiteral("SELECT label, unit FROM sensors WHERE id = ? AND param = ?"));
        q.addBindValue(qint64(newId));
        q.addBindValue(newParam);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), newLabel);
        QCOMPARE(q.value(1).toString(), newUnit);
        // A stored row is never overwritten by what a log says.
        QVERIFY(defaults.lookup(chosenId, quint8(chosenParam), row));
        QCOMPARE(row.label, QStringLiteral("Stored"));
        QVERIFY(!settingsExist());
    }
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{connection});
    QSqlDatabase::removeDatabase(connection);
}

QTEST_GUILESS_MAIN(TestLogWithoutSettings)
#include "tst_logwithoutsettings.moc"
