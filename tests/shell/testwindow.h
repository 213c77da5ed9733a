/*
 * Gives the tests a KadrelWidget whose behaviour is fully visible. load and save move Value and
 * Text through the Json API, and connectManager subscribes to three WidgetManager signals.
 * Everything received lands in public fields that a test reads directly. AlphaWindow and
 * BetaWindow add nothing; Q_OBJECT gives each its own meta-object, so tests get two distinct
 * window kinds with the same behaviour.
 */
#ifndef TESTWINDOW_H
#define TESTWINDOW_H

// A window kind that exists only in the tests: it keeps an integer "Value" and a text
// "Text" (bound to the data shown, so left out of exported layouts) and records what
// reaches it over the window bus.

#include <QString>
#include <QVector>
#include <QWidget>

#include "kadrelwidget.h"
#include "telemetrysensor.h"
#include "widgetmanager.h"

class TestWindow : public KadrelWidget<QWidget>
{
    Q_OBJECT

public:
    explicit TestWindow(QWidget* parent = nullptr)
        : KadrelWidget<QWidget>(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    ErrorCode load(Vector<JsonKeyValue*>* members) override
    {
        // Counts every call, even one whose members hold neither key; an absent key keeps the
        // previous value or text.
        ++loads;
        if (const int32_t* v = Json::findInt("Value", members))
            value = *v;
        if (const String* t = Json::findString("Text", members))
            text = QString::fromUtf8(t->c_str(), int(t->length()));
        return ERR_OK;
    }

    ErrorCode save(Json* writer, bool isExport) override
    {
        writer->openObjectVar("Value");
        writer->addInt(value);
        writer->closeObjectVar();
        // Value is always written, Text only in non-export saves and only when non-empty.
        if (!isExport && !text.isEmpty()) {
            writer->openObjectVar("Text");
            writer->addString(text.toUtf8().constData());
            writer->closeObjectVar();
        }
        return ERR_OK;
    }

    void connectManager(WidgetManager* bus) override
    {
        ++connects;
        manager = bus;
        connect(bus, &WidgetManager::updateSensorsRequest, this,
                [this](const QVector<TelemetrySensor>* s) {
                    // Keeps the bus's pointer, not a copy of the vector.
                    sensors = s;
                    ++sensorUpdates;
                });
        connect(bus, &WidgetManager::addSensorRequest, this, [this](const TelemetryVar* var) {
            // Only the window the manager reports as active records the variable, so with several
            // windows open only one changes added.
            if (manager->getActiveWidget() == this)
                added = var;
        });
        connect(bus, &WidgetManager::mouseOverTimestampRequest, this,
                [this](long timestamp, bool override) {
                    cursor = timestamp;
                    cursorOverride = override;
                });
        // Emitting cursorMoved lets a test act as a window that reports a hovered timestamp to the
        // bus.
        connect(this, &TestWindow::cursorMoved, bus, &WidgetManager::mouseOverTimestampMoved);
    }

    int value = 0;
    QString text;
    int loads = 0;
    int connects = 0;
    WidgetManager* manager = nullptr;
    const QVector<TelemetrySensor>* sensors = nullptr;
    int sensorUpdates = 0;
    const TelemetryVar* added = nullptr;
    // -1 until the first mouseOverTimestampRequest arrives.
    long cursor = -1;
    bool cursorOverride = false;

signals:
    void cursorMoved(long timestamp, bool override);
};

class AlphaWindow : public TestWindow
{
    Q_OBJECT
public:
    using TestWindow::TestWindow;
};

class BetaWindow : public TestWindow
{
    Q_OBJECT
public:
    using TestWindow::TestWindow;
};

#endif // TESTWINDOW_H
