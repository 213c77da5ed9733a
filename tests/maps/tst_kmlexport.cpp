// The KML export: the writer's file against a golden file and an independent XML reader,
// the parameter dialog's proposals, and the export driven through the main window with
// its failure box.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "../shell/mainwindowfixture.h"
#include "../shell/modalanswerer.h"
#include "../views/viewsfixture.h"
#include "dialogkmlexport.h"
#include "filesizelimit.h"
#include "kmlwriter.h"
#include "mapservices.h"
#include "shellregistry.h"
#include "stagingfiles.h"

namespace {

// Returns the whole file, or an empty array when it cannot be opened; the golden-file test checks
// for emptiness to tell a missing golden file apart from an empty output.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; Truncate drops any longer earlier
// content, so the file holds exactly these bytes.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Samples as (time in ms, raw value).
using Samples = QVector<QPair<long, int>>;

// Every sample gets type 1 and the given decimals, and the pairs are added in order; with 7
// decimals the raw 497654321 reads as 49.7654321, and with 1 decimal the raw 3505 reads as 350.5.
TelemetryVar numeric(int param, const QString& name, const QString& unit, int decimals, const Samples& samples)
{
    TelemetryVar var(param, name, unit);
    for (const auto& s : samples)
        var.addItem(TelemetryItem(1, decimals, s.second, s.first), true);
    return var;
}

// Longitude, latitude and altitude of a short track; the third fix has no longitude.
struct Track
{
    // Four fixes one second apart, while the altitude has only three samples, at 0, 1000 and 2500
    // ms, so points have to be matched against altitude samples taken at other times.
    TelemetryVar latitude = numeric(1, "Latitude", "", 7, {{0, 497654321}, {1000, 497654421}, {2000, 497654521}, {3000, 497654621}});
    TelemetryVar longitude = numeric(2, "Longitude", "", 7, {{0, 81234567}, {1000, 81234667}, {2000, 0}, {3000, 81234867}});
    TelemetryVar altitude = numeric(3, "Altitude", "m", 1, {{0, 3505}, {1000, 12345670}, {2500, 3600}});
};

// The placemarks of a KML file as an independent XML reader sees them: one line per
// placemark, its name, "|" and its coordinate triples separated by blanks; "error" and
// the reason when the file does not parse.
QStringList placemarks(const QString& path)
{
    // ElementTree runs in a child process, so the file is read by code the writer does not share.
    // A parse failure prints 'error' and the reason and still exits with 0, so it reaches the
    // caller as a line and not as a failed process.
    const char* script = R"(
import sys, xml.etree.ElementTree as ET
ns = {'k': 'http://www.opengis.net/kml/2.2'}
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as e:
    print('error', e)
    sys.exit(0)
for m in root.iter('{http://www.opengis.net/kml/2.2}Placemark'):
    c = m.find('.//k:coordinates', ns)
    print(m.find('k:name', ns).text + '|' + ' '.join((c.text or '').split()))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // A missing interpreter, a wait of more than 30 s or a non-zero exit all become the single
    // line "error python", which unknownCoordinates reports as unreadable.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("error python")};
    // SkipEmptyParts drops the empty piece after the last newline, so a file without placemarks
    // gives an empty list.
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Empty when every coordinate triple of every placemark is three finite numbers.
QString unknownCoordinates(const QStringList& marks)
{
    for (const QString& mark : marks) {
        // Each line reads "name|x,y,z x,y,z"; section('|', 1) keeps only the coordinate part, and
        // a line without '|' gives an empty part and no triples.
        for (const QString& triple : mark.section('|', 1).split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = triple.split(',');
            // A triple passes only with exactly three comma-separated parts, each parsing as a
            // finite double. For example "8.1,49.7,nan" fails on its third part, and the whole
            // placemark line is returned as the reason.
            bool finite = parts.size() == 3;
            for (const QString& part : parts) {
                bool ok = false;
                finite = finite && std::isfinite(part.toDouble(&ok)) && ok;
            }
            if (!finite)
                return mark;
        }
    }
    // An empty list, or one whose first line starts with "error", counts as unreadable, so a file
    // that did not parse never passes as one with no bad coordinates.
    return marks.isEmpty() || marks.first().startsWith("error") ? QStringLiteral("unreadable") : QString();
}

} // namespace

class TestKmlExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesGoldenFile();
    void readBackByXmlReader();
    void indexesAreChecked_data();
    void indexesAreChecked();
    void failedWriteKeepsOldFile();
    void onlyKnownPositionsAreWritten_data();
    void onlyKnownPositionsAreWritten();
    void dialogProposals();
    void exportThroughMainWindow_data();
    void exportThroughMainWindow();
};

