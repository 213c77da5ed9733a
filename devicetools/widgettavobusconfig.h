#ifndef WIDGETTAVOBUSCONFIG_H
#define WIDGETTAVOBUSCONFIG_H

#include "device.h"
#include "devicesettings.h"
#include "serialworkerrelay.h"
#include "shellregistry.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVector>
#include <QWidget>

class QQuickWidget;
class SerialPortWrapper;

// The window through which the user configures one bus device page by page. The pages
// come from the device's definition files; a QML view ("MainWindow" in its context) shows
// them and calls back to navigate, write parameters and run commands. The device is
// reached only through the serial worker's queued slots, its timed execCommand and its
// signals.
//
// Built in two steps: construct, then open(). A window whose definition does not load is
// never shown; the caller deletes it.
class WidgetTavoBusConfig : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kVisibilityMs = 20;
    static constexpr int kRetryMs = 100;
    static constexpr int kMaxRetries = 10;

    WidgetTavoBusConfig(const Device& device, SerialPortWrapper* worker, QWidget* parent = nullptr);
    ~WidgetTavoBusConfig() override;

    // Loads the QML view from `source` and builds page 1. False when the device's
    // definition does not load (after the error box): the window must not be shown.
    bool open(const QUrl& source = QUrl(QStringLiteral("qrc:///Qml/Qml/TavoRoot.qml")));

    // The registry's opener: a shown-ready window, or none when it could not be opened
    // (after a box over `parent`; so too without OpenGL drawing, before anything is made).
    static ShellRegistry::BusWindow create(const Device& device, SerialPortWrapper* worker, QWidget* parent);

    QObject* rootObject() const { return m_root; }
    const DeviceSettings& definitions() const { return m_settings; }
    // Page ids on the stack, bottom first.
    QVector<int> pageStack() const;
    bool commandPending() const { return m_pending.itemType == ItemCommand; }
    // A command the worker did not take yet waits for its next attempt.
    bool commandRetrying() const { return m_retryTimer.isActive(); }

    Q_INVOKABLE bool isComponentVisible(int index);
    Q_INVOKABLE int parseExpr(QString expr);
    Q_INVOKABLE QString parseExprLabel(QString label);
    Q_INVOKABLE QString parseDate(uint16_t fatDate);

signals:
    void paramsReceived(QVariantList list);

public slots:
    void goToPage(int pageId, QString file, int wizardMode, int meaning);
    void goBackPage();
    void executeCommand(int commandId, int value, int meaning, int page, int wizard, int retries);
    void executeCommand(int commandId, int value, int meaning, int page, int wizard);
    void writeParam(int paramId, int value);
    // A float edit: float parameters get the float itself, never its integer bits.
    void writeFloatParam(int paramId, double value);
    void writeBit(int paramId, int bitNo, bool val);
    void checkLoaded(DevParamVector params);
    void importData();
    void exportData();
    void setStatusMessage(QString msg);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void serialPercentage(int percent);
    void TavoBusError(QString error);
    void TavoBusCommandConfirmed(int addr);

private:
    struct PageDef
    {
        uint8_t pageId = 0;
        char file[8] = {};
    };
    struct RetryCall
    {
        int commandId = 0, value = 0, meaning = 0, page = 0, wizard = 0, retries = 0;
    };

    // Loads and shows the top page; false when its definition did not load.
    bool buildPage();
    void sendPage(int pageId);
    void activateDefinitions();
    void resetDefinitions();
    // Releases the device on the serial worker once.
    void release();
    void sendWrite(const DevParamMap& param);
    void refreshVisibility();
    void pollVisibility();
    void failed();
    // The view could not draw (no OpenGL context): the window closes with a box.
    void drawingFailed(const QString& message);
    static QString noDrawingText();

    Device m_device;
    QPointer<SerialPortWrapper> m_worker;
    DeviceSettings m_settings;
    QVector<PageDef> m_pages;
    int m_returnPage = 0;
    bool m_firstBuild = true;
    bool m_writePending = false;
    bool m_opening = false;
    bool m_closing = false;
    GuiParam m_pending;
    QTimer* m_visibilityTimer = nullptr; // "visibilityPoll"
    QVector<bool> m_lastVisibility;
    QTimer m_retryTimer;
    RetryCall m_retry;
    QQuickWidget* m_view = nullptr;
    QPointer<QObject> m_root;
    // A port failure closes this window with its own box, the one box of the failure.
    SerialWorkerRelay::PortErrorClaim m_portErrors;
};

#endif // WIDGETTAVOBUSCONFIG_H
