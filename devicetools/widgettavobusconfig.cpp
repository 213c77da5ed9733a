/*
 * Shows a bus device's configuration pages in a QML view and carries the edits and commands made
 * there to the serial worker. create checks for OpenGL, builds the window and opens it; open wires
 * the worker's relay, loads the view and builds page 1. Each page change updates the page stack,
 * loads that page's definitions into m_settings, sends the page's items to the QML root and hands
 * the definitions to the worker, whose value reports arrive in checkLoaded. Edits are stored into
 * m_settings, marked pending and queued to the worker as writes. Commands may need confirming, are
 * retried on a timer and move to a page once the device confirms them.
 */
#include "widgettavobusconfig.h"

#include "devicedialogframe.h"
#include "devicetoolslog.h"
#include "opengldrawing.h"
#include "queuedcall.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"
#include "tavobuspageitems.h"
#include "tavobusvalues.h"
#include "tavobuswindowcommon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMetaType>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVBoxLayout>

// Builds only the view and the timers; nothing talks to the device until open.
WidgetTavoBusConfig::WidgetTavoBusConfig(const Device& device, SerialPortWrapper* worker, QWidget* parent)
    : QWidget(parent), m_device(device), m_worker(worker)
{
    DeviceDialogFrame::setDeviceWindowFlags(this);
    // The desktop look of the classic controls draws through the widget style, which the
    // program's style sheets break; their own look needs no widgets.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_1_STYLE"))
        qputenv("QT_QUICK_CONTROLS_1_STYLE", "Base");
    // Queued calls to the worker and the relay's signals carry these types, which Qt must know by
    // name to pass them through a queued call.
    qRegisterMetaType<uint16_t>("uint16_t");
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");

    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("TAVO Bus Device Properties"));
    resize(640, 480);

    m_view = new QQuickWidget(this);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_view->setMinimumSize(345, 320);
    // QML reaches this window's slots and properties as MainWindow.
    m_view->rootContext()->setContextProperty(QStringLiteral("MainWindow"), this);
    m_view->rootContext()->setContextProperty(
        QStringLiteral("AppPath"), QUrl::fromLocalFile(QCoreApplication::applicationDirPath()).toString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_view);

    m_visibilityTimer = new QTimer(this);
    m_visibilityTimer->setObjectName(QStringLiteral("visibilityPoll"));
    m_visibilityTimer->setInterval(kVisibilityMs);
    connect(m_visibilityTimer, &QTimer::timeout, this, &WidgetTavoBusConfig::pollVisibility);
    // The timer fires once per failed attempt; executeCommand starts it again when the next
    // attempt also fails.
    m_retryTimer.setSingleShot(true);
    // Never early: the attempts are at least this far apart.
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    m_retryTimer.setInterval(kRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        // Copied first, because executeCommand overwrites m_retry when it schedules the next
        // attempt.
        const RetryCall call = m_retry;
        executeCommand(call.commandId, call.value, call.meaning, call.page, call.wizard, call.retries);
    });
}

WidgetTavoBusConfig::~WidgetTavoBusConfig()
{
    // release also runs from closeEvent and failed; with no device loaded it only stops the timers
    // and releases the port errors.
    release();
}