void TestKmlExport::initTestCase()
{
    // Registration runs before the fixture's setup; if either fails in initTestCase, QtTest skips
    // every test of the class.
    registerMapServices(ShellRegistry::instance());
    QVERIFY(Fixture::setUp());
}

void TestKmlExport::matchesGoldenFile()
{
    Track track;
    QTemporaryDir folder;
    const QString path = folder.filePath("track.kml");
    KmlWriter writer;
    writer.setDeparture(0);
    // Departure 0 and a finish equal to the sample count cover the whole track, and that output is
    // compared byte for byte with the golden file.
    writer.setFinish(track.longitude.count());
    writer.setFlightPoints(&track.latitude, &track.longitude, &track.altitude);
    QVERIFY(writer.save(path));
    QByteArray golden = readAll(QStringLiteral(KADREL_TEST_DATA "/track.kml"));
    QVERIFY(!golden.isEmpty());
    // The golden file holds the marker @ICONHOST@ where the icon host goes, so the comparison
    // holds for whatever host KmlWriter::iconHost() returns.
    golden.replace("@ICONHOST@", KmlWriter::iconHost().toUtf8());
    QCOMPARE(readAll(path), golden);
    // A successful save leaves no staging file beside the target.
    QCOMPARE(stagingFilesOf(path), QStringList());
}

void TestKmlExport::readBackByXmlReader()
{
    Track track;
    QTemporaryDir folder;
    const QString path = folder.filePath("track.kml");
    KmlWriter writer;
    // The finish of 99 lies far past the four samples and the departure keeps its default. The
    // Landing point expected below is still the last fix.
    writer.setFinish(99);
    writer.setFlightPoints(&track.latitude, &track.longitude, &track.altitude);
    QVERIFY(writer.save(path));
    // Prints the number of placemarks, each name, the number of line coordinates, the first line
    // coordinate and the Landing point, one per line, so one list comparison checks them all.
    const char* script = R"(
import sys, xml.etree.ElementTree as ET
ns = {'k': 'http://www.opengis.net/kml/2.2'}
root = ET.parse(sys.argv[1]).getroot()
marks = root.findall('k:Folder/k:Placemark', ns)
print(len(marks))
for m in marks:
    print(m.find('k:name', ns).text)
line = root.find('.//k:LineString/k:coordinates', ns).text.split()
print(len(line))
print(line[0])
print(marks[2].find('.//k:Point/k:coordinates', ns).text.strip())
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Only three line points come from four fixes: the fix at 2000 ms, whose raw longitude is
    // zero, is left out.
    QCOMPARE(lines, QStringList({"3", "GPS tracklog", "Start", "Landing", "3", "8.1234567,49.7654321,350.5",
                                 "8.1234867,49.7654621,0"}));
}

void TestKmlExport::indexesAreChecked_data()
{
    QTest::addColumn<int>("departure");
    QTest::addColumn<int>("finish");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("landing");
    // A finish of 4 equals the sample count, so Start and Landing fall on the first and the last
    // longitude.
    QTest::newRow("whole track") << 0 << 4 << "8.1234567" << "8.1234867";
    // Both negative indexes fall on the first fix.
    QTest::newRow("negative") << -3 << -1 << "8.1234567" << "8.1234567";
    // Both indexes past the end fall on the last fix; a finish near the int maximum still lands
    // there.
    QTest::newRow("far beyond") << 1000 << 2000000000 << "8.1234867" << "8.1234867";
}

