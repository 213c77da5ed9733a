#include <QtTest>

#include <QDirIterator>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

#include "kadrelresources.h"

namespace {

const QString kIconFolder = QStringLiteral(":/Icons/Program/Resources/");

struct Coverage
{
    double opaqueShare = 0; // pixels at least half opaque, of all pixels
    int colours = 0;        // distinct colours among them
    QColor mean;            // their mean colour
};

Coverage coverageOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    QSet<QRgb> colours;
    qint64 opaque = 0;
    qint64 r = 0;
    qint64 g = 0;
    qint64 b = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128)
                continue;
            ++opaque;
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
            colours.insert(line[x]);
        }
    }
    result.opaqueShare = double(opaque) / (double(image.width()) * image.height());
    result.colours = colours.size();
    if (opaque > 0)
        result.mean = QColor(int(r / opaque), int(g / opaque), int(b / opaque));
    return result;
}

} // namespace

class TestIconResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_data();
    void picture();
    void iconFilesHoldSeveralSizes_data();
    void iconFilesHoldSeveralSizes();
    void portPicturesDifferAtAGlance();
    void everyPictureTheProgramNamesExists();
};

void TestIconResources::initTestCase()
{
    initKadrelResources();
}

// Every picture of the program's icon folder, with the size in which it is stored.
void TestIconResources::picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const QSize s16(16, 16);
    const QSize s24(24, 24);
    const QSize s32(32, 32);
    const QSize s96(96, 96);
    const struct
    {
        const char* name;
        QSize size;
    } pictures[] = {
        // program mark and about box
        {"favicon.ico", s16}, {"favicon.png", s32}, {"logo.png", QSize(548, 120)},
        // menus and the form's actions
        {"open_folder16x16.png", s16}, {"export16x16.png", s16}, {"import16x16.png", s16},
        {"import32x32.png", s32}, {"media-floppy.png", s32}, {"edit_paste16x16.png", s16},
        {"copy16x16.png", s16}, {"edit16x16.png", s16}, {"new_file.ico", s16}, {"new_folder.ico", s16},
        {"config16x16.png", s16}, {"config32x32.png", s32}, {"refresh16x16.png", s16},
        {"cancel16x16.png", s16}, {"help16x16.png", s16},
        // recording and playback tool bars
        {"play_rec32x32.png", s32}, {"pause32x32.png", s32}, {"stop32x32.png", s32},
        {"play.png", s32}, {"pause.png", s32}, {"stop.png", s32},
        // serial port state in the status bar
        {"nm_adhoc.png", s24}, {"nm_no_connection.png", s24},
        // devices and tools
        {"transmitter32x32.png", s32}, {"quibex32x32.png", s32}, {"quibex96x96.png", s96},
        {"gps32x32.png", s32}, {"lua-logo-color.png", s32}, {"lua-logo.png", s32},
        {"li-fw16x16.png", s16}, {"li-fw2.png", s16}, {"li-bw2.png", s16}, {"audio96x96.png", s96},
        // window kinds, sensor list, drag pictures and the data table's pages
        {"modelselect.png", s16}, {"chart16x16.png", s16}, {"chart32x32.png", s32},
        {"chart96x96.png", s96}, {"globe16x16.png", s16}, {"globe32x32.png", s32}, {"tavo.png", s16},
        {"dev_explorer.png", s16}, {"rss16x16.png", s16}, {"table16x16.png", s16},
        {"table32x32.png", s32}, {"table-add32x32.png", s32}, {"excel32x32.png", s32},
        {"dial.png", s16}, {"clock16x16.png", s16},
        // graph marks
        {"help32x32.png", s32}, {"alert32x32.png", s32},
        // dial instrument parts, drawn in their own size and scaled by the view
        {"dial.svg", QSize(1024, 1024)}, {"dial-arrow.svg", QSize(40, 400)}, {"dial-middle.svg", QSize(100, 100)},
    };
    for (const auto& picture : pictures)
        QTest::newRow(picture.name) << QString::fromLatin1(picture.name) << picture.size;
}

