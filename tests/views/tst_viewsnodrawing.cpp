// The views drawn through OpenGL on a system whose OpenGL gives no context (here: Mesa
// finds no driver). Made there, a Qt Quick view ends the whole program unless its failure
// is heard, and any of them leaves the whole window black; so none is made: a text says
// in the view's place that it cannot be shown, the log says why once, no box opens, the
// layout keeps the view's entry, and the workspace around it goes on.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QOpenGLWidget>
#include <QQuickWidget>
#include <QTemporaryDir>

#include "dialogsavelayout.h"
#include "graphfixture.h"
#include "kadrelresources.h"
#include "layoutentries.h"
#include "modalanswerer.h"
#include "opengldrawing.h"
#include "quickfixture.h"
#include "sensorsmodel.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "unknownwindow.h"
#include "widgetcontainer.h"
#include "widgetlogsensors.h"

using namespace GraphFixture;

namespace {

const QString kCannotDraw = QStringLiteral("This view cannot be shown: the system gives it no OpenGL drawing.");

// A workspace of the sensor list beside one window of that entry.
QByteArray workspace(const QByteArray& entry)
{
    return "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
           "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Sensors\"}],\"Sizes\":[400]},"
           "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
           + entry + "],\"Sizes\":[400]}],\"Sizes\":[400,400]}";
}

QByteArray bareEntry(const QString& kind)
{
    return "{\"Type\":\"" + kind.toLatin1() + "\"}";
}

// Every widget that would draw through OpenGL.
int openGLWidgets()
{
    int n = 0;
    for (QWidget* widget : QApplication::allWidgets())
        n += qobject_cast<QOpenGLWidget*>(widget) || qobject_cast<QQuickWidget*>(widget) ? 1 : 0;
    return n;
}

QByteArray saveLayout(WidgetContainer& root, bool isExport = false)
{
    QBuffer buffer;
    Json writer;
    if (writer.openFile(WriteBuffer, &buffer) != ERR_OK)
        return QByteArray();
    root.save(&writer, isExport);
    if (writer.closeFile() != ERR_OK)
        return QByteArray();
    return buffer.data();
}

// The text shown in a view's place; null when there is none.
QLabel* cannotDrawText(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == kCannotDraw)
            return label;
    }
    return nullptr;
}

int countContaining(const QStringList& lines, const QString& part)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(part) ? 1 : 0;
    return n;
}

} // namespace

class TestViewsNoDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void viewSaysItCannotDraw_data();
    void viewSaysItCannotDraw();
    void pictureOfAWindowNeverShown();

private:
    QTemporaryDir m_noDrivers;
};

void TestViewsNoDrawing::initTestCase()
{
    // Before anything draws: the driver is loaded with the first context.
    QVERIFY(m_noDrivers.isValid());
    qputenv("LIBGL_DRIVERS_PATH", QFile::encodeName(m_noDrivers.path()));
    openDatabase();
    registerTelemetryViews(ShellRegistry::instance());
    initKadrelResources();
    // Asked again and again, the answer is found and logged once.
    QuickFixture::MessageLog log;
    QVERIFY(!OpenGLDrawing::available());
    QVERIFY(!OpenGLDrawing::available());
    QCOMPARE(countContaining(log.warnings(), QStringLiteral("No OpenGL drawing")), 1);
}

void TestViewsNoDrawing::viewSaysItCannotDraw_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("exported"); // as the view exports it: no sensors of a model
    QTest::newRow("dial") << "Dial"
                          << QByteArray("{\"Type\":\"Dial\",\"Sensor\":107521,\"Param\":1,\"Props\":[0,-2500,12000,1]}")
                          << bareEntry(QStringLiteral("Dial"));
    QTest::newRow("horizon") << "Horizon"
                             << QByteArray("{\"Type\":\"Horizon\",\"RollSensor\":[107521,4],"
                                           "\"PitchSensor\":[107521,5]}")
                             << bareEntry(QStringLiteral("Horizon"));
    QTest::newRow("values") << "Values"
                            << QByteArray("{\"Type\":\"Values\",\"DisplayLatest\":0,\"Sensors\":[[107521,1]]}")
                            << QByteArray("{\"Type\":\"Values\",\"DisplayLatest\":0}");
    QTest::newRow("graph") << "Graph"
                           << QByteArray("{\"Type\":\"Graph\",\"ShowMessages\":0,\"ShowGrid\":1,\"Theme\":1,"
                                         "\"TimeWindow\":60,\"TimeFrom\":5,"
                                         "\"Sensors\":[[107521,1,1,0,1,0,10000,-16776961,0,1,128,15]]}")
                           << QByteArray("{\"Type\":\"Graph\",\"ShowMessages\":0,\"ShowGrid\":1,\"Theme\":1}");
    QTest::newRow("graph without members") << "Graph" << bareEntry(QStringLiteral("Graph"))
                                           << bareEntry(QStringLiteral("Graph"));
}