void TestKmlExport::indexesAreChecked()
{
    QFETCH(int, departure);
    QFETCH(int, finish);
    QFETCH(QString, start);
    QFETCH(QString, landing);
    Track track;
    QTemporaryDir folder;
    const QString path = folder.filePath("track.kml");
    KmlWriter writer;
    writer.setDeparture(departure);
    writer.setFinish(finish);
    writer.setFlightPoints(&track.latitude, &track.longitude, &track.altitude);
    QVERIFY(writer.save(path));
    const QString text = QString::fromUtf8(readAll(path));
    // Start is looked up before Landing, so each coordinate check sees only its own placemark's
    // stretch of text; requiring at > 0 also rules out a name that was not found.
    const int at = text.indexOf("<name>Start</name>");
    const int landingAt = text.indexOf("<name>Landing</name>");
    QVERIFY(at > 0 && landingAt > at);
    // Only the longitude and the comma after it are matched, so the check holds whatever latitude
    // and altitude follow.
    QVERIFY(text.mid(at, landingAt - at).contains("<coordinates>" + start + ","));
    QVERIFY(text.mid(landingAt).contains("<coordinates>" + landing + ","));

    // A longitude without samples: only the empty track.
    TelemetryVar empty(2, "Longitude", "");
    // The writer is reused, and its departure and finish are still those of the data row; the save
    // into the same path must still succeed.
    writer.setFlightPoints(&track.latitude, &empty, &track.altitude);
    QVERIFY(writer.save(path));
    const QString bare = QString::fromUtf8(readAll(path));
    QVERIFY(bare.contains("GPS tracklog"));
    QVERIFY(!bare.contains("Start"));
}

void TestKmlExport::failedWriteKeepsOldFile()
{
    Track track;
    QTemporaryDir folder;
    const QString path = folder.filePath("track.kml");
    // An earlier file is put in place first, so the test can see whether a failed save leaves it
    // untouched.
    QVERIFY(writeAll(path, "old track"));
    KmlWriter writer;
    writer.setFlightPoints(&track.latitude, &track.longitude, &track.altitude);
    {
        // The limit exists only inside this block, so the later save into a missing folder runs
        // without it.
        FileSizeLimit limit(100);
        QVERIFY(!writer.save(path));
    }
    // The test requires the earlier content to survive byte for byte and no staging file to be
    // left behind after the refused save.
    QCOMPARE(readAll(path), QByteArray("old track"));
    QCOMPARE(stagingFilesOf(path), QStringList());
    // A path inside a folder that does not exist must fail too, and it must leave a message in
    // errorString.
    QVERIFY(!writer.save(folder.filePath("no/such/folder/track.kml")));
    QVERIFY(!writer.errorString().isEmpty());
}

