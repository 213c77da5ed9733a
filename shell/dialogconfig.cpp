/*
 * Settings dialog for language, serial port, joystick, update sources and cache deletion.
 * Language, theme, joystick and port are written to Config as soon as they are picked, while OK
 * stores only the update checkbox, the source list and the transmitter option, then emits
 * configUpdated. Cancel, or any other reject, puts back the joystick, and the port if the user
 * touched it, as they were when the dialog opened. The joystick list and axis values arrive later
 * through the worker relay's signals, after the constructor asks Config to scan. The dialog
 * deletes itself when closed.
 */
#include "dialogconfig.h"

#include "serialworkerrelay.h"
#include "ui_dialogconfig.h"

#include "config.h"
#include "database.h"
#include "queuedcall.h"
#include "progtabs.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "shellregistry.h"
#include "writefailure.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>

namespace {

// Style sheet given to every axis bar built in the constructor.
const char* const kAxisBarStyle =
    " QProgressBar {color:#ff8080;width:30px; border: 1px solid grey; border-radius: 0px; text-align: center; } "
    "QProgressBar::chunk {background-color: #f80304;  }";

// The name of a language as the locale system gives it, in that language.
QString languageName(const QString& code)
{
    const QLocale locale(code);
    const QString native = locale.nativeLanguageName();
    // Falls back to the English name of the language when the locale has no native name for it.
    return native.isEmpty() ? QLocale::languageToString(locale.language()) : native;
}

} // namespace

DialogConfig::DialogConfig(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogConfig)
{
    ui->setupUi(this);
    ui->lblRepoInfo->setText(tr("Info: One repository per line in the following format:")
                             + QStringLiteral("<br><a href=\"%1\">%1</a>").arg(defaultAppSource().toHtmlEscaped()));
    createLangMenu();
    createThemeMenu();

    // The theme follows the settings; the dialog offers no choice of it.
    ui->tabWidget->setCurrentIndex(0);
    ui->tabWidget->removeTab(1);

    auto* axisLayout = new QHBoxLayout(ui->JoyWidget);
    // Bars span the signed 16-bit range of an axis value and start hidden; showAxisBars reveals
    // the first numAxes of them.
    for (int i = 0; i < kAxisBars; ++i) {
        auto* bar = new QProgressBar(ui->JoyWidget);
        bar->setOrientation(Qt::Vertical);
        bar->setRange(-32768, 32767);
        bar->setValue(0);
        bar->setStyleSheet(QLatin1String(kAxisBarStyle));
        bar->hide();
        axisLayout->addWidget(bar);
        m_axisBars.append(bar);
    }

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // With this attribute the dialog is deleted once closed, and the destructor frees the
    // generated form.
    setAttribute(Qt::WA_DeleteOnClose);

    Config* config = Config::getInstance();
    // The port and joystick as they were on opening, which reject writes back.
    m_openedPort = config->serialPortName();
    m_openedJoystick = config->joystickGuid;

    ui->updateCheckBox->setChecked(config->autoUpdate);
    ui->openTxCheckBox->setChecked(config->autoOpenTx);

    SerialPortWrapper* worker = serialWorker();
    ui->COMBox->setSerial(worker);
    // A port the user picks goes to the worker through the box itself.
    connect(ui->COMBox, QOverload<int>::of(&QComboBox::activated), this, [this] { m_portTouched = true; });
    // When no relay is found these signals are never connected, so the joystick box keeps only
    // "None" and the test button shows no status change.
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(worker)) {
        connect(relay, &SerialWorkerRelay::detectedJoysticks, this, &DialogConfig::JoysticksDetected);
        connect(relay, &SerialWorkerRelay::portOpenedStatus, this, &DialogConfig::portOpenedStatus);
        connect(relay, &SerialWorkerRelay::joystickUpdated, this, &DialogConfig::JoysticksUpdated);
    }
    connect(ui->refreshBtn, &QPushButton::clicked, ui->COMBox, &SerialComboBox::fillPortsInfo);

    ui->appSourceTextEdit->setPlainText(config->appSources.join(QLatin1Char('\n')));

    // The list comes back through JoysticksDetected; until then only "None" is offered.
    {
        // Blocked, so that adding the first item does not reach on_JoysBox_currentIndexChanged and
        // store a joystick.
        const QSignalBlocker blocker(ui->JoysBox);
        ui->JoysBox->addItem(tr("None"), 0);
    }
    Config::detectJoysticks();
}