void TestViewsNoDrawing::viewSaysItCannotDraw()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, exported);

    QuickFixture::MessageLog log;
    ModalAnswerer answerer;
    Bus bus;
    bus.setSensors(standardLog());
    WidgetContainer::Manager = &bus.manager;
    WidgetContainer root;
    Entry layout(workspace(entry));
    QCOMPARE(root.load(layout.members()), ErrorCode(ERR_OK));
    QCOMPARE(openGLWidgets(), 0);
    auto* standIn = root.findChild<UndrawnWindow*>();
    QVERIFY(standIn);
    QCOMPARE(standIn->kind(), kind);
    root.resize(800, 500);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    QLabel* text = cannotDrawText(&root);
    QVERIFY2(text && text->isVisible(), "no text in place of the view");
    QCOMPARE(text, static_cast<QLabel*>(standIn));
    // It takes the view's whole place.
    QVERIFY(text->width() > 300 && text->height() > 300);

    // Shown again and resized: still one text, nothing more in the log, no box.
    root.hide();
    root.show();
    root.resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QCOMPARE(root.findChildren<UndrawnWindow*>().size(), 1);
    QCOMPARE(openGLWidgets(), 0);
    QCOMPARE(log.warnings(), QStringList());
    QCOMPARE(answerer.titles(), QStringList());

    // The workspace goes on: the sensor list takes the next log, the window keeps its whole
    // entry in the saved layout and the layout's picture shows the text where the view is.
    auto* list = root.findChild<WidgetLogSensors*>();
    QVERIFY(list && list->isVisible());
    bus.setSensors({standardLog().at(1)});
    QCOMPARE(list->sensorsModel()->rowCount(), 1);
    const QByteArray saved = saveLayout(root);
    QCOMPARE(LayoutEntries::of(saved, kind), QList<QJsonObject>{QJsonDocument::fromJson(entry).object()});
    // An exported layout keeps what the view itself would export.
    QCOMPARE(LayoutEntries::of(saveLayout(root, true), kind),
             QList<QJsonObject>{QJsonDocument::fromJson(exported).object()});
    const QImage picture = DialogSaveLayout::grabWindow(&root).convertToFormat(QImage::Format_RGB32);
    const QRect place = QRect(text->mapTo(&root, QPoint(0, 0)), text->size());
    QVERIFY(!picture.isNull() && picture.rect().contains(place));
    int dark = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    // The text is drawn there: a few dark pixels on the window's light ground.
    QVERIFY2(dark > 0 && dark < place.width() * place.height() / 10, qPrintable(QString::number(dark)));
    QCOMPARE(answerer.titles(), QStringList());
    WidgetContainer::Manager = nullptr;
}

// The layout's picture of a workspace never on screen shows the text too.
void TestViewsNoDrawing::pictureOfAWindowNeverShown()
{
    QuickFixture::MessageLog log;
    Bus bus;
    WidgetContainer::Manager = &bus.manager;
    WidgetContainer root;
    Entry layout(workspace(bareEntry(QStringLiteral("Dial"))));
    QCOMPARE(root.load(layout.members()), ErrorCode(ERR_OK));
    root.resize(800, 500);
    const QImage picture = DialogSaveLayout::grabWindow(&root).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!picture.isNull());
    QLabel* text = cannotDrawText(&root);
    QVERIFY(text);
    const QRect place = QRect(text->mapTo(&root, QPoint(0, 0)), text->size()) & picture.rect();
    QVERIFY(!place.isEmpty());
    int dark = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    QVERIFY(dark > 0);
    QCOMPARE(openGLWidgets(), 0);
    QCOMPARE(log.warnings(), QStringList());
    WidgetContainer::Manager = nullptr;
}

QTEST_MAIN(TestViewsNoDrawing)
#include "tst_viewsnodrawing.moc"