void TestKmlExport::onlyKnownPositionsAreWritten_data()
{
    // Latitude samples against the track's longitudes at 0, 1000, 2000 (zero) and 3000 ms.
    QTest::addColumn<Samples>("latitudes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("expected");
    // With no latitude at all, save returns false and no file is created.
    QTest::newRow("no latitude samples") << Samples{} << false << QStringList();
    // Latitudes only at 1000 and 3000 ms: the fixes at 0 and 2000 ms have no known position and
    // are left out. The altitude raw 12345670 at one decimal is 1234567, which is written as
    // 1.23457e+06.
    QTest::newRow("latitude from the second fix on")
        << Samples{{1000, 497654421}, {3000, 497654621}} << true
        << QStringList({"GPS tracklog|8.1234667,49.7654421,1.23457e+06 8.1234867,49.7654621,0",
                        "Start|8.1234667,49.7654421,1.23457e+06", "Landing|8.1234867,49.7654621,0"});
    // A single latitude at 5000 ms, later than every longitude, matches no fix. The file is still
    // written, with an empty tracklog and neither Start nor Landing.
    QTest::newRow("latitude after the last fix")
        << Samples{{5000, 497654421}} << true << QStringList({"GPS tracklog|"});
}

void TestKmlExport::onlyKnownPositionsAreWritten()
{
    QFETCH(Samples, latitudes);
    QFETCH(bool, written);
    QFETCH(QStringList, expected);
    Track track;
    const TelemetryVar latitude = numeric(1, "Latitude", "", 7, latitudes);
    QTemporaryDir folder;
    const QString path = folder.filePath("track.kml");
    KmlWriter writer;
    writer.setFinish(track.longitude.count());
    writer.setFlightPoints(&latitude, &track.longitude, &track.altitude);
    QCOMPARE(writer.save(path), written);
    // The file exists exactly when save reported success, so a refused save creates no file.
    QCOMPARE(QFile::exists(path), written);
    if (!written)
        return;
    const QStringList marks = placemarks(path);
    // Finite coordinates are checked before the exact comparison, so a NaN or an infinity fails
    // with the offending placemark and not with a plain list mismatch.
    QCOMPARE(unknownCoordinates(marks), QString());
    QCOMPARE(marks, expected);
}

void TestKmlExport::dialogProposals()
{
    ViewsFixture::Bus bus;
    TelemetrySensor gps(0x0001A401u, "GPS");
    TelemetryVar lat(1, "Latitude", "");
    // One GPS-typed sample each; LongitudeFlag marks the second as a longitude.
    lat.addItem(TelemetryItem(TelemetryItem::TypeGPS, 0, 0x00320000, 0), true);
    TelemetryVar lon(2, "Longitude", "");
    lon.addItem(TelemetryItem(TelemetryItem::TypeGPS, TelemetryItem::LongitudeFlag, 0x000E0000, 0), true);
    TelemetryVar speed(3, "Speed", "m");
    speed.addItem(TelemetryItem(1, 0, 5, 0), true);
    gps.addVariable(lat, false);
    gps.addVariable(lon, false);
    gps.addVariable(speed, false);
    TelemetrySensor vario(0x0002A402u, "");
    // A parameter with an empty name, which the dialog lists as "12. Param".
    TelemetryVar nameless(12, "", "");
    TelemetryVar height(13, "Rel. Altitude", "m");
    height.addItem(TelemetryItem(1, 0, 100, 0), true);
    vario.addVariable(nameless, false);
    vario.addVariable(height, false);

    // Only the GPS sensor at first; the inner block destroys this dialog before the bus gets its
    // second sensor.
    bus.setSensors({gps});
    {
        DialogKMLExport dialog(&bus.manager);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KML Export Properties"));
        QVERIFY(dialog.findChild<QComboBox*>("comboLat"));
        QComboBox* alt = dialog.combo(DialogKMLExport::KindAltitude);
        // Altitude entries read as the sensor name, two blanks, the parameter number, the name,
        // then a tab and the unit in brackets; index 2 is the third parameter, Speed.
        QCOMPARE(alt->itemText(2), QStringLiteral("GPS:  3. Speed\t[m]"));
        // Kinds 1 and 2 are proposed from the GPS samples. Kind 3 becomes set only after the
        // choice by hand, and kind 4 stays the empty pair {0, 0}.
        QCOMPARE(dialog.getSelectedParam(1), (TelemetrySimplePair{0x0001A401u, 1}));
        QCOMPARE(dialog.getSelectedParam(2), (TelemetrySimplePair{0x0001A401u, 2}));
        // No altitude-like parameter: Ok waits for a choice.
        QVERIFY(!dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
        alt->setCurrentIndex(2);
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.getSelectedParam(3), (TelemetrySimplePair{0x0001A401u, 3}));
        QCOMPARE(dialog.getSelectedParam(4), (TelemetrySimplePair{0, 0}));
    }
    bus.setSensors({gps, vario});
    DialogKMLExport dialog(&bus.manager);
    QComboBox* alt = dialog.combo(DialogKMLExport::KindAltitude);
    // Three items, a separator, then the nameless sensor's parameters.
    QCOMPARE(alt->itemText(4), QStringLiteral("12. Param"));
    // The vario's "Rel. Altitude" with unit m is proposed on its own, so Ok is enabled without any
    // choice by hand.
    QCOMPARE(dialog.getSelectedParam(3), (TelemetrySimplePair{0x0002A402u, 13}));
    QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
    alt->setCurrentIndex(3); // the separator
    // A separator entry gives the empty pair, the same value an unset kind gives.
    QCOMPARE(dialog.getSelectedParam(3), (TelemetrySimplePair{0, 0}));
}

void TestKmlExport::exportThroughMainWindow_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<int>("latitudes");
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("failure");
    QTest::newRow("written") << false << 3 << "flights" << "";
    QTest::newRow("write fails") << true << 3 << "flights" << "KML Export Error";
    // The latitude gets no samples, so it is chosen by hand in the dialog; the export then ends in
    // a Sensor Error box.
    QTest::newRow("latitude without samples") << false << 0 << "flights" << "Sensor Error";
    // A folder name with tags and an entity checks that the rich-text error box shows the path as
    // text and does not render it as markup.
    QTest::newRow("write fails in a folder named like markup") << true << 3 << "<u>a&amp;b<u>" << "KML Export Error";
}

