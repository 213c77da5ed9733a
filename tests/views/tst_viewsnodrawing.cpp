// The Qt Quick views on a system whose OpenGL gives no context (here: Mesa finds no
// driver), where Qt Quick ends the whole program unless the view's failure is heard: the
// view says in its place that it cannot be shown, the log says it once, no box opens, and
// the workspace around it goes on.

#include <QtTest>

#include <QLabel>
#include <QQuickWidget>
#include <QTemporaryDir>

#include "dialogsavelayout.h"
#include "graphfixture.h"
#include "kadrelresources.h"
#include "modalanswerer.h"
#include "quickfixture.h"
#include "sensorsmodel.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "widgetcontainer.h"
#include "widgetlogsensors.h"

using namespace GraphFixture;

namespace {

const QString kCannotDraw = QStringLiteral("This view cannot be shown: the system gives it no OpenGL drawing.");

// A workspace of the sensor list beside one window of the kind.
QByteArray workspace(const QString& kind)
{
    return "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
           "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Sensors\"}],\"Sizes\":[400]},"
           "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\""
           + kind.toLatin1() + "\"}],\"Sizes\":[400]}],\"Sizes\":[400,400]}";
}

QByteArray saveLayout(WidgetContainer& root)
{
    QBuffer buffer;
    Json writer;
    if (writer.openFile(WriteBuffer, &buffer) != ERR_OK)
        return QByteArray();
    root.save(&writer, false);
    if (writer.closeFile() != ERR_OK)
        return QByteArray();
    return buffer.data();
}

// The text a view shows in its place when it cannot draw; null when there is none.
QLabel* cannotDrawText(QWidget* view)
{
    for (QLabel* label : view->findChildren<QLabel*>()) {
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
}

void TestViewsNoDrawing::viewSaysItCannotDraw_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("dial") << "Dial";
    QTest::newRow("horizon") << "Horizon";
    QTest::newRow("values") << "Values";
}

void TestViewsNoDrawing::viewSaysItCannotDraw()
{
    QFETCH(QString, kind);

    QuickFixture::MessageLog log;
    ModalAnswerer answerer;
    Bus bus;
    bus.setSensors(standardLog());
    WidgetContainer::Manager = &bus.manager;
    WidgetContainer root;
    Entry entry(workspace(kind));
    QCOMPARE(root.load(entry.members()), ErrorCode(ERR_OK));
    auto* view = root.findChild<QQuickWidget*>();
    QVERIFY(view);
    root.resize(800, 500);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    QTRY_VERIFY2_WITH_TIMEOUT(cannotDrawText(view) && cannotDrawText(view)->isVisible(),
                              "no text in place of the view", 20000);
    QLabel* text = cannotDrawText(view);
    QCOMPARE(text->geometry(), view->rect());

    // Every show and resize tries again: still one text and one line in the log. (Heard
    // before the view hears it, the failure would not end the program.)
    QSignalSpy attempts(view, &QQuickWidget::sceneGraphError);
    root.hide();
    root.show();
    root.resize(900, 600);
    QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), 20000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(view->findChildren<QLabel*>().size(), 1);
    QTRY_COMPARE(text->geometry(), view->rect());
    QCOMPARE(countContaining(log.warnings(), QStringLiteral("A view cannot draw")), 1);
    QCOMPARE(answerer.titles(), QStringList());

    // The workspace goes on: the sensor list takes the next log, the window keeps its place
    // in the saved layout and the layout's picture shows the text where the view is.
    auto* list = root.findChild<WidgetLogSensors*>();
    QVERIFY(list && list->isVisible());
    bus.setSensors({standardLog().at(1)});
    QCOMPARE(list->sensorsModel()->rowCount(), 1);
    QVERIFY(saveLayout(root).contains("\"" + kind.toLatin1() + "\""));
    const QImage picture = DialogSaveLayout::grabWindow(&root).convertToFormat(QImage::Format_RGB32);
    const QRect place = QRect(view->mapTo(&root, QPoint(0, 0)), view->size());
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

// The layout's picture asks the view for its drawing even when it was never on screen.
void TestViewsNoDrawing::pictureOfAWindowNeverShown()
{
    QuickFixture::MessageLog log;
    Bus bus;
    WidgetContainer::Manager = &bus.manager;
    WidgetContainer root;
    Entry entry(workspace(QStringLiteral("Dial")));
    QCOMPARE(root.load(entry.members()), ErrorCode(ERR_OK));
    root.resize(800, 500);
    QVERIFY(!DialogSaveLayout::grabWindow(&root).isNull());
    auto* view = root.findChild<QQuickWidget*>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(cannotDrawText(view), 20000);
    QCOMPARE(countContaining(log.warnings(), QStringLiteral("A view cannot draw")), 1);
    WidgetContainer::Manager = nullptr;
}

QTEST_MAIN(TestViewsNoDrawing)
#include "tst_viewsnodrawing.moc"