bool WidgetTavoBusConfig::open(const QUrl& source)
{
    // Values and errors must reach the window from the first activation on.
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(m_worker)) {
        connect(relay, &SerialWorkerRelay::percentageChanged, this, &WidgetTavoBusConfig::serialPercentage);
        connect(relay, &SerialWorkerRelay::TavoBusValuesLoaded, this, &WidgetTavoBusConfig::checkLoaded);
        connect(relay, &SerialWorkerRelay::TavoBusError, this, &WidgetTavoBusConfig::TavoBusError);
        connect(relay, &SerialWorkerRelay::TavoBusCommandConfirmed, this,
                &WidgetTavoBusConfig::TavoBusCommandConfirmed);
    }
    // Released again in release.
    m_portErrors.claim(m_worker);
    // Unheard, a view that gets no drawing context ends the whole program. The view reports
    // it while it draws, so the box waits until the drawing is over.
    connect(m_view, &QQuickWidget::sceneGraphError, this,
            [this](QQuickWindow::SceneGraphError, const QString& message) { drawingFailed(message); },
            Qt::QueuedConnection);

    m_view->setSource(source);
    // When the view fails to load, m_root stays null and every call into QML is skipped.
    if (m_view->status() == QQuickWidget::Ready) {
        m_root = m_view->rootObject();
    } else {
        for (const QQmlError& error : m_view->errors())
            qCWarning(lcDeviceTools).noquote() << "QML:" << error.toString();
    }
    m_visibilityTimer->start();

    // While opening, errors show over the parent and buildPage does not close the window: create
    // deletes the window when open returns false.
    m_opening = true;
    goToPage(1, QString(), 0, 0);
    m_opening = false;
    // True only when page 1 was built and its definitions named a device.
    return !m_pages.isEmpty() && m_settings.deviceId != 0;
}

ShellRegistry::BusWindow WidgetTavoBusConfig::create(const Device& device, SerialPortWrapper* worker,
                                                     QWidget* parent)
{
    ShellRegistry::BusWindow opened;
    // Its view draws through OpenGL: without it the window would open black. Nothing of
    // the device is claimed yet.
    if (!OpenGLDrawing::available()) {
        // The box goes over the parent, as no window exists yet.
        DeviceDialogFrame::execWatched(QMessageBox::Critical, tr("Error"), noDrawingText(), QMessageBox::Ok, parent);
        return opened;
    }
    auto* window = new WidgetTavoBusConfig(device, worker, parent);
    if (!window->open()) {
        delete window;
        return opened;
    }
    opened.window = window;
    QPointer<WidgetTavoBusConfig> guard(window);
    // The callback holds only a QPointer, so it does nothing after the window deletes itself on
    // close.
    opened.showStatus = [guard](const QString& text) {
        if (guard)
            guard->setStatusMessage(text);
    };
    return opened;
}

QVector<int> WidgetTavoBusConfig::pageStack() const
{
    // The bottom page comes first.
    QVector<int> ids;
    for (const PageDef& page : m_pages)
        ids << page.pageId;
    return ids;
}

void WidgetTavoBusConfig::goToPage(int pageId, QString file, int wizardMode, int meaning)
{
    // Entering a wizard remembers the page it started from. Leaving it with mode 0 drops every
    // page above that one, keeping at least one page. A negative mode leaves both as they are.
    if (wizardMode > 0 && !m_pages.isEmpty()) {
        m_returnPage = m_pages.last().pageId;
    } else if (wizardMode == 0 && m_returnPage != 0) {
        while (m_pages.size() > 1 && m_pages.last().pageId != m_returnPage)
            m_pages.removeLast();
        m_returnPage = 0;
    }

    if (meaning == MeaningReset)
        resetDefinitions();

    const int n = m_pages.size();
    // A target equal to the page below the top, or 255, means back. Example: stack [1, 4] with
    // target 1 becomes [1], target 7 gives [1, 4, 7], and target 4 changes nothing.
    if (n > 1 && (pageId == m_pages[n - 2].pageId || pageId == 255)) {
        m_pages.removeLast();
    } else if (pageId > 0) {
        if (n == 0 || m_pages.last().pageId != pageId) {
            PageDef page;
            page.pageId = uint8_t(pageId);
            // A page without its own file uses the file of the page it was opened from; a given
            // name is cut to kMaxPageFileName bytes.
            if (!file.isEmpty()) {
                const QByteArray name = file.toLocal8Bit().left(DeviceSettings::kMaxPageFileName);
                memcpy(page.file, name.constData(), size_t(name.size()));
            } else if (n > 0) {
                memcpy(page.file, m_pages.last().file, sizeof(page.file));
            }
            m_pages.append(page);
        }
    }
    // The page is always rebuilt, even when the stack did not change, so a reset or a page of 0
    // reloads the top page.
    buildPage();
}

