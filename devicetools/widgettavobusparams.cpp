/*
 * Shows every parameter of one bus device in a table that the serial worker keeps filled, and
 * sends the user's edits back to the device. The constructor builds the widgets with import and
 * export disabled. open() connects the worker relay's signals, loads the device definition, fills
 * the model and queues the definition to the worker as its active device. release() queues the
 * reset settings unless no device is set, and runs from closeEvent and from the destructor. Values
 * reported by the worker reach both the model and m_settings, and each edit is marked pending in
 * m_settings before a copy is queued for writing.
 */
#include "widgettavobusparams.h"

#include "config.h"
#include "devicedialogframe.h"
#include "devicetoolslog.h"
#include "queuedcall.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"
#include "tavobustablemodel.h"
#include "tavobusvalues.h"
#include "tavobuswindowcommon.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

WidgetTavoBusParams::WidgetTavoBusParams(const Device& device, SerialPortWrapper* worker, QWidget* parent)
    : QWidget(parent), m_device(device), m_worker(worker)
{
    DeviceDialogFrame::setDeviceWindowFlags(this);
    // Registered so that these types can travel through queued calls and signals between the
    // worker's thread and the GUI thread.
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");

    setWindowModality(Qt::ApplicationModal);
    // Closing deletes the window, so the destructor's release() always follows the one in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);

    m_model = new TavoBusTableModel(this);
    m_model->setTestMode(Config::getInstance()->checkDev);
    m_view = new QTableView(this);
    auto* layout = new QGridLayout(this);
    if (Config::getInstance()->checkDev)
        layout->addWidget(new QLabel(tr("RW values are editable in test mode."), this), 0, 0, 1, 3);
    layout->addWidget(m_view, 1, 0, 2, 3);
    layout->setRowStretch(1, 1);
    m_import = new QPushButton(QIcon(QStringLiteral(":/Icons/Program/Resources/import16x16.png")),
                               tr("Import settings from file..."), this);
    m_export = new QPushButton(QIcon(QStringLiteral(":/Icons/Program/Resources/export16x16.png")),
                               tr("Export settings to file..."), this);
    // Both buttons stay disabled until serialPercentage reports 100.
    m_import->setEnabled(false);
    m_export->setEnabled(false);
    layout->addWidget(m_import, 3, 0, Qt::AlignLeft);
    layout->addWidget(m_export, 3, 2, Qt::AlignRight);

    connect(m_import, &QPushButton::clicked, this, &WidgetTavoBusParams::importData);
    connect(m_export, &QPushButton::clicked, this, &WidgetTavoBusParams::exportData);
    connect(m_model, &TavoBusTableModel::paramChanged, this, &WidgetTavoBusParams::writeParam);
    connect(m_model, &TavoBusTableModel::floatParamChanged, this, &WidgetTavoBusParams::writeFloatParam);

    setWindowTitle(tr("TAVO Bus Device Properties"));
    resize(640, 480);
}

WidgetTavoBusParams::~WidgetTavoBusParams()
{
    release();
}

bool WidgetTavoBusParams::open()
{
    // Without a relay for the worker none of these signals is connected: the table then gets no
    // values, and errors never reach TavoBusError.
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(m_worker)) {
        // The model and checkLoaded receive the same vector, the model first because it is
        // connected first.
        connect(relay, &SerialWorkerRelay::TavoBusValuesLoaded, m_model, &TavoBusTableModel::TavoBusValuesLoaded);
        connect(relay, &SerialWorkerRelay::TavoBusValuesLoaded, this, &WidgetTavoBusParams::checkLoaded);
        connect(relay, &SerialWorkerRelay::TavoBusError, this, &WidgetTavoBusParams::TavoBusError);
        connect(relay, &SerialWorkerRelay::percentageChanged, this, &WidgetTavoBusParams::serialPercentage);
    }
    // The claim is given up again in release().
    m_portErrors.claim(m_worker);

    // A nonzero result is a failure; the settings are reset so that release() later finds no
    // device, and create() deletes the window.
    if (m_settings.loadDeviceSettings(&m_device) != 0) {
        m_settings.reset();
        QMessageBox::critical(parentWidget(), tr("Error"),
                              tr("Error loading device configuration file: %1").arg(QString::fromLatin1(m_device.name)));
        return false;
    }
    m_settings.setParamsRefreshable(kRefreshMs, true);
    setWindowTitle(tr("TAVO Bus Device Properties: %1").arg(QString::fromLatin1(m_device.name)));

    TavoBusWindowCommon::noticeOldFirmware(parentWidget(), m_device, m_settings);

    // The model is attached before setTavoBusData fills it, so resizeColumnsToContents below
    // measures the loaded rows.
    m_view->setModel(m_model);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setSectionsClickable(false);
    m_view->setShowGrid(true);
    m_view->setWordWrap(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_model->setTavoBusData(m_settings);
    m_view->resizeColumnsToContents();

    // The settings go to the worker's thread as a queued call; only after this do the relay's
    // value and percentage signals concern this device.
    queueCall(m_worker.data(), &SerialPortWrapper::setActiveDevice, m_settings);
    return true;
}

