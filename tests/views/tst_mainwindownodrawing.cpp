// The main window on a system that gives no OpenGL drawing (Qt's X11 platform without an
// OpenGL integration, as on a display without GLX). A window that holds one widget drawn
// through OpenGL is composed through OpenGL as a whole and stays black there; so the views
// that need it are never made: a text stands in their place, the log says why once, and
// the main window, its menus and its other views are on screen as anywhere else.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QQuickWidget>
#include <QScreen>
#include <QWindow>

#include "config.h"
#include "layoutentries.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "widgetcontainer.h"
#include "widgetdevicetree.h"
#include "widgetlogsensors.h"
#include "widgetmodel.h"

namespace {

const QString kCannotDraw = QStringLiteral("This view cannot be shown: the system gives it no OpenGL drawing.");
const QString kNoDrawingLog = QStringLiteral("No OpenGL drawing");

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

int countContaining(const QStringList& lines, const QString& part)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(part) ? 1 : 0;
    return n;
}

// The window as the X server holds it, which is what the user sees.
QImage onScreen(QWidget* window)
{
    QScreen* screen = window->windowHandle()->screen();
    return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window as its widgets draw it, without the composition on screen.
QImage asDrawn(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Share of the pixels in `rect` that the two pictures show alike (a channel off by at
// most 2), 0 when they differ in size.
double sameShare(const QImage& a, const QImage& b, const QRect& rect)
{
    if (a.size() != b.size() || rect.isEmpty())
        return 0;
    const QRect area = rect & a.rect();
    qint64 same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            same += qAbs(qRed(p) - qRed(q)) <= 2 && qAbs(qGreen(p) - qGreen(q)) <= 2 && qAbs(qBlue(p) - qBlue(q)) <= 2;
        }
    }
    return double(same) / (double(area.width()) * area.height());
}

double blackShare(const QImage& image)
{
    qint64 black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            black += qGray(image.pixel(x, y)) < 16 ? 1 : 0;
    return image.isNull() ? 1.0 : double(black) / (double(image.width()) * image.height());
}

// What the screen shows of the window equals what its widgets draw.
bool shownAsDrawn(QWidget* window, const QRect& rect, QString* why)
{
    const QImage screen = onScreen(window);
    const QImage drawn = asDrawn(window);
    const double same = sameShare(screen, drawn, rect);
    *why = QStringLiteral("%1% of the pixels as drawn, %2% black on screen")
               .arg(same * 100, 0, 'f', 1)
               .arg(blackShare(screen) * 100, 0, 'f', 1);
    return same > 0.98;
}

// Every widget of the program that would draw through OpenGL.
QStringList openGLWidgets()
{
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QOpenGLWidget*>(widget) || qobject_cast<QQuickWidget*>(widget))
            found << QString::fromLatin1(widget->metaObject()->className());
    }
    return found;
}

QList<QLabel*> cannotDrawTexts(QWidget* window)
{
    QList<QLabel*> found;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() == kCannotDraw)
            found << label;
    }
    return found;
}

// The value with every window entry of the kind of `entry` replaced by `entry`.
QJsonValue replaceEntries(const QJsonValue& value, const QJsonObject& entry)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(replaceEntries(element, entry));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    if (object.value(QStringLiteral("Type")) == entry.value(QStringLiteral("Type")))
        return entry;
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = replaceEntries(it.value(), entry);
    return object;
}

} // namespace

class TestMainWindowNoDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noViewNeedsOpenGL();
    void windowIsOnScreen();
    void menuLeavesNothingBehind();
    void anotherGraphSaysItToo();
    void layoutKeepsTheViews_data();
    void layoutKeepsTheViews();

private:
    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
};

void TestMainWindowNoDrawing::initTestCase()
{
    g_previous = qInstallMessageHandler(collectWarnings);
    registerTelemetryViews(ShellRegistry::instance());
    QVERIFY(Fixture::setUp());
    // The news reader asks a closed local port, never the real server.
    Config::getInstance()->updateServer = QStringLiteral("http://127.0.0.1:1");
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QVERIFY(m_window->loadDefaultLayout());
    m_window->setGeometry(100, 80, 1280, 860);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowNoDrawing::cleanupTestCase()
{
    delete m_window;
    delete m_answerer;
    qInstallMessageHandler(g_previous);
}

void TestMainWindowNoDrawing::noViewNeedsOpenGL()
{
    QCOMPARE(openGLWidgets(), QStringList());
    // The default layout's graph, values and dial.
    const QList<QLabel*> texts = cannotDrawTexts(m_window);
    QCOMPARE(texts.size(), 3);
    for (QLabel* text : texts)
        QVERIFY(text->isVisible() && text->width() > 100 && text->height() > 50);
    // The windows that need no OpenGL are there as always.
    for (QWidget* view : QList<QWidget*>{m_window->findChild<WidgetLogSensors*>(), m_window->findChild<WidgetModel*>(),
                                         m_window->findChild<WidgetDeviceTree*>()}) {
        QVERIFY(view);
        QVERIFY(view->isVisible() && !view->visibleRegion().isEmpty());
    }
    QCOMPARE(countContaining(g_warnings, kNoDrawingLog), 1);
    QCOMPARE(m_answerer->titles(), QStringList());
}

void TestMainWindowNoDrawing::windowIsOnScreen()
{
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsDrawn(m_window, m_window->rect(), &why), qPrintable(why), 20000);
    // The texts in the views' places are drawn, and seen: dark letters on a light ground.
    const QImage screen = onScreen(m_window);
    for (QLabel* text : cannotDrawTexts(m_window)) {
        const QRect place(text->mapTo(m_window, QPoint(0, 0)), text->size());
        const QImage seen = screen.copy(place);
        const double dark = blackShare(seen);
        QVERIFY2(dark > 0 && dark < 0.1, qPrintable(QString::number(dark)));
    }
}