void WidgetTavoBusConfig::goBackPage()
{
    if (m_pages.size() <= 1)
        return;
    m_pages.removeLast();
    // Backing out to the page a wizard started from ends the wizard and drops its definitions.
    if (m_pages.last().pageId == m_returnPage) {
        resetDefinitions();
        m_returnPage = 0;
    }
    buildPage();
}

bool WidgetTavoBusConfig::buildPage()
{
    if (m_pages.isEmpty())
        return false;
    const PageDef top = m_pages.last();
    // The page's file is passed only when one was set; m_firstBuild is true only for the first
    // build of this window.
    const int result = m_settings.loadAllSettings(&m_device, top.pageId, top.file[0] ? top.file : nullptr,
                                                  m_firstBuild);
    if (result != 0) {
        qCWarning(lcDeviceTools) << "Definition of" << m_device.name << "page" << top.pageId << "failed:" << result;
        // Failed definitions are dropped so nothing half-loaded is kept.
        m_settings.reset();
        QMessageBox::critical(m_opening ? parentWidget() : this, tr("Error"),
                              tr("Error loading device configuration file: %1").arg(QString::fromLatin1(m_device.name)));
        if (!m_opening)
            failed();
        return false;
    }

    setWindowTitle(tr("%1 :: TAVO Bus").arg(QString::fromLatin1(m_device.name)));
    sendPage(top.pageId);

    if (m_firstBuild) {
        m_firstBuild = false;
        // The notice comes only after the first successful build, because the required version
        // comes from the definitions.
        TavoBusWindowCommon::noticeOldFirmware(m_opening ? parentWidget() : this, m_device, m_settings);
    }
    // Runs on every build, so the worker gets the definitions of the page now shown.
    activateDefinitions();
    return true;
}

void WidgetTavoBusConfig::sendPage(int pageId)
{
    if (!m_root)
        return;
    QVariant created;
    // QML
    QMetaObject::invokeMethod(m_root, "addPage", Q_RETURN_ARG(QVariant, created),
                              Q_ARG(QVariant, QString::fromUtf8(m_settings.name.c_str())), Q_ARG(QVariant, pageId));
    // When addPage returns false, no items are sent.
    if (!created.toBool())
        return;
    // Items go in definition order; rootFunction picks the QML function that receives each item's
    // properties.
    for (uint32_t i = 0; i < m_settings.guiParams.count(); ++i) {
        GuiParam& item = m_settings.guiParams[i];
        const QByteArray function = TavoBusPageItems::rootFunction(item);
        QVariant answer;
        // QML
        QMetaObject::invokeMethod(m_root, function.constData(), Q_RETURN_ARG(QVariant, answer),
                                  Q_ARG(QVariant, QVariant(TavoBusPageItems::properties(m_settings, item))));
    }
}

void WidgetTavoBusConfig::activateDefinitions()
{
    queueCall(m_worker.data(), &SerialPortWrapper::setActiveDevice, m_settings);
}

void WidgetTavoBusConfig::resetDefinitions()
{
    // The worker is given the cleared settings as well.
    m_settings.reset();
    queueCall(m_worker.data(), &SerialPortWrapper::setActiveDevice, m_settings);
}

void WidgetTavoBusConfig::release()
{
    m_visibilityTimer->stop();
    m_retryTimer.stop();
    m_portErrors.release();
    // Definitions are reset only when a device was loaded.
    if (m_settings.deviceId == 0)
        return;
    resetDefinitions();
    qCDebug(lcDeviceTools) << "Close";
}

void WidgetTavoBusConfig::failed()
{
    // Set first, so errors during closing stay quiet and no command runs.
    m_closing = true;
    release();
    close();
}