ShellRegistry::BusWindow WidgetTavoBusParams::create(const Device& device, SerialPortWrapper* worker,
                                                     QWidget* parent)
{
    // A BusWindow left without a window tells the registry that nothing was opened.
    ShellRegistry::BusWindow opened;
    auto* window = new WidgetTavoBusParams(device, worker, parent);
    if (!window->open()) {
        delete window;
        return opened;
    }
    opened.window = window;
    return opened;
}

void WidgetTavoBusParams::release()
{
    m_portErrors.release();
    // A deviceId of 0 is treated as no active device, and then nothing is queued to the worker.
    if (m_settings.deviceId == 0)
        return;
    m_settings.reset();
    queueCall(m_worker.data(), &SerialPortWrapper::setActiveDevice, m_settings);
    qCDebug(lcDeviceTools) << "Close";
}

void WidgetTavoBusParams::closeEvent(QCloseEvent* event)
{
    // Set first, so that an error arriving while the window closes is handled by closeOnError as a
    // closing window.
    m_closing = true;
    release();
    event->accept();
}

void WidgetTavoBusParams::TavoBusError(QString error)
{
    TavoBusWindowCommon::closeOnError(this, m_closing, error, m_worker.data());
}

void WidgetTavoBusParams::serialPercentage(int percent)
{
    // Any value below 100 disables the buttons again, for example while a new load is running.
    m_import->setEnabled(percent == 100);
    m_export->setEnabled(percent == 100);
}

void WidgetTavoBusParams::checkLoaded(DevParamVector params)
{
    for (const DevParamMap& received : params) {
        TavoBusWindowCommon::storeReceived(m_settings, received);
    }
}

void WidgetTavoBusParams::write(DevParamMap& param)
{
    // The stored parameter is only marked as write-pending; ParamValid is added to the queued copy
    // alone, so the flags kept in m_settings do not gain it.
    param.flags |= ParamWritePending;
    DevParamMap copy = param;
    copy.flags |= ParamValid;
    queueCall(m_worker.data(), &SerialPortWrapper::TavoBusDeviceWrite, DevParamVector{copy});
}

void WidgetTavoBusParams::writeParam(int paramId, int value)
{
    // Ids outside 1 to 0xFFFF are dropped before narrowing: 65536 would otherwise become 0. An
    // unknown id also yields null, and the edit is then ignored without a message.
    DevParamMap* param = paramId > 0 && paramId <= 0xFFFF ? m_settings.getParamById(uint16_t(paramId)) : nullptr;
    if (!param)
        return;
    // A value the parameter cannot hold is not written; the user gets a warning instead.
    if (!TavoBusValues::storeInteger(*param, value)) {
        QMessageBox::warning(this, tr("Error"), tr("The value %1 does not fit this parameter.").arg(value));
        return;
    }
    write(*param);
}

void WidgetTavoBusParams::writeFloatParam(int paramId, double value)
{
    DevParamMap* param = paramId > 0 && paramId <= 0xFFFF ? m_settings.getParamById(uint16_t(paramId)) : nullptr;
    if (!param)
        return;
    if (!TavoBusValues::storeFloat(*param, value)) {
        QMessageBox::warning(this, tr("Error"), tr("The value %1 does not fit this parameter.").arg(value));
        return;
    }
    write(*param);
}

void WidgetTavoBusParams::exportData()
{
    TavoBusWindowCommon::exportSettings(this, m_settings);
}

void WidgetTavoBusParams::importData()
{
    // False covers both a cancelled and a failed import; the table then keeps what it shows.
    if (!TavoBusWindowCommon::importSettings(this, m_settings))
        return;
    m_model->setTavoBusData(m_settings);
    // Only the parameters the import left pending are sent, together in one queued write; when
    // there are none, nothing is queued.
    const DevParamVector written = TavoBusWindowCommon::pendingWrites(m_settings);
    if (!written.isEmpty())
        queueCall(m_worker.data(), &SerialPortWrapper::TavoBusDeviceWrite, written);
}
