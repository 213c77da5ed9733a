// The graph's image export: the PNG written at the chosen size (read back by Qt and by
// an independent reader), the settings it leaves for the next export, where a relative
// path goes, an empty path, overwriting, and writes that fail.

#include <QtTest>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

#include "../shell/modalanswerer.h"
#include "database.h"
#include "filesizelimit.h"
#include "graphfixture.h"
#include "testfiles.h"
#include "widgetgraphexport.h"

using namespace GraphFixture;

namespace {

// Pure colours, so the exact pixel match in countColour and the hex arguments "ff0000" and
// "0000ff" given to the Python reader pick out each curve's pixels and nothing else; addCurves
// paints the first curve red and the second blue.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Records what the program hands to the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to open, in order. init clears it, so each test sees only its own exports:
    // one entry after a successful write, none after a refusal, failure or cancel.
    QList<QUrl> opened;

public slots:
    // Registered in initTestCase as the handler of the "file" scheme, so handing a local file to
    // the desktop lands here instead of starting a viewer.
    void open(const QUrl& url) { opened.append(url); }
};

// Plays the export dialog: each time it comes up (first, and again after a box), the
// next step gets it; with no step left it is cancelled. Boxes get the answerer's
// default unless `boxAnswer` gives the button to press.
struct ExportScript
{
    using Step = std::function<void(WidgetGraphExport*)>;

    // Records each modal it meets; boxTitles, box and the file dialog check read those records
    // afterwards.
    ModalAnswerer answerer;
    // Run in order, one per appearance of the export dialog; a step that makes the dialog come
    // back (a box, a refusal) hands the next appearance to the next step.
    QVector<Step> steps;
    // Number of steps already started; once it equals steps.size(), the next appearance is
    // rejected instead.
    int done = 0;
    // The record count when the dialog was last taken up. A later call with the same count is the
    // same appearance still open, so its step is not scheduled twice; a box shown in between adds
    // a record, so the dialog coming back counts as new.
    int lastRecord = -1;
    // Text of the button to press on any message box. It may be set inside a step; the overwrite
    // test does this so that its second Ok is answered with Yes.
    QString boxAnswer;
    // One guarded pointer per appearance; it turns null once the dialog is deleted, which is how
    // tests check that the dialog deleted itself.
    QVector<QPointer<WidgetGraphExport>> seen;

    ExportScript()
    {
        answerer.setHandler([this](QWidget* modal, const ModalRecord& record) {
            // Taking the progress dialog without closing it lets the write finish on its own
            // instead of the answerer cancelling it.
            if (qobject_cast<QProgressDialog*>(modal))
                return true; // the write's own wait
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                Q_UNUSED(record);
                // With no answer set, or no button with that text, this returns false and the
                // answerer's default handling answers the box.
                return !boxAnswer.isEmpty() && ModalAnswerer::clickButton(box, boxAnswer);
            }
            // Anything else, such as the file dialog behind "Set file...", is left to the
            // answerer, which can hand back a file set with setNextFile.
            auto* dialog = qobject_cast<WidgetGraphExport*>(modal);
            if (!dialog)
                return false;
            if (answerer.records.size() == lastRecord)
                return true; // still busy with this appearance
            lastRecord = answerer.records.size();
            seen.append(dialog);
            // Played from a timer of its own: a box the step opens needs the answerer's
            // timer, which does not fire again while this call runs.
            QTimer::singleShot(0, dialog, [this, dialog] {
                // done is increased before the step runs, so a step that brings the dialog back
                // has already used up its place.
                if (done < steps.size())
                    steps[done++](dialog);
                else
                    dialog->reject();
            });
            return true;
        });
    }

    // Runs "Export image..." from the graph's menu; returns when the dialog is gone.
    void run(WidgetGraph* graph)
    {
        // The menu is built fresh for this run and deleted when run returns.
        QScopedPointer<QMenu> menu(graph->createContextMenu());
        QAction* action = nullptr;
        // Keeps the last action with that text, or null when there is none.
        for (QAction* a : menu->actions())
            action = a->text() == QStringLiteral("Export image...") ? a : action;
        // A failed check here returns from run only; the calling test goes on, but is already
        // marked failed.
        QVERIFY(action && action->isEnabled());
        // Returns only once the dialog is gone, so by then every step has run and the dialog's
        // answers are final.
        action->trigger();
    }

    // Titles of the message boxes in the order shown; two Oks on an existing file give two "File
    // exists" entries.
    QStringList boxTitles() const
    {
        QStringList list;
        for (const ModalRecord& r : answerer.records) {
            if (r.kind == QLatin1String("box"))
                list << r.title;
        }
        return list;
    }

    // First box with that title. The pointer points into answerer.records and is valid only while
    // the script lives and no record is added.
    const ModalRecord* box(const QString& title) const
    {
        for (const ModalRecord& r : answerer.records) {
            if (r.kind == QLatin1String("box") && r.title == title)
                return &r;
        }
        return nullptr;
    }
};