DialogConfig::~DialogConfig()
{
    delete ui;
}

QString DialogConfig::defaultAppSource()
{
    return Config::getInstance()->updateServer + QStringLiteral("/files/update-corvo/apps.json");
}

void DialogConfig::createLangMenu()
{
    // The language the program runs in: the stored one, else the system's. A language
    // without a translation runs in English.
    const QString systemName = QLocale::system().name();
    // "de_DE" gives "de". A name without '_' makes lastIndexOf return -1, and left(-1) keeps the
    // whole name.
    const QString systemCode = systemName.left(systemName.lastIndexOf(QLatin1Char('_')));
    const QString stored = Config::getInstance()->language;
    const QString running = stored.isEmpty() ? systemCode : stored;

    // English needs no translation file and stays current when no file matches the running
    // language.
    ui->comboLang->addItem(languageName(QStringLiteral("en")), QStringLiteral("en"));
    const QStringList files = QDir(QStringLiteral(":/Translations/"))
                                  .entryList({QStringLiteral("ZEVIKadrel_*.qm")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const int start = file.indexOf(QLatin1Char('_')) + 1;
        const int end = file.lastIndexOf(QLatin1Char('.'));
        // The code runs from the first '_' to the last '.', so a file ending "_de.qm" gives "de"
        // and one ending "_pt_BR.qm" gives "pt_BR".
        const QString code = file.mid(start, end - start);
        ui->comboLang->addItem(languageName(code), code);
        // The selection is set before the connect below, so filling the box stores nothing.
        if (code.compare(running, Qt::CaseInsensitive) == 0)
            ui->comboLang->setCurrentIndex(ui->comboLang->count() - 1);
    }

    // Stored at once; read once at start, so it takes effect after a restart.
    connect(ui->comboLang, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QString code = ui->comboLang->itemData(index).toString();
        Config* config = Config::getInstance();
        if (index >= 0 && code != config->language)
            config->language = code;
    });
}

void DialogConfig::createThemeMenu()
{
    ui->comboTheme->addItems(Config::availableThemes());
    // Set before connecting, so opening the dialog never changes the theme.
    ui->comboTheme->setCurrentIndex(int(Config::getInstance()->themeIndex));
    connect(ui->comboTheme, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [](int index) {
        if (index >= 0 && unsigned(index) != Config::getInstance()->themeIndex)
            Config::setCurrentThemeIndex(unsigned(index));
    });
}

void DialogConfig::showAxisBars(int count)
{
    // A count larger than the number of bars shows them all; 0 hides every bar.
    for (int i = 0; i < m_axisBars.size(); ++i)
        m_axisBars[i]->setVisible(i < count);
}

void DialogConfig::JoysticksDetected(JoystickVector joys)
{
    // The scan's stand-in for a selected joystick that is absent is listed ("Not
    // connected"), except when nothing is selected: "None" stands for that.
    m_joysticks.clear();
    for (const Joystick& joystick : qAsConst(joys)) {
        if (joystick.index < 0 && (joystick.guid.isEmpty() || joystick.guid == QLatin1String("0")))
            continue;
        m_joysticks.append(joystick);
    }
    const QString selected = Config::getInstance()->joystickGuid;
    // Item 0 is "None", so joystick i sits at item i + 1.
    int current = 0;
    {
        const QSignalBlocker blocker(ui->JoysBox);
        ui->JoysBox->clear();
        ui->JoysBox->addItem(tr("None"), 0);
        for (int i = 0; i < m_joysticks.size(); ++i) {
            const Joystick& joystick = m_joysticks[i];
            ui->JoysBox->addItem(tr("%1\tAxes: %2").arg(joystick.name, QString::number(joystick.numAxes)), joystick.guid);
            if (joystick.guid == selected)
                current = i + 1;
        }
    }
    // Inside the blocker, clear and the first addItem left item 0 current, so setCurrentIndex(0)
    // emits nothing. Bars are reset here; any other index fires on_JoysBox_currentIndexChanged,
    // which sizes the bars and stores the joystick again.
    if (current == 0)
        showAxisBars(0);  // "None" stays current: nothing is selected anew
    ui->JoysBox->setCurrentIndex(current);
}