void WidgetTavoBusConfig::drawingFailed(const QString& message)
{
    // The view reports every attempt to draw; one box.
    if (m_closing)
        return;
    m_closing = true;
    qCWarning(lcDeviceTools).noquote() << "The view cannot draw:" << message;
    // The box runs an event loop in which the window can be deleted.
    QPointer<WidgetTavoBusConfig> self(this);
    // This window draws nothing: the box goes over the window that opened it.
    DeviceDialogFrame::execWatched(QMessageBox::Critical, tr("Error"), noDrawingText(), QMessageBox::Ok,
                                   parentWidget() ? parentWidget() : this);
    if (self)
        failed();
}

QString WidgetTavoBusConfig::noDrawingText()
{
    return tr("The device window cannot be shown: the system gives it no OpenGL drawing.");
}

void WidgetTavoBusConfig::closeEvent(QCloseEvent* event)
{
    // Any close, whether by the user or through failed, stops the timers and drops the
    // definitions.
    m_closing = true;
    release();
    event->accept();
}

void WidgetTavoBusConfig::refreshVisibility()
{
    if (!m_root)
        return;
    // QML
    QMetaObject::invokeMethod(m_root, "updateVisibility");
}

void WidgetTavoBusConfig::pollVisibility()
{
    if (!m_root)
        return;
    // The view re-applies visibility only when a rule gives another answer: asking it for
    // every item 50 times a second would keep an idle page busy.
    QVector<bool> visible(int(m_settings.guiParams.count()));
    for (int i = 0; i < visible.size(); ++i)
        visible[i] = m_settings.isGuiItemVisible(&m_settings.guiParams[uint32_t(i)]);
    // When nothing changed since the last poll, the view is left alone.
    if (visible == m_lastVisibility)
        return;
    m_lastVisibility = visible;
    refreshVisibility();
}

bool WidgetTavoBusConfig::isComponentVisible(int index)
{
    // An index out of range reads as hidden.
    if (index < 0 || uint32_t(index) >= m_settings.guiParams.count())
        return false;
    return m_settings.isGuiItemVisible(&m_settings.guiParams[uint32_t(index)]);
}

int WidgetTavoBusConfig::parseExpr(QString expr)
{
    return TavoBusValues::evaluate(m_settings, expr.toUtf8());
}

QString WidgetTavoBusConfig::parseExprLabel(QString label)
{
    // Decimals in labels use the system locale's point.
    return TavoBusValues::expandLabel(m_settings, label, QLocale::system().decimalPoint());
}

QString WidgetTavoBusConfig::parseDate(uint16_t fatDate)
{
    return TavoBusValues::fatDate(fatDate);
}

void WidgetTavoBusConfig::checkLoaded(DevParamVector params)
{
    // Stored first, so expressions and visibility rules see the new values. The view then gets the
    // id, the integer value and, for float parameters, the float.
    for (const DevParamMap& received : params)
        TavoBusWindowCommon::storeReceived(m_settings, received);
    if (!m_root)
        return;
    QVariantList list;
    for (const DevParamMap& received : params) {
        QVariantMap map{{QStringLiteral("id"), int(received.paramId)},
                        {QStringLiteral("value"), TavoBusValues::intValue(received)}};
        if (received.isFloat())
            map.insert(QStringLiteral("floatValue"), double(TavoBusValues::floatValue(received)));
        list << map;
    }
    // An empty report emits nothing.
    if (!list.isEmpty())
        emit paramsReceived(list);
}

void WidgetTavoBusConfig::sendWrite(const DevParamMap& param)
{
    // Holds the progress display until the write reaches 100 percent.
    m_writePending = true;
    DevParamMap copy = param;
    // The value is now the one the device is to hold.
    copy.flags |= ParamWritePending | ParamValid;
    queueCall(m_worker.data(), &SerialPortWrapper::TavoBusDeviceWrite, DevParamVector{copy});
}