// Widgets are found by object name ("path", "width", "height", "setFile"), so the steps depend on
// those names in the dialog.
QLineEdit* pathEdit(QWidget* d)
{
    return d->findChild<QLineEdit*>(QStringLiteral("path"));
}

QSpinBox* spin(QWidget* d, const char* name)
{
    return d->findChild<QSpinBox*>(QLatin1String(name));
}

void clickOk(WidgetGraphExport* d)
{
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Captures by value, so the step can run after the caller's locals are gone; the default 640 x 480
// equals the size init stores.
ExportScript::Step fillAndOk(const QString& path, int width = 640, int height = 480)
{
    return [=](WidgetGraphExport* d) {
        pathEdit(d)->setText(path);
        spin(d, "width")->setValue(width);
        spin(d, "height")->setValue(height);
        clickOk(d);
    };
}

// Exactly coloured pixels of the image.
int countColour(const QImage& image, const QColor& colour)
{
    // For images with no alpha, pixel() returns an opaque value, so this matches colour.rgb() only
    // for pixels of exactly that colour; blended edge pixels are not counted.
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    return count;
}

// The independent reader's view: header fields, then the counts of the colours.
QStringList readWithPython(const QString& path, const QStringList& colours)
{
    // Runs pngread.py with the file and the hex colours. Its output lines are the header, then one
    // count per colour in the order given.
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{QStringLiteral(KADREL_SOURCE_DIR "/tests/views/pngread.py"), path} + colours);
    // On a timeout of two minutes or a non-zero exit, stderr is logged and an empty list comes
    // back, which then fails the caller's size check.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << "pngread.py:" << p.readAllStandardError();
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The description given by the "file" tool without the name prefix; empty when the tool gives no
// output.
QString fileSays(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Names in the folder matching "*.zksave"; tests expect none after a success, a failure or a
// cancel.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.zksave")}, QDir::Files);
}

} // namespace

class TestGraphExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void writesThePngOfTheChosenSize_data();
    void writesThePngOfTheChosenSize();
    void nextExportStartsFromTheLast();
    void emptyPathIsRefused_data();
    void emptyPathIsRefused();
    void relativePathGoesToTheExportFolder_data();
    void relativePathGoesToTheExportFolder();
    void failedWriteKeepsTheOldFileAndTheDialog_data();
    void failedWriteKeepsTheOldFileAndTheDialog();
    void overwriteIsAskedUnlessChosen();
    void cancelWritesNothing();
    void cancelledWriteKeepsTheOldFile();

private:
    // A shown graph with a red and a blue curve.
    void addCurves(GraphOnLog& g);

    UrlCatcher m_urls;
    // init replaces it for each test, and the previous temporary folder is removed with it.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestGraphExport::initTestCase()
{
    openDatabase();
    QVERIFY(Config::isDatabaseReady());
    // Hands "file" URLs to m_urls' open slot for the whole run; cleanupTestCase removes this
    // again.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TestGraphExport::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestGraphExport::init()
{
    // Starts each test from a database with no sensors.
    Config::db()->deleteSensors();
    m_urls.opened.clear();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    Config* config = Config::getInstance();
    // Known settings for each test: empty last path and 640 x 480. The first dialog in
    // writesThePngOfTheChosenSize must show exactly these values.
    config->pngExportPath.clear();
    config->pngExportWidth = 640;
    config->pngExportHeight = 480;
    // A fresh export folder inside the temporary folder. emptyPathIsRefused checks it stays empty,
    // and the relative path test overrides it.
    config->exportDir = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkpath(config->exportDir));
}