void DialogConfig::JoysticksUpdated(JoystickAxisMap joys)
{
    for (auto it = joys.cbegin(); it != joys.cend(); ++it) {
        // Axes beyond the bars that were built are dropped.
        if (it.key() < kAxisBars)
            m_axisBars[it.key()]->setValue(it.value());
    }
}

void DialogConfig::portOpenedStatus(bool status)
{
    ui->testBtn->setText(tr("Test (%1)").arg(status ? tr("Opened") : tr("Closed")));
}

void DialogConfig::on_testBtn_clicked()
{
    SerialPortWrapper* worker = serialWorker();
    // Shows the port state from before the new port is set; the answer to the change comes later
    // through portOpenedStatus.
    portOpenedStatus(worker && worker->parameters()->isOpen());
    const QStringList data = ui->COMBox->currentData(SerialComboBox::kPortInfoRole).toStringList();
    m_portTouched = true;
    // The first entry of the port info is passed as the port name, and an empty list passes an
    // empty name. Marking the port touched lets Cancel restore the old one.
    Config::setSerialPort(data.isEmpty() ? QString() : data.first());
}

void DialogConfig::on_COMBox_currentIndexChanged(int index)
{
    const QStringList data = ui->COMBox->itemData(index, SerialComboBox::kPortInfoRole).toStringList();
    if (index < 0 || data.isEmpty())
        ui->portInfoLabel->clear();
    else
        ui->portInfoLabel->setText(tr("Device: %1").arg(data.value(1)));
}

void DialogConfig::on_buttonBox_accepted()
{
    Config* config = Config::getInstance();
    config->autoUpdate = ui->updateCheckBox->isChecked();
    // One source per line; empty lines and repeats dropped, the first of each kept in place.
    QStringList sources = ui->appSourceTextEdit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    sources.removeDuplicates();
    config->appSources = sources;
    config->autoOpenTx = ui->openTxCheckBox->isChecked();
    emit configUpdated();
    accept();
}

void DialogConfig::on_buttonBox_rejected()
{
    // Goes through the overridden reject, so Cancel rolls back too.
    reject();
}

void DialogConfig::reject()
{
    // The flag makes the rollback run once, however many times reject is called. The joystick is
    // always restored, the port only if it was changed here.
    if (!m_rolledBack) {
        m_rolledBack = true;
        Config::setJoystick(m_openedJoystick);
        if (m_portTouched)
            Config::setSerialPort(m_openedPort);
    }
    QDialog::reject();
}

void DialogConfig::on_JoysBox_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    const int joystick = index - 1;
    // An index past the stored joysticks, or "None", hides every bar.
    showAxisBars(joystick >= 0 && joystick < m_joysticks.size() ? m_joysticks[joystick].numAxes : 0);
    // "None" carries the number 0: the GUID text "0" selects no joystick.
    Config::setJoystick(ui->JoysBox->itemData(index).toString());
}

QString DialogConfig::sensorDeletionFailure(const QString& reason)
{
    return WriteFailure::withReason(tr("Unable to delete the cached sensors."), reason);
}

void DialogConfig::on_delBtn_clicked()
{
    QString failure;
    QString reason;
    // Only the sensor deletion reports a reason. The map cache is cleared only when a hook for it
    // is registered.
    if (ui->delSensors->isChecked() && !Config::db()->deleteSensors(&reason))
        failure = sensorDeletionFailure(reason);
    const ShellRegistry::Services& services = ShellRegistry::instance().services;
    if (ui->delMaps->isChecked() && services.clearMapCache)
        services.clearMapCache();
    if (ui->delUpdates->isChecked()) {
        CProgTabs::deleteDatabase();
        // The firmware updater must not go on offering the images of the deleted file.
        queueCall(serialWorker(), &SerialPortWrapper::UpdaterDatabaseReplaced);
    }
    // Map and update deletions report no failure, so the label depends on the sensor deletion
    // alone.
    if (failure.isEmpty()) {
        ui->delBtn->setText(tr("Delete cache (deleted)"));
        return;
    }
    ui->delBtn->setText(tr("Delete"));
    // Watched: the dialog going while the box is open takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, tr("Error"), failure, QMessageBox::Ok, this);
    box->exec();
    // If the dialog was deleted during exec the pointer is null and the delete does nothing.
    delete box.data();
}
