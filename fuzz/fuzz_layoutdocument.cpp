// Fuzz target of the main window's layout document reader: the input is "layout.jsn" in
// the data folder, read by MainWindow::loadWindowState (the file path, then loadJson) of
// a main window built as the program builds it, with the program's window kinds
// (sensor list and graph). A refused document leaves the workspace as it was; a loaded
// one gives one data window per entry of "Container" (at most 32), each on a screen and
// no larger than it, and written and loaded again gives the same workspace (the data
// windows in any order) without keeping windows of the layout it replaced.
//   fuzz_layoutdocument -max_len=16384 fuzz/corpus/layoutdocument

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "config.h"
#include "jsonfuzz.h"
#include "kadrelresources.h"
#include "mainwindow.h"
#include "opengldrawing.h"
#include "serialworkerhooks.h"
#include "serialworkerinterface.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        abort();
}

MainWindow* g_window = nullptr;
QString g_layoutFile;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray document()
{
    QBuffer out;
    Json writer;
    check(writer.openFile(WriteBuffer, &out) == ERR_OK);
    g_window->saveJson(writer, false);
    check(writer.getError() == ERR_OK);
    return out.data();
}

// Document text without the members whose values are pixels of the widgets' and
// windows' geometry.
void shape(JsonValue* value, QByteArray* out)
{
    switch (value->getKind()) {
    case JSON_INTEGER:
        *out += QByteArray::number(*value->getInt());
        break;
    case JSON_STRING:
        *out += '"' + QByteArray(value->getString()->c_str(), int(value->getString()->length())) + '"';
        break;
    case JSON_ARRAY:
        *out += '[';
        for (JsonValue* element : *value->getArray()) {
            shape(element, out);
            *out += ',';
        }
        *out += ']';
        break;
    case JSON_OBJECT:
        *out += '{';
        for (JsonKeyValue* member : *value->getObject()) {
            const char* key = member->key.c_str();
            if (qstrcmp(key, "Sizes") == 0 || qstrcmp(key, "Width") == 0 || qstrcmp(key, "Height") == 0
                || qstrcmp(key, "X") == 0 || qstrcmp(key, "Y") == 0)
                continue;
            *out += key;
            *out += ':';
            shape(&member->value, out);
            *out += ',';
        }
        *out += '}';
        break;
    default:
        abort();
    }
}

// The data windows are written in the order the application lists its windows, which is
// not the document's: they are compared as a sorted list.
QByteArray shapeOf(const QByteArray& text)
{
    Json json;
    check(jsonfuzz::parse(json, text) == ERR_OK);
    Vector<JsonKeyValue*>* root = json.getRoot()->getObject();
    check(root != nullptr);
    QByteArray out = "{";
    for (JsonKeyValue* member : *root) {
        out += member->key.c_str();
        out += ':';
        if (qstrcmp(member->key.c_str(), "Container") == 0 && member->value.getArray()) {
            QList<QByteArray> windows;
            for (JsonValue* element : *member->value.getArray()) {
                QByteArray window;
                shape(element, &window);
                windows << window;
            }
            std::sort(windows.begin(), windows.end());
            out += '[' + windows.join(',') + ']';
        } else {
            shape(&member->value, &out);
        }
        out += ',';
    }
    return out + '}';
}

QList<QWidget*> dataWindows()
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("DataWindow") && !w->isHidden())
            list << w;
    }
    return list;
}

// The data windows a loaded document asks for: its leading objects of "Container".
int wantedDataWindows(const QByteArray& bytes)
{
    Json json;
    if (jsonfuzz::parse(json, bytes) != ERR_OK || !json.getRoot()->getObject())
        return -1;
    Vector<JsonValue*>* items = Json::findArray("Container", json.getRoot()->getObject());
    int count = 0;
    while (items && count < int(items->count()) && count < 32 && Json::findObject(count, items))
        ++count;
    return count;
}

void checkPlaces()
{
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    for (QWidget* w : dataWindows()) {
        // The place is the window's inside; the platform may move it by its frame so
        // that the frame stays on the screen.
        const QRect inside = w->geometry();
        const QRect frame = w->frameGeometry();
        const int frameWidth = frame.width() - inside.width();
        const int frameHeight = frame.height() - inside.height();
        bool onScreen = false;
        for (const QRect& screen : screens) {
            onScreen = onScreen
                       || (inside.width() <= screen.width() && inside.height() <= screen.height()
                           && screen.adjusted(0, 0, frameWidth, frameHeight).contains(inside));
        }
        check(onScreen);
    }
}

ErrorCode loadFile(const QByteArray& bytes)
{
    QFile file(g_layoutFile);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
    file.close();
    const ErrorCode code = g_window->loadWindowState();
    flushDeletes();
    return code;
}

} // namespace

// The font library keeps caches of its own until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir* home = new QTemporaryDir;
    check(home->isValid());
    qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app)

    initKadrelResources();
    installSerialWorker();
    check(QDir().mkpath(Config::configLocation()));
    // Settings as a previous run left them: no update check, no box.
    QFile settings(QDir(Config::configLocation()).filePath(QStringLiteral("config.jsn")));
    check(settings.open(QIODevice::WriteOnly) && settings.write("{\"AutoUpdate\":0}") > 0);
    settings.close();
    registerTelemetryViews(ShellRegistry::instance());
    // The offscreen platform draws nothing through OpenGL; the data windows are made all
    // the same, so that their layout entries are read as in the program.
    OpenGLDrawing::assume(true);
    g_layoutFile = QDir(Config::configLocation()).filePath(QStringLiteral("layout.jsn"));
    // No layout of a previous session: the window starts with its empty workspace.
    QFile::remove(g_layoutFile);
    g_window = new MainWindow;
    check(g_window->isInitialised());
    flushDeletes();
    // The application lives on to the end, and so would the serial worker's thread, which
    // then reaches what the static destructors at exit have taken down: it ends first.
    std::atexit([] {
        if (SerialWorkerInterface* worker = Config::getInstance()->serialWorker()) {
            QThread* thread = worker->thread();
            thread->requestInterruption();
            thread->quit();
            thread->wait();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    const QByteArray before = document();
    const int windowsBefore = dataWindows().size();
    const ErrorCode code = loadFile(bytes);
    if (code != ERR_OK) {
        check(code == ERR_LEXICAL || code == ERR_SYNTAX || code == ERR_STORE || code == ERR_WRONG_ENTRY
              || code == ERR_DOCUMENT);
        check(dataWindows().size() == windowsBefore);
        check(shapeOf(document()) == shapeOf(before));
        return 0;
    }
    check(dataWindows().size() == wantedDataWindows(bytes));
    checkPlaces();

    // Written and read again: the same workspace, and no more windows on the bus than
    // the first load left.
    const QByteArray first = document();
    const int widgets = g_window->manager()->getWidgets().size();
    check(loadFile(first) == ERR_OK);
    check(dataWindows().size() == wantedDataWindows(first));
    checkPlaces();
    check(shapeOf(document()) == shapeOf(first));
    check(g_window->manager()->getWidgets().size() == widgets);
    return 0;
}