void TestGraphExport::addCurves(GraphOnLog& g)
{
    g.add(kVario, 1);
    g.add(kVario, 3);
    // curves() follows the order of add, so index 0 is the first curve. The copy is changed and
    // given back through updateProperties.
    TelemetryProperties p = g.graph.curves().at(0);
    p.color = kRed;
    p.lineWidth = 3;
    g.graph.updateProperties(p);
    p = g.graph.curves().at(1);
    p.color = kBlue;
    p.lineWidth = 3;
    g.graph.updateProperties(p);
}

void TestGraphExport::writesThePngOfTheChosenSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("curves");

    // "smallest" (200 x 150) and "widest" (4096 wide) sit on the spin box limits checked in
    // nextExportStartsFromTheLast.
    QTest::newRow("640 x 480, white") << 640 << 480 << int(WidgetGraph::ThemeWhite) << true;
    QTest::newRow("smallest, black") << 200 << 150 << int(WidgetGraph::ThemeBlack) << true;
    QTest::newRow("1234 x 777, gray") << 1234 << 777 << int(WidgetGraph::ThemeGray) << true;
    QTest::newRow("widest") << 4096 << 150 << int(WidgetGraph::ThemeWhite) << true;
    QTest::newRow("no curves") << 300 << 200 << int(WidgetGraph::ThemeBlack) << false;
}

void TestGraphExport::writesThePngOfTheChosenSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, theme);
    QFETCH(bool, curves);

    GraphOnLog g;
    if (curves)
        addCurves(g);
    g.graph.setTheme(theme);
    const QString path = m_dir->filePath(QStringLiteral("graph.png"));

    ExportScript script;
    script.steps << [&](WidgetGraphExport* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Export image"));
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        QCOMPARE(pathEdit(d)->text(), QString());
        QCOMPARE(spin(d, "width")->value(), 640);
        QCOMPARE(spin(d, "height")->value(), 480);
        fillAndOk(path, width, height)(d);
    };
    script.run(&g.graph);
    // Exactly one appearance: the path was taken at once, with no box and no second showing.
    QCOMPARE(script.seen.size(), 1);
    QTRY_VERIFY(script.seen.at(0).isNull()); // the dialog deleted itself
    QCOMPARE(script.boxTitles(), QStringList());
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(leftovers(m_dir->path()), QStringList());

    QImage image;
    QVERIFY(image.load(path, "PNG"));
    QCOMPARE(image.size(), QSize(width, height));
    // The checks below expect plain RGB: the Python reader's colour type 2 and the "file" tool's
    // "RGB".
    QVERIFY(!image.hasAlphaChannel());
    const int white = countColour(image, Qt::white);
    const int red = countColour(image, kRed);
    const int blue = countColour(image, kBlue);
    QCOMPARE(image.pixel(0, 0), QColor(Qt::white).rgb()); // white whatever the theme
    if (curves) {
        // Each curve crosses the plot: a 3 px line leaves at least a pixel per column.
        const int plot = width - g.graph.plotLeft();
        QVERIFY2(red > plot, qPrintable(QString::number(red)));
        QVERIFY2(blue > plot, qPrintable(QString::number(blue)));
    } else {
        // With no curves, every pixel must be white, whatever the theme.
        QCOMPARE(white, width * height);
    }

    const QStringList python = readWithPython(path, {QStringLiteral("ffffff"), QStringLiteral("ff0000"),
                                                     QStringLiteral("0000ff")});
    // One header line and three counts, in the order white, red, blue.
    QCOMPARE(python.size(), 4);
    // PNG header fields: width, height, bit depth 8 and colour type 2.
    QCOMPARE(python.at(0), QStringLiteral("%1 %2 8 2").arg(width).arg(height)); // 24-bit RGB
    // The Python counts must equal Qt's, so two separate decoders agree on the written pixels.
    QCOMPARE(python.at(1).toInt(), white);
    QCOMPARE(python.at(2).toInt(), red);
    QCOMPARE(python.at(3).toInt(), blue);
    QVERIFY2(fileSays(path).startsWith(QStringLiteral("PNG image data, %1 x %2, 8-bit/color RGB").arg(width).arg(height)),
             qPrintable(fileSays(path)));

    const Config* config = Config::getInstance();
    // A successful export stores its path and size as the start of the next export.
    QCOMPARE(config->pngExportPath, path);
    QCOMPARE(config->pngExportWidth, width);
    QCOMPARE(config->pngExportHeight, height);
}