void TestMainWindowNoDrawing::menuLeavesNothingBehind()
{
    QMenuBar* bar = m_window->menuBar();
    QVERIFY(bar && !bar->actions().isEmpty());
    QAction* first = bar->actions().first();
    QMenu* menu = first->menu();
    QVERIFY(menu);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(first).center());
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QRect covered(m_window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->size());
    QVERIFY(covered.intersects(m_window->rect()));
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
    // Where the menu was, the screen shows the window again.
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsDrawn(m_window, covered, &why), qPrintable(why), 20000);
}

// A view added by hand meets the same answer, without another line in the log.
void TestMainWindowNoDrawing::anotherGraphSaysItToo()
{
    WidgetContainer* central = m_window->centralContainer();
    QVERIFY(central);
    const int before = cannotDrawTexts(m_window).size();
    central->addWidget(QStringLiteral("Graph"), Qt::Horizontal);
    QTRY_COMPARE(cannotDrawTexts(m_window).size(), before + 1);
    QCOMPARE(openGLWidgets(), QStringList());
    QCOMPARE(countContaining(g_warnings, kNoDrawingLog), 1);
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsDrawn(m_window, m_window->rect(), &why), qPrintable(why), 20000);
}

void TestMainWindowNoDrawing::layoutKeepsTheViews_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("entry");
    // As the views write them: the graph with two curves (one of a range that hundredths
    // cannot hold), a dial bound to a parameter, the values with their latest values.
    QTest::newRow("graph") << "Graph"
                           << QByteArray("{\"Type\":\"Graph\",\"ShowMessages\":0,\"ShowGrid\":1,\"Theme\":2,"
                                         "\"TimeWindow\":120,\"TimeFrom\":35,\"Sensors\":["
                                         "[107520,1,1,0,1,0,10000,-16776961,0,1,128,15],"
                                         "[107521,3,0,1,0,-5,1,-65536,0,0,255,10,\"-0.00501\",\"0.0125\"]]}");
    QTest::newRow("values") << "Values" << QByteArray("{\"Type\":\"Values\",\"DisplayLatest\":0}");
    QTest::newRow("dial") << "Dial"
                          << QByteArray("{\"Type\":\"Dial\",\"Sensor\":107520,\"Param\":2,"
                                        "\"Props\":[0,-2500,12000,1]}");
}

// A session saved without OpenGL gives the views back exactly as they were loaded, for a
// system that draws them.
void TestMainWindowNoDrawing::layoutKeepsTheViews()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, entry);
    const QJsonObject wanted = QJsonDocument::fromJson(entry).object();
    QVERIFY(!wanted.isEmpty());

    QFile original(QStringLiteral(":/Data/Resources/defaultLayout.jsn"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QJsonValue document = replaceEntries(QJsonDocument::fromJson(original.readAll()).object(), wanted);
    QCOMPARE(LayoutEntries::of(QJsonDocument(document.toObject()).toJson(), kind), QList<QJsonObject>{wanted});
    const QString path = QDir(Config::configLocation()).filePath(QStringLiteral("layout.jsn"));
    QFile layout(path);
    QVERIFY(layout.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(layout.write(QJsonDocument(document.toObject()).toJson()) > 0);
    layout.close();
    QCOMPARE(m_window->loadWindowState(), ErrorCode(ERR_OK));
    QCOMPARE(openGLWidgets(), QStringList());

    QVERIFY(QFile::remove(path));
    QCOMPARE(m_window->saveWindowState(), ErrorCode(ERR_OK));
    QVERIFY(layout.open(QIODevice::ReadOnly));
    QCOMPARE(LayoutEntries::of(layout.readAll(), kind), QList<QJsonObject>{wanted});
}

int main(int argc, char* argv[])
{
    // Before the platform is loaded: Qt's X11 platform without its OpenGL integrations.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindowNoDrawing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindownodrawing.moc"
