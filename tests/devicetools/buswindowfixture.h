#ifndef BUSWINDOWFIXTURE_H
#define BUSWINDOWFIXTURE_H

// The bus device windows as the main window opens them, with the simulated tuner on the
// worker's port. One device serves a whole test program: a device on a new port is found
// only after the worker's cycle through its other modes (some 5 to 8 s), so each test gets
// the same device back as it started instead.

#include "busdevicefixture.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "serialparameters.h"
#include "widgettavobusconfig.h"
#include "widgettavobusparams.h"

#include <QPointer>
#include <QtTest>

struct BusWindows
{
    MainWindow* window = nullptr;
    ModalAnswerer* answerer = nullptr;
    BusFixture::Bus* bus = nullptr;

    // initTestCase: the main window, and the device unless each test brings its own.
    bool setUp(bool sharedDevice = true)
    {
        DeviceSettings::setProgramLanguage("en");
        registerDeviceTools(ShellRegistry::instance());
        if (!Fixture::setUp())
            return false;
        window = new MainWindow;
        if (!window->isInitialised())
            return false;
        return !sharedDevice || startDevice();
    }

    bool startDevice()
    {
        bus = new BusFixture::Bus;
        if (!bus->start())
            return false;
        DeviceSettings::setDefinitionFolder(bus->folder.devices);
        return true;
    }

    // Lets go of the port before the device behind it goes: a device that goes under an
    // open port is an adapter pulled out.
    bool stopDevice()
    {
        Config::setSerialPort(QString());
        const bool closed = QTest::qWaitFor([] { return !serialWorker()->parameters()->isOpen(); }, 20000);
        delete bus;
        bus = nullptr;
        return closed;
    }

    // init
    void beginTest()
    {
        answerer = new ModalAnswerer;
        if (bus)
            bus->restore();
    }

    // cleanup: the windows closed, the worker done with what they asked of it, the device
    // as it started.
    void endTest()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<WidgetTavoBusConfig*>(w) || qobject_cast<WidgetTavoBusParams*>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workerBarrier();
        if (bus)
            bus->restore();
        delete answerer;
        answerer = nullptr;
        Config::getInstance()->checkDev = false;
    }

    WidgetTavoBusConfig* openConfig()
    {
        window->activateDevice(bus->device, 0);
        auto* config = BusFixture::topLevel<WidgetTavoBusConfig>();
        if (!config || !config->isVisible() || !config->rootObject())
            return nullptr;
        return config;
    }

    // An item of the open configuration window's page.
    QObject* item(int index, int page = 1) const
    {
        return BusFixture::pageItem(BusFixture::topLevel<WidgetTavoBusConfig>(), index, page);
    }

    // What a test says when a device window it waits on has gone: the program closes one
    // on a device error, after a box that says which.
    QString closedNote() const
    {
        QStringList said;
        for (const ModalRecord& r : boxes())
            said << r.title + QStringLiteral(": ") + r.text;
        return QStringLiteral("the device window closed under the test; boxes: %1")
            .arg(said.isEmpty() ? QStringLiteral("none") : said.join(QStringLiteral("; ")));
    }

    int reads() const { return bus->sim.requests('W'); }

    // The boxes and file dialogs seen; the device windows are modal too and left out.
    QList<ModalRecord> boxes() const
    {
        QList<ModalRecord> list;
        for (const ModalRecord& r : answerer->records) {
            if (r.kind != QLatin1String("dialog"))
                list << r;
        }
        return list;
    }

    QStringList boxTitles() const
    {
        QStringList titles;
        for (const ModalRecord& r : boxes())
            titles << r.title;
        return titles;
    }

    // Returns once the worker has run everything queued to it so far.
    static void workerBarrier()
    {
        QMetaObject::invokeMethod(serialWorker(), [] {}, Qt::BlockingQueuedConnection);
    }

    // The worker goes on for `frames` more ticks after everything queued to it so far, and
    // the device has heard all it wrote: what those calls were to send has been sent.
    bool letWorkerRun(int frames = 20)
    {
        workerBarrier();
        const int before = bus->sim.channelFrames();
        return QTest::qWaitFor([&] { return bus->sim.channelFrames() >= before + frames; }, 20000)
               && bus->sim.waitUntilHeardAll(10000);
    }

    // No window holds the device any more: once the reads under way have ended, the worker
    // goes on for long enough to have refreshed a page's item several times (50 ticks of at
    // least 20 ms; the tuner's page refreshes an item every 200 ms) and reads nothing.
    bool deviceLetGo()
    {
        if (!letWorkerRun())
            return false;
        const int after = reads();
        return letWorkerRun(50) && reads() == after;
    }
};

// A device window held by a QPointer may go whenever the event loop runs: the program
// closes it on a device error. These end the test with a failure that says so (and what
// the boxes said) instead of reading through the dead window; `fixture` is the test's
// BusWindows.

// Before a use of the window after the event loop ran.
#define VERIFY_WINDOW_OPEN(fixture, window) QVERIFY2((window), qPrintable((fixture).closedNote()))

// QTRY_VERIFY_WITH_TIMEOUT and QTRY_COMPARE_WITH_TIMEOUT on what the window shows: the wait
// ends at once when the window goes.
#define TRY_WINDOW_VERIFY(fixture, window, expr, timeout)                                         \
    do {                                                                                          \
        QTRY_IMPL(!(window) || (expr), (timeout));                                                \
        VERIFY_WINDOW_OPEN(fixture, window);                                                      \
        QVERIFY(expr);                                                                            \
    } while (false)

#define TRY_WINDOW_COMPARE(fixture, window, expr, expected, timeout)                              \
    do {                                                                                          \
        QTRY_IMPL(!(window) || ((expr) == (expected)), (timeout));                                \
        VERIFY_WINDOW_OPEN(fixture, window);                                                      \
        QCOMPARE((expr), expected);                                                               \
    } while (false)

#endif // BUSWINDOWFIXTURE_H