void TestGraphExport::nextExportStartsFromTheLast()
{
    GraphOnLog g;
    addCurves(g);
    const QString path = m_dir->filePath(QStringLiteral("first.png"));
    {
        ExportScript script;
        // The first export sets the path and size that the second dialog must show.
        script.steps << fillAndOk(path, 1000, 300);
        script.run(&g.graph);
        QVERIFY(QFileInfo::exists(path));
    }

    ExportScript again;
    QString shownPath;
    int shownWidth = 0;
    int shownHeight = 0;
    again.steps << [&](WidgetGraphExport* d) {
        shownPath = pathEdit(d)->text();
        shownWidth = spin(d, "width")->value();
        shownHeight = spin(d, "height")->value();
        // The boxes keep to their bounds.
        spin(d, "width")->setValue(100);
        spin(d, "height")->setValue(5000);
        QCOMPARE(spin(d, "width")->value(), 200);
        QCOMPARE(spin(d, "height")->value(), 4096);
        spin(d, "width")->setValue(5000);
        spin(d, "height")->setValue(100);
        QCOMPARE(spin(d, "width")->value(), 4096);
        QCOMPARE(spin(d, "height")->value(), 150);
        d->reject();
    };
    again.run(&g.graph);
    QCOMPARE(shownPath, path);
    QCOMPARE(shownWidth, 1000);
    QCOMPARE(shownHeight, 300);
    QCOMPARE(Config::getInstance()->pngExportWidth, 1000); // Cancel changes nothing
}

void TestGraphExport::emptyPathIsRefused_data()
{
    QTest::addColumn<QString>("path");
    // Both a truly empty path and one of blanks only must be refused.
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void TestGraphExport::emptyPathIsRefused()
{
    QFETCH(QString, path);
    GraphOnLog g;
    addCurves(g);
    const QString before = QStringLiteral("/somewhere/old.png");
    Config::getInstance()->pngExportPath = before;
    ExportScript script;
    bool stillOpen = false;
    // The first step enters the blank path; the refusal box brings the dialog back, and the second
    // step notes it is still shown, then rejects it.
    script.steps << fillAndOk(path) << [&](WidgetGraphExport* d) {
        stillOpen = d->isVisible();
        d->reject();
    };
    script.run(&g.graph);
    QVERIFY(stillOpen);
    QCOMPARE(script.boxTitles(), QStringList{QStringLiteral("Export image")});
    QCOMPARE(m_urls.opened, QList<QUrl>());
    // The refusal writes nothing into the export folder and keeps the earlier stored path.
    QCOMPARE(QDir(Config::getInstance()->exportDir).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(Config::getInstance()->pngExportPath, before);
}

void TestGraphExport::relativePathGoesToTheExportFolder_data()
{
    QTest::addColumn<QString>("setting"); // "Exportdir", relative to the test folder
    QTest::addColumn<QString>("folder");  // where the image must land; "<data>": data folder's

    QTest::newRow("a folder") << "export" << "export";
    QTest::newRow("a file a layout was saved to") << "layouts/saved.jsn" << "layouts";
    QTest::newRow("missing") << "gone/nowhere" << "<data>";
}

void TestGraphExport::relativePathGoesToTheExportFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    // Creates the file that the "layouts/saved.jsn" row names, so that setting points at an
    // existing file and its folder is used.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("layouts"))));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("layouts/saved.jsn")), "{}"));
    Config::getInstance()->exportDir = m_dir->filePath(setting);
    // "<data>" stands for the Export folder under the program's data location, used when the
    // setting's folder does not exist.
    const QString expectedFolder = folder == QLatin1String("<data>")
                                       ? Config::configLocation() + QStringLiteral("/Export")
                                       : m_dir->filePath(folder);
    const QString expected = QDir::cleanPath(expectedFolder + QStringLiteral("/curves.png"));
    // The data folder lies outside the temporary folder, so an image left there by an earlier run
    // is removed first.
    QFile::remove(expected);

    GraphOnLog g;
    addCurves(g);
    ExportScript script;
    script.steps << fillAndOk(QStringLiteral("curves.png"), 400, 300);
    script.run(&g.graph);
    QCOMPARE(script.boxTitles(), QStringList());
    QImage image;
    QVERIFY2(image.load(expected, "PNG"), qPrintable(expected));
    QCOMPARE(image.size(), QSize(400, 300));
    // The relative name must not be resolved against the working directory.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("curves.png"))));
    QCOMPARE(Config::getInstance()->pngExportPath, expected);
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(expected)});
    // Also cleans up the data folder case, which the temporary folder does not cover.
    QVERIFY(QFile::remove(expected));
}