void TestKmlExport::exportThroughMainWindow()
{
    QFETCH(bool, diskFull);
    QFETCH(int, latitudes);
    QFETCH(QString, folderName);
    QFETCH(QString, failure);
    // Created before the window, it answers the modal windows that open during the test and
    // records the title and text of each.
    ModalAnswerer answerer;
    MainWindow window;
    QVERIFY(window.isInitialised());
    Track track;
    TelemetrySensor sensor(0x0001A401u, "GPS");
    TelemetryVar lat(1, "Latitude", "");
    TelemetryVar lon(2, "Longitude", "");
    // Three fixes 1000 ms apart; the row's latitudes value (0 or 3) sets how many of them also get
    // a latitude.
    for (int i = 0; i < 3; ++i) {
        if (i < latitudes)
            lat.addItem(TelemetryItem(TelemetryItem::TypeGPS, 0, 0x00320000 + i * 10, i * 1000), true);
        lon.addItem(TelemetryItem(TelemetryItem::TypeGPS, TelemetryItem::LongitudeFlag, 0x000E0000 + i * 10, i * 1000), true);
    }
    sensor.addVariable(lat, false);
    sensor.addVariable(lon, false);
    // The Track's altitude parameter is reused as this sensor's third variable.
    sensor.addVariable(track.altitude, false);
    TelemetryDataPackage log;
    log.getData()->append(sensor);
    // 2000 ms is the time of the last fix, i * 1000 for i = 2.
    log.setMaxTimestamp(2000);
    window.telemetry()->setDataPackage(log);
    if (latitudes == 0) {
        // Chosen by hand: the dialog proposes a GPS latitude only from its samples.
        answerer.setHandler([](QWidget* modal, const ModalRecord&) {
            auto* dialog = qobject_cast<DialogKMLExport*>(modal);
            // Any other modal window, such as the error box, is not handled here.
            if (!dialog)
                return false;
            // Index 0 picks the first latitude entry. accept() closes the dialog with the Accepted
            // result, and returning true tells the answerer the window was handled.
            dialog->combo(DialogKMLExport::KindLatitude)->setCurrentIndex(0);
            dialog->accept();
            return true;
        });
    }

    QTemporaryDir base;
    // The folder gets the row's name inside the temporary base, so markup characters in it become
    // part of the path.
    QVERIFY(QDir(base.path()).mkdir(folderName));
    const QString path = QDir(base.filePath(folderName)).filePath("flight.kml");
    // The next file dialog is answered with this path.
    answerer.setNextFile(path);
    {
        // The limit is in force only while GPSExport runs; a null pointer means no limit for the
        // rows where the write should succeed.
        std::unique_ptr<FileSizeLimit> limit(diskFull ? new FileSizeLimit(200) : nullptr);
        window.manager()->GPSExport();
    }
    QStringList titles = answerer.titles();
    // The parameter dialog always opens first and any error box comes after it, so the last title
    // names the failure.
    QCOMPARE(titles.first(), QStringLiteral("KML Export Properties"));
    if (!failure.isEmpty()) {
        QCOMPARE(titles.last(), failure);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(stagingFilesOf(path), QStringList());
        // The box shows rich text: the path in it is escaped, not markup.
        const QString text = answerer.records.last().text;
        if (failure == QLatin1String("KML Export Error")) {
            // The escaped path must appear in the text. For the markup folder the raw path must
            // not appear; for an ordinary path both forms are the same, so the first clause
            // settles the second check.
            QVERIFY2(text.contains(path.toHtmlEscaped()), qPrintable(text));
            QVERIFY2(path == path.toHtmlEscaped() || !text.contains(path), qPrintable(text));
        }
    } else {
        QVERIFY(!titles.contains("KML Export Error"));
        const QByteArray text = readAll(path);
        QVERIFY(text.startsWith("<?xml"));
        const QStringList marks = placemarks(path);
        QCOMPARE(unknownCoordinates(marks), QString());
        // Three placemarks: the tracklog, Start and Landing, with Landing last.
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks.last().section('|', 0, 0), QStringLiteral("Landing"));
    }
}

QTEST_MAIN(TestKmlExport)
#include "tst_kmlexport.moc"