void WidgetTavoBusConfig::writeParam(int paramId, int value)
{
    // Ids outside 1 to 0xFFFF, and unknown ids, are ignored, but the visibility still refreshes.
    DevParamMap* param = paramId > 0 && paramId <= 0xFFFF ? m_settings.getParamById(uint16_t(paramId)) : nullptr;
    if (param) {
        // The value is stored into the settings first, so the view's rules see it before the
        // device reports it back.
        if (TavoBusValues::storeInteger(*param, value)) {
            param->flags |= ParamWritePending;
            sendWrite(*param);
        } else {
            qCWarning(lcDeviceTools) << "Value" << value << "does not fit parameter" << paramId;
        }
    }
    // Refreshed after every edit, including a refused one.
    refreshVisibility();
}

void WidgetTavoBusConfig::writeFloatParam(int paramId, double value)
{
    DevParamMap* param = paramId > 0 && paramId <= 0xFFFF ? m_settings.getParamById(uint16_t(paramId)) : nullptr;
    if (param) {
        // A float for an integer parameter is rounded; NaN, infinity or a result outside the width
        // is refused.
        if (TavoBusValues::storeFloat(*param, value)) {
            param->flags |= ParamWritePending;
            sendWrite(*param);
        } else {
            qCWarning(lcDeviceTools) << "Value" << value << "does not fit parameter" << paramId;
        }
    }
    refreshVisibility();
}

void WidgetTavoBusConfig::writeBit(int paramId, int bitNo, bool val)
{
    DevParamMap* param = paramId > 0 && paramId <= 0xFFFF ? m_settings.getParamById(uint16_t(paramId)) : nullptr;
    if (param) {
        // The value as the views read it, sign-extended for 1 and 2 bytes: a 1-byte 0x80 reads
        // 0xFFFFFF80.
        const uint32_t current = uint32_t(TavoBusValues::intValue(*param));
        // Bit numbers wrap at 32: bit 33 is bit 1.
        const int bit = bitNo % 32;
        // A negative bit number writes 0 or 1 as the whole value.
        qint64 value = val ? 1 : 0;
        if (bitNo >= 0) {
            const uint32_t mask = 1u << bit;
            // Example for a 1-byte 0xFFFFFF80 with bit 0 set: bits become 0xFFFFFF81, masked to
            // 0x81, and 129 is stored. Setting bit 9 instead adds 2^32, which fitsWidth refuses.
            const uint32_t bits = val ? (current | mask) : (current & ~mask);
            // Within a narrow parameter the bits read unsigned; a bit beyond its width is
            // refused below rather than cut off.
            if (param->size >= 4)
                value = int32_t(bits);
            else if (bit >= 8 * param->size)
                value = qint64(bits) + (qint64(1) << 32);
            else
                value = bits & ((1u << (8 * param->size)) - 1u);
        }
        if (TavoBusValues::storeInteger(*param, value)) {
            param->flags |= ParamWritePending;
            sendWrite(*param);
        } else {
            qCWarning(lcDeviceTools) << "Bit" << bitNo << "does not fit parameter" << paramId;
        }
    }
    refreshVisibility();
}

void WidgetTavoBusConfig::executeCommand(int commandId, int value, int meaning, int page, int wizard)
{
    // Clicks start at attempt 0, so a command that needs confirming is asked about.
    executeCommand(commandId, value, meaning, page, wizard, 0);
}