void TestGraphExport::failedWriteKeepsTheOldFileAndTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disk full") << "full";
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("parent is a file") << "file";
    QTest::newRow("path is a folder") << "folder";
}

void TestGraphExport::failedWriteKeepsTheOldFileAndTheDialog()
{
    QFETCH(QString, how);
    GraphOnLog g;
    addCurves(g);
    QString path = m_dir->filePath(QStringLiteral("old.png"));
    // 350 bytes of known content, compared byte for byte afterwards.
    const QByteArray old = QByteArray("an older image, kept byte for byte\n").repeated(10);
    QVERIFY(writeFile(path, old));
    // The "full" row keeps old.png itself as the target, so the overwrite question comes up and
    // Yes lets the write start.
    if (how == QLatin1String("missing"))
        path = m_dir->filePath(QStringLiteral("no/such/folder/new.png"));
    else if (how == QLatin1String("file"))
        path = m_dir->filePath(QStringLiteral("old.png/new.png"));
    else if (how == QLatin1String("folder"))
        path = m_dir->filePath(QStringLiteral("export"));

    ExportScript script;
    script.boxAnswer = QStringLiteral("Yes"); // overwrite the old file, if asked
    bool stillOpen = false;
    QString shownPath;
    // Runs when the dialog comes back after the error box; it notes what the dialog still shows,
    // then rejects it.
    script.steps << fillAndOk(path) << [&](WidgetGraphExport* d) {
        stillOpen = d->isVisible();
        shownPath = pathEdit(d)->text();
        d->reject();
    };
    {
        QScopedPointer<FileSizeLimit> full;
        // The size limit applies only in the "full" row and ends with this block, before the
        // checks read the files.
        if (how == QLatin1String("full")) {
            full.reset(new FileSizeLimit(1000));
            QVERIFY(full->isActive());
        }
        script.run(&g.graph);
    }
    QVERIFY(stillOpen);
    QCOMPARE(shownPath, path);
    const ModalRecord* error = script.box(QStringLiteral("Error"));
    QVERIFY2(error, qPrintable(script.boxTitles().join(',')));
    // The error box must name the path that failed.
    QVERIFY2(error->text.contains(path), qPrintable(error->text));
    // In every row the original old.png must stay unchanged, including the "full" row where it was
    // the file being overwritten.
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("old.png"))), old);
    QCOMPARE(leftovers(m_dir->path()), QStringList());
    QCOMPARE(m_urls.opened, QList<QUrl>());
    QTRY_VERIFY(script.seen.constLast().isNull());
}