// Each picture loads, in its size, and shows a drawing: neither empty nor a filled block.
void TestIconResources::picture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap pixmap(kIconFolder + name);
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QCOMPARE(pixmap.size(), size);

    const Coverage coverage = coverageOf(pixmap.toImage());
    QVERIFY2(coverage.opaqueShare >= 0.08 && coverage.opaqueShare <= 0.97,
             qPrintable(QStringLiteral("%1 covers %2").arg(name).arg(coverage.opaqueShare)));
    QVERIFY2(coverage.colours >= 3, qPrintable(QStringLiteral("%1 has %2 colours").arg(name).arg(coverage.colours)));

    // A high-density twin, where there is one, is the same picture at twice the size.
    const QString twin = kIconFolder + name.chopped(4) + QStringLiteral("@2x.png");
    if (name.endsWith(QLatin1String(".png")) && QFile::exists(twin)) {
        const QPixmap large(twin);
        QCOMPARE(large.size(), size * 2);
        const Coverage twinCoverage = coverageOf(large.toImage());
        QVERIFY(qAbs(twinCoverage.opaqueShare - coverage.opaqueShare) < 0.1);
    }
}

void TestIconResources::iconFilesHoldSeveralSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("sides");
    QTest::newRow("window icon") << "favicon.ico" << QList<int>{16, 24, 32, 48, 64, 128, 256};
    QTest::newRow("new model") << "new_file.ico" << QList<int>{16, 24, 32, 48};
    QTest::newRow("new folder") << "new_folder.ico" << QList<int>{16, 24, 32, 48};
}

// The window manager and the buttons pick the size they need, each drawn sharp.
void TestIconResources::iconFilesHoldSeveralSizes()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, sides);
    QImageReader reader(kIconFolder + name);
    QCOMPARE(reader.format(), QByteArray("ico"));
    QCOMPARE(reader.imageCount(), sides.size());
    for (int i = 0; i < sides.size(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(sides.at(i), sides.at(i)));
        QVERIFY(coverageOf(image).opaqueShare > 0.3);
    }
    const QList<QSize> available = QIcon(kIconFolder + name).availableSizes();
    for (int side : sides)
        QVERIFY2(available.contains(QSize(side, side)), qPrintable(QString::number(side)));
}

// Open and closed port are told apart in the status bar without reading the tool tip.
void TestIconResources::portPicturesDifferAtAGlance()
{
    const QImage open = QImage(kIconFolder + QStringLiteral("nm_adhoc.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage closed =
        QImage(kIconFolder + QStringLiteral("nm_no_connection.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!open.isNull());
    QVERIFY(!closed.isNull());
    QCOMPARE(open.size(), closed.size());

    int differing = 0;
    for (int y = 0; y < open.height(); ++y) {
        for (int x = 0; x < open.width(); ++x) {
            const QRgb a = open.pixel(x, y);
            const QRgb b = closed.pixel(x, y);
            const int distance = qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                                 + qAbs(qAlpha(a) - qAlpha(b));
            if (distance > 96)
                ++differing;
        }
    }
    QVERIFY2(differing > open.width() * open.height() / 5, qPrintable(QString::number(differing)));

    const QColor a = coverageOf(open).mean;
    const QColor b = coverageOf(closed).mean;
    const int colourDistance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    QVERIFY2(colourDistance > 90, qPrintable(QStringLiteral("%1 vs %2").arg(a.name(), b.name())));
}

// Every picture name written in a source file that loads from the icon folder is there,
// so a new window or command cannot ask for a picture nobody has drawn.
void TestIconResources::everyPictureTheProgramNamesExists()
{
    const QDir source(QStringLiteral(KADREL_SOURCE_DIR));
    // Quoted names, and paths in the icon folder as the designer forms write them.
    const QRegularExpression literal(QStringLiteral("\"(?:[^\"]*/)?([A-Za-z0-9_@-]+\\.(?:png|ico|svg))\"|"
                                                    "Icons/Program/Resources/([A-Za-z0-9_@-]+\\.(?:png|ico|svg))"));
    int files = 0;
    QStringList missing;
    for (const char* folder : {"core", "telemetry", "devicelink", "shell", "views", "maps", "devicetools",
                               "transmitter"}) {
        QDirIterator it(source.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                                                 QStringLiteral("*.ui"), QStringLiteral("*.qml")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.contains(QLatin1String("Icons/Program/Resources")))
                continue;
            ++files;
            auto matches = literal.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                if (!QFile::exists(kIconFolder + name))
                    missing << source.relativeFilePath(file.fileName()) + QStringLiteral(": ") + name;
            }
        }
    }
    QVERIFY(files > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestIconResources)
#include "tst_iconresources.moc"
