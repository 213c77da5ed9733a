// Shared parts of the fuzz targets that drive windows: the offscreen application they
// run in, the telemetry a window shows, and the bytes dropped onto a window. A target
// includes this header once: it also holds the leak suppressions of the process.

#ifndef WINDOWFUZZ_H
#define WINDOWFUZZ_H

#include <QApplication>
#include <QByteArray>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QWidget>

#include "telemetrydata.h"
#include "widgetmanager.h"

// The font library keeps caches of its own until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace windowfuzz {

inline void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The quiet offscreen application of the process; `name` is its program name.
inline QApplication* startApplication(const char* name)
{
    qInstallMessageHandler(dropMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    return new QApplication(argc, argv);
}

// The application, a telemetry store and the window manager that follows it.
struct TelemetryWorkspace
{
    explicit TelemetryWorkspace(const char* name)
        : app(startApplication(name)), data(new TelemetryData), manager(new WidgetManager(data))
    {
    }
    void show(const TelemetryDataPackage& package)
    {
        data->setDataPackage(package);
        QObject::connect(data, &TelemetryData::sensorsChanged, manager, &WidgetManager::sensorsChanged);
    }

    // Sizes the window and makes it the manager's active one.
    template <class Window>
    void adopt(Window* window)
    {
        window->resize(320, 200);
        window->connectManager(manager);
        manager->addWidget(window);
        manager->setActive(window);
    }

    QApplication* app;
    TelemetryData* data;
    WidgetManager* manager;
};

// Drags the bytes as data of that format onto the window and drops them there.
inline void dropOnto(QWidget* window, const QString& format, const QByteArray& bytes)
{
    QMimeData mime;
    mime.setData(format, bytes);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace windowfuzz

#endif // WINDOWFUZZ_H