void WidgetTavoBusConfig::executeCommand(int commandId, int value, int meaning, int page, int wizard, int retries)
{
    // A new click replaces a command that is still being retried.
    m_retryTimer.stop();
    if (m_closing || commandId < 0 || commandId > 0xFFFF)
        return;
    DevCommand* command = m_settings.getCommandById(uint16_t(commandId));
    if (!command)
        return;
    // Confirmation is asked only on the first attempt; retries run without asking again.
    if ((command->flags & CommandConfirm) && retries == 0) {
        const QString name = QString::fromUtf8(command->text.c_str());
        QPointer<WidgetTavoBusConfig> self(this);
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                                    tr("<b>Execude command?</b><p>- %1</p>").arg(name),
                                                    QMessageBox::Yes | QMessageBox::No, this);
        const int answer = box->exec();
        delete box.data();
        // The window may have closed (a device error) while the box was open.
        if (!self || m_closing || answer != QMessageBox::Yes)
            return;
        // The command is looked up again, because the definitions can change while the box is
        // open.
        command = m_settings.getCommandById(uint16_t(commandId));
        if (!command)
            return;
    }

    // 0 means the command went out; the page change waits for the device's confirmation in
    // TavoBusCommandConfirmed.
    const int result = SerialPortWrapper::execCommand(m_worker.data(), command->addr, value, command->size);
    if (result == 0) {
        // Only one command waits for confirmation at a time; a newer one replaces it.
        m_pending = GuiParam();
        m_pending.itemType = ItemCommand;
        m_pending.command.commandId = uint16_t(commandId);
        m_pending.command.value = value;
        m_pending.command.page = uint8_t(page);
        m_pending.command.wizard = uint8_t(wizard);
        m_pending.meaning = uint32_t(meaning);
        return;
    }
    // Each failure is retried after kRetryMs until kMaxRetries retries have failed as well, and
    // then the error box shows.
    if (retries + 1 > kMaxRetries) {
        m_pending = GuiParam();
        QMessageBox::critical(this, tr("Device error"), tr("Error executing command"));
        return;
    }
    qCDebug(lcDeviceTools) << "Retries " << retries + 1;
    m_retry = RetryCall{commandId, value, meaning, page, wizard, retries + 1};
    m_retryTimer.start();
}

void WidgetTavoBusConfig::TavoBusCommandConfirmed(int addr)
{
    if (m_pending.itemType != ItemCommand)
        return;
    const DevCommand* command = m_settings.getCommandById(m_pending.command.commandId);
    // A confirmation for any other address is ignored.
    if (!command || command->addr != addr)
        return;
    // Cleared before goToPage, so a repeated confirmation does nothing.
    const GuiParam pending = m_pending;
    m_pending = GuiParam();
    // The wizard byte is read signed: -1 was stored as 255 and turns back into -1.
    goToPage(pending.command.page, QString(), int(int8_t(pending.command.wizard)), int(pending.meaning));
}

void WidgetTavoBusConfig::TavoBusError(QString error)
{
    // Retrying stops on the first error; closeOnError shows only that error.
    if (!m_closing)
        m_retryTimer.stop();
    TavoBusWindowCommon::closeOnError(this, m_closing, error, m_worker.data());
}

void WidgetTavoBusConfig::serialPercentage(int percent)
{
    if (!m_root)
        return;
    // While a write is pending, partial percentages are dropped: 40 is ignored, while 100 shows
    // and ends the wait.
    if (m_writePending && percent != 100)
        return;
    m_writePending = false;
    m_root->setProperty("percentLoaded", percent);
}

void WidgetTavoBusConfig::setStatusMessage(QString msg)
{
    if (m_root)
        m_root->setProperty("statusMsg", msg);
}

void WidgetTavoBusConfig::exportData()
{
    TavoBusWindowCommon::exportSettings(this, m_settings);
}

void WidgetTavoBusConfig::importData()
{
    if (!TavoBusWindowCommon::importSettings(this, m_settings))
        return;
    // Only writable values that the import marked pending are taken.
    const DevParamVector written = TavoBusWindowCommon::pendingWrites(m_settings);
    if (written.isEmpty())
        return;
    // The imported values are now the ones the device is to hold.
    checkLoaded(written);
    // The view is updated before the worker writes, so it shows the imported values at once.
    queueCall(m_worker.data(), &SerialPortWrapper::TavoBusDeviceWrite, written);
}