void TestGraphExport::overwriteIsAskedUnlessChosen()
{
    GraphOnLog g;
    addCurves(g);
    const QString path = m_dir->filePath(QStringLiteral("existing.png"));
    QVERIFY(writeFile(path, "old"));

    // Typed: asked; No keeps the dialog and the file.
    {
        ExportScript script;
        // With no answer set, the default answer to "File exists" must keep the dialog and the
        // file. The second step then sets Yes and presses Ok again, so two boxes appear.
        bool openAfterNo = false;
        script.steps << fillAndOk(path) << [&](WidgetGraphExport* d) {
            openAfterNo = d->isVisible();
            QCOMPARE(readFile(path), QByteArray("old"));
            script.boxAnswer = QStringLiteral("Yes");
            clickOk(d);
        };
        script.run(&g.graph);
        QVERIFY(openAfterNo);
        QCOMPARE(script.boxTitles(), (QStringList{QStringLiteral("File exists"), QStringLiteral("File exists")}));
        QCOMPARE(script.box(QStringLiteral("File exists"))->text, QStringLiteral("File exists. Overwrite?"));
        // Buttons are recorded in order: Yes, then No.
        QCOMPARE(script.box(QStringLiteral("File exists"))->buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        QImage image;
        QVERIFY(image.load(path, "PNG"));
    }

    // Chosen with "Set file..." (whose own question is the file dialog's business): the
    // export does not ask again about that file.
    QVERIFY(QFile::remove(path));
    ExportScript chosen;
    chosen.steps << [&](WidgetGraphExport* d) {
        pathEdit(d)->setText(QStringLiteral("elsewhere.png"));
        // The file dialog opened by "Set file..." hands back this path, which must replace the
        // typed name.
        chosen.answerer.setNextFile(path);
        d->findChild<QPushButton*>(QStringLiteral("setFile"))->click();
        QCOMPARE(pathEdit(d)->text(), path);
        // The file exists by the time Ok is pressed, yet no "File exists" box may come, because
        // the path was chosen in the file dialog.
        QVERIFY(writeFile(path, "old again"));
        clickOk(d);
    };
    chosen.run(&g.graph);
    QVERIFY(!chosen.boxTitles().contains(QStringLiteral("File exists")));
    bool sawFileDialog = false;
    // The file dialog itself must have shown, with this title.
    for (const ModalRecord& r : chosen.answerer.records)
        sawFileDialog = sawFileDialog || (r.kind == QLatin1String("file") && r.title == QStringLiteral("Export PNG image"));
    QVERIFY(sawFileDialog);
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    // One URL for each successful write in this test: the Yes in the first block and the chosen
    // file.
    QCOMPARE(m_urls.opened.size(), 2);
}

void TestGraphExport::cancelWritesNothing()
{
    GraphOnLog g;
    addCurves(g);
    const QString path = m_dir->filePath(QStringLiteral("never.png"));
    ExportScript script;
    script.steps << [&](WidgetGraphExport* d) {
        pathEdit(d)->setText(path);
        // Values entered before Cancel must not reach the settings: the path stays empty and the
        // width stays 640.
        spin(d, "width")->setValue(999);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
    script.run(&g.graph);
    QTRY_VERIFY(script.seen.constLast().isNull());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(Config::getInstance()->pngExportPath, QString());
    QCOMPARE(Config::getInstance()->pngExportWidth, 640);
    QCOMPARE(m_urls.opened, QList<QUrl>());
}

void TestGraphExport::cancelledWriteKeepsTheOldFile()
{
    // The Cancel of the write's progress dialog raises the flag the writer checks once the
    // image is encoded.
    const QString path = m_dir->filePath(QStringLiteral("kept.png"));
    QVERIFY(writeFile(path, "old"));
    QImage image(300, 200, QImage::Format_RGB888);
    image.fill(Qt::white);
    std::atomic_bool cancel(true);
    // Starts non-empty so the check below shows that writePng clears the error on a cancel,
    // setting a cancel apart from a failure.
    QString error = QStringLiteral("not cleared");
    // With the flag raised, the write returns false, leaves the old file as it was and leaves no
    // "*.zksave" file.
    QVERIFY(!WidgetGraphExport::writePng(image, path, &error, &cancel));
    QCOMPARE(error, QString());
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(leftovers(m_dir->path()), QStringList());

    cancel = false;
    // The same call with the flag lowered writes the image at its own size.
    QVERIFY(WidgetGraphExport::writePng(image, path, &error, &cancel));
    QImage back;
    QVERIFY(back.load(path, "PNG"));
    QCOMPARE(back.size(), QSize(300, 200));
}

QTEST_MAIN(TestGraphExport)
#include "tst_graphexport.moc"
