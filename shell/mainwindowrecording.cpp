// The recording and playback tool bars of the main window and the playback clock.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "shellregistry.h"
#include "widgetmanager.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

// One day in milliseconds. The time field can only show a time within a day, so a position is
// split into a whole-day offset (m_dayOffset) and a time of day.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// The slider counts whole seconds, so each step action moves the position by 10 s.
constexpr int kStepSeconds = 10;

// Gives a null icon when the resource is missing, so that toolButton's text is shown instead.
QIcon programIcon(const char* name)
{
    const QString path = QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QToolButton* toolButton(QWidget* parent, const char* icon, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(programIcon(icon));
    button->setText(text); // shown only while the icon is missing
    button->setToolTip(tip);
    return button;
}

} // namespace

// m_playTimer is made after the first setTimeRange call. updateSecToolbar stops that timer, so it
// must not run before this method has finished.
void MainWindow::buildToolbar()
{
    m_startRecord = toolButton(this, "play_rec32x32.png", tr("Record"), tr("Start real-time telemetry"));
    m_pauseRecord = toolButton(this, "pause32x32.png", tr("Pause"), tr("Pause real-time telemetry"));
    m_pauseRecord->setEnabled(false);
    m_stopRecord = toolButton(this, "stop32x32.png", tr("Stop"), tr("Stop real-time telemetry"));
    m_stopRecord->setEnabled(false);
    ui->mainToolBar->setWindowTitle(tr("Telemetry recording controls"));
    ui->mainToolBar->addWidget(m_startRecord);
    ui->mainToolBar->addWidget(m_pauseRecord);
    ui->mainToolBar->addWidget(m_stopRecord);
    ui->mainToolBar->addSeparator();

    m_playbackToolbar = new QToolBar(tr("Telemetry playback controls"), this);
    m_playbackToolbar->setObjectName(QStringLiteral("Playback-Toolbar"));
    // The toolbar stays disabled until updateSecToolbar finds a non-empty package.
    m_playbackToolbar->setEnabled(false);
    m_positionSlider = new QSlider(Qt::Horizontal, m_playbackToolbar);
    m_positionSlider->setToolTip(tr("Position in time"));
    m_timeEdit = new QTimeEdit(m_playbackToolbar);
    m_timeEdit->setToolTip(tr("Time"));
    m_timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_timeEdit->setCurrentSection(QDateTimeEdit::SecondSection);
    m_rateBox = new QDoubleSpinBox(m_playbackToolbar);
    m_rateBox->setDecimals(1);
    m_rateBox->setRange(0.1, 50.0);
    m_rateBox->setValue(1.0);
    m_rateBox->setSuffix(QStringLiteral("x"));
    m_rateBox->setSingleStep(0.1);
    m_playButton = toolButton(m_playbackToolbar, "play.png", tr("Play"), tr("Start/pause playback"));
    m_playButton->setCheckable(true);
    m_stopButton = toolButton(m_playbackToolbar, "stop.png", tr("Stop"), tr("Stop playback"));
    m_stopButton->setEnabled(false);
    m_playbackToolbar->addWidget(m_positionSlider);
    m_playbackToolbar->addSeparator();
    m_playbackToolbar->addWidget(m_timeEdit);
    m_playbackToolbar->addSeparator();
    m_playbackToolbar->addWidget(m_rateBox);
    m_playbackToolbar->addWidget(m_playButton);
    m_playbackToolbar->addWidget(m_stopButton);
    addToolBar(Qt::TopToolBarArea, m_playbackToolbar);
    // Fits the time field's upper bound to the current log and m_dayOffset before any signal is
    // connected.
    setTimeRange();

    m_playTimer = new QTimer(this);
    m_playTimer->setInterval(kPlayIntervalMs);
    // A coarse timer may fire early; the clock counts whole periods only.
    m_playTimer->setTimerType(Qt::PreciseTimer);

    connect(m_playTimer, &QTimer::timeout, this, [this] {
        // Playback follows the wall clock: every whole period since the last move counts,
        // also those that passed while the window was busy.
        const qint64 periods = (m_playClock.elapsed() - m_playClockUsed) / kPlayIntervalMs;
        if (periods <= 0)
            return;
        // Only the whole periods are used; the remainder carries over. With a 40 ms interval and
        // 130 ms elapsed since the last move: 3 periods, m_playClockUsed grows by 120, and 10 ms
        // wait for the next tick.
        m_playClockUsed += periods * kPlayIntervalMs;
        // playTimerTick takes an int.
        playTimerTick(int(qMin<qint64>(periods, INT_MAX)));
    });
    // The record buttons only report to the manager. Their enabled states change when the manager
    // or the telemetry answers through the signals connected below.
    connect(m_startRecord, &QToolButton::clicked, this, [this] { m_manager->logStatusChanged(true); });
    connect(m_pauseRecord, &QToolButton::clicked, this, [this] { m_manager->logStatusChanged(false); });
    // Stop reports a pause first and then the end of logging.
    connect(m_stopRecord, &QToolButton::clicked, this, [this] {
        m_manager->logStatusChanged(false);
        m_manager->loggingStopped(true);
    });
    connect(m_manager, &WidgetManager::setLogStatusRequest, this, &MainWindow::recordingStateChanged);
    connect(m_manager, &WidgetManager::setLoggingStoppedRequest, this, &MainWindow::recordingStopped);
    connect(&m_telemetry, &TelemetryData::loggingStatusChanged, this, &MainWindow::recordingStateChanged);
    connect(&m_telemetry, &TelemetryData::logFileLoaded, this, &MainWindow::logLoaded);
    // Every change of the slider's value, by the user or by the program, moves the clock.
    connect(m_positionSlider, &QSlider::valueChanged, this, &MainWindow::sliderMoved);
    // setPlayPosition blocks this signal, so it only arrives from edits in the field;
    // setPlayPosition calls timeChanged itself.
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, &MainWindow::timeChanged);
    connect(m_playButton, &QToolButton::clicked, this, &MainWindow::playClicked);
    connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::stopPlaybackClicked);
    connect(m_manager, &WidgetManager::mouseOverTimestampRequest, this, &MainWindow::cursorMoved);
}

// --- recording

void MainWindow::recordingStateChanged(bool recording)
{
    // A pause (false) only swaps start and pause: stop stays enabled and the playback toolbar is
    // left as it is.
    m_startRecord->setEnabled(!recording);
    enableAction(ui->actionStartRecord, !recording);
    m_pauseRecord->setEnabled(recording);
    if (recording) {
        m_stopRecord->setEnabled(true);
        enableAction(ui->actionClose_log_file, true);
        enableAction(ui->actionExport_log_file, false);
        // While recording, playback is switched off and reset.
        updateSecToolbar(false);
    }
}

void MainWindow::recordingStopped(bool stopped)
{
    const TelemetryDataPackage* package = m_telemetry.getPackage();
    m_startRecord->setEnabled(stopped);
    enableAction(ui->actionStartRecord, stopped);
    // Export needs a stopped log with data; closing is offered while recording or whenever there
    // is data.
    enableAction(ui->actionExport_log_file, stopped && !package->isEmpty());
    enableAction(ui->actionClose_log_file, !stopped || !package->isEmpty());
    m_pauseRecord->setEnabled(!stopped);
    m_stopRecord->setEnabled(!stopped);
    updateSecToolbar(stopped);
    // The offer is made only for a changed log that holds data.
    if (package->isLogChanged() && !package->isEmpty())
        offerToStoreLog(true);
}

void MainWindow::logLoaded()
{
    // A loaded log makes playback available. offerToStoreLog(false) keeps the model name the
    // package already has.
    m_startRecord->setEnabled(true);
    enableAction(ui->actionStartRecord, true);
    enableAction(ui->actionExport_log_file, true);
    enableAction(ui->actionClose_log_file, true);
    m_pauseRecord->setEnabled(false);
    m_stopRecord->setEnabled(false);
    updateSecToolbar(true);
    if (m_telemetry.getPackage()->isLogChanged())
        offerToStoreLog(false);
}

// Only an emptied package switches export, close and playback off.
void MainWindow::logLoadFailed()
{
    // A refused file empties the package; an unknown kind of file leaves it as it was.
    if (!m_telemetry.getPackage()->isEmpty())
        return;
    enableAction(ui->actionExport_log_file, false);
    enableAction(ui->actionClose_log_file, false);
    updateSecToolbar(false);
}

void MainWindow::offerToStoreLog(bool setModelName)
{
    // The changed flag is cleared before the registry is checked, so each change is offered at
    // most once, even when no store is registered.
    TelemetryDataPackage* package = m_telemetry.getPackage();
    package->clearLogChanged();
    if (setModelName)
        package->setModelName(m_model.name);
    if (!ShellRegistry::instance().logs.storeLog)
        return;
    // Opened once the telemetry model's announcement is over: the dialog may ask for a
    // new model's name in a loop of its own.
    QTimer::singleShot(0, this, [this] {
        const ShellRegistry::LogStore& store = ShellRegistry::instance().logs;
        // Checked again: the registry is read when the queued call runs, not when it was queued.
        if (!store.storeLog)
            return;
        // The switch runs after the dialog has closed: it may open the stored log.
        store.storeLog(m_manager, this, [this](int modelId, int logId) {
            // Queued once more, so the switch runs after storeLog has returned.
            QTimer::singleShot(0, this, [this, modelId, logId] { activateModelLogfile(modelId, logId); });
        });
    });
}

// --- playback

qint64 MainWindow::logLength() const
{
    // A negative maximum counts as an empty log of length 0.
    return qMax<qint64>(0, m_telemetry.getPackage()->getMaxTimestamp());
}

// An invalid time counts as the start of the day.
qint64 MainWindow::playPosition() const
{
    const QTime time = m_timeEdit->time();
    return m_dayOffset + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

void MainWindow::setTimeRange()
{
    // The field shows the time within one day: the whole log when it is shorter, else
    // the day that holds the position, up to the log's end.
    const qint64 last = qBound<qint64>(0, logLength() - m_dayOffset, kDayMs - 1);
    m_timeEdit->setTimeRange(QTime(0, 0), QTime::fromMSecsSinceStartOfDay(int(last)));
}

void MainWindow::setPlayPosition(qint64 ms)
{
    // Positions are kept within 0 to logLength.
    ms = qBound<qint64>(0, ms, logLength());
    const qint64 before = playPosition();
    {
        // The range is set before the time so that the old day's range does not clamp it. For
        // example, 90,000,000 ms gives offset 86,400,000 and 01:00:00. With the signal blocked,
        // timeChanged is not called twice.
        const QSignalBlocker blocker(m_timeEdit);
        m_dayOffset = ms / kDayMs * kDayMs;
        setTimeRange();
        m_timeEdit->setTime(QTime::fromMSecsSinceStartOfDay(int(ms - m_dayOffset)));
    }
    // timeChanged runs only on a real move, so an unchanged position neither enables stop nor
    // reports the cursor again.
    if (playPosition() != before)
        timeChanged();
}

void MainWindow::updateSecToolbar(bool enable)
{
    // The toolbar needs both the request and data in the package.
    const bool on = enable && !m_telemetry.getPackage()->isEmpty();
    m_playbackToolbar->setEnabled(on);
    updatePlaybackMenu(on);
    // The slider's unit is whole seconds; the count is capped at INT_MAX.
    m_positionSlider->setRange(0, int(qMin<qint64>(logLength() / 1000, INT_MAX)));
    setPlayPosition(0); // also fits the time field's range to the log

    // This comes after setPlayPosition(0), because a move there calls timeChanged, which enables
    // stop.
    m_stopButton->setEnabled(false);
    m_playButton->setChecked(false);
    m_playButton->setIcon(programIcon("play.png"));
    m_playButton->setText(tr("Play"));
    m_playTimer->stop();
    // -1 with false is the same report stopPlayClock makes. cursorMoved ignores it, since the
    // value is negative.
    m_manager->mouseOverTimestampMoved(-1, false);
}

void MainWindow::updatePlaybackMenu(bool enable)
{
    // Every playback menu action except separators and StartRecord follows the toolbar.
    const QList<QAction*> actions = ui->menuPlayback->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator() && action != ui->actionStartRecord)
            enableAction(action, enable);
    }
}

void MainWindow::sliderMoved(int seconds)
{
    // Widened to 64 bits before the multiplication.
    setPlayPosition(qint64(seconds) * 1000);
}

void MainWindow::timeChanged()
{
    const qint64 position = playPosition();
    // Compared in whole seconds: 12,345 ms leaves a slider at 12 alone. Setting the slider emits
    // valueChanged, which goes through sliderMoved.
    if (position / 1000 != m_positionSlider->value())
        m_positionSlider->setValue(int(qMin<qint64>(position / 1000, INT_MAX)));
    // Any move makes stop available.
    m_stopButton->setEnabled(true);
    m_manager->mouseOverTimestampMoved(long(position), true);
}

void MainWindow::playClicked(bool checked)
{
    // Starting play restarts the clock and clears the used time, so periods count from this press;
    // the position stays where it was.
    if (checked) {
        m_playClock.start();
        m_playClockUsed = 0;
        m_playTimer->start();
        m_stopButton->setEnabled(true);
        m_playButton->setIcon(programIcon("pause.png"));
        m_playButton->setText(tr("Pause"));
    } else {
        // A pause leaves stop enabled and the position unchanged.
        m_playTimer->stop();
        m_playButton->setIcon(programIcon("play.png"));
        m_playButton->setText(tr("Play"));
    }
}

// Ends play and clears the cursor report, but leaves the time field and the slider at their
// current position.
void MainWindow::stopPlayClock()
{
    m_playTimer->stop();
    m_playButton->setChecked(false);
    m_playButton->setIcon(programIcon("play.png"));
    m_playButton->setText(tr("Play"));
    m_stopButton->setEnabled(false);
    m_manager->mouseOverTimestampMoved(-1, false);
}

void MainWindow::stopPlaybackClicked()
{
    stopPlayClock();
}

void MainWindow::cursorMoved(long timestamp, bool override)
{
    // Only override reports with a non-negative time move the clock, and only while playback is
    // available.
    if (!m_playbackToolbar->isEnabled() || !override || timestamp < 0)
        return;
    // Beyond a whole day and beyond the log: no position the clock can take.
    if (timestamp >= kDayMs && timestamp > logLength())
        return;
    // The same position is not set again, so nothing is reported again.
    if (timestamp != playPosition())
        setPlayPosition(timestamp);
}

void MainWindow::playTimerTick(int periods)
{
    // Rounded half away from zero: rate 1.0 gives 40 ms, 0.1 gives 4 ms, 50.0 gives 2 s.
    const qint64 single = std::llround(m_rateBox->value() * m_playTimer->interval());
    // At least one step is taken. A late tick of 3 periods at rate 1.0 moves 120 ms.
    const qint64 next = playPosition() + single * qMax(1, periods);
    // The comparison is strict, so reaching exactly the end stops playback.
    if (m_playbackToolbar->isEnabled() && next < logLength()) {
        setPlayPosition(next);
        m_manager->mouseOverTimestampMoved(long(next), true);
        return;
    }
    // A late tick that runs past the end still shows the last step before it, as ticks on
    // time would have.
    if (m_playbackToolbar->isEnabled() && periods > 1 && single > 0) {
        // Example: log 10,000, position 9,900, single 40, 5 periods. next is 10,100, so steps =
        // (9,999 - 9,900) / 40 = 2 and last is 9,980.
        const qint64 steps = (logLength() - 1 - playPosition()) / single;
        if (steps > 0) {
            const qint64 last = playPosition() + steps * single;
            setPlayPosition(last);
            m_manager->mouseOverTimestampMoved(long(last), true);
        }
    }
    // The end of the log (of any length), or playback was switched off meanwhile.
    stopPlayClock();
    // With playback off, the field goes back to 0 with its signal blocked, so no timeChanged runs
    // and no cursor is reported.
    if (!m_playbackToolbar->isEnabled()) {
        const QSignalBlocker blocker(m_timeEdit);
        m_dayOffset = 0;
        setTimeRange();
        m_timeEdit->setTime(QTime(0, 0));
    }
}

void MainWindow::on_actionPlay_Pause_triggered()
{
    // click does nothing on a disabled button. Otherwise it toggles the checked state and reaches
    // playClicked through clicked.
    m_playButton->click();
}

void MainWindow::on_actionStop_triggered()
{
    m_stopButton->click();
}

void MainWindow::on_actionNext_Step_triggered()
{
    // setValue keeps the value within the slider's range, and valueChanged moves the clock through
    // sliderMoved.
    m_positionSlider->setValue(m_positionSlider->value() + kStepSeconds);
}

void MainWindow::on_actionPrevious_Step_triggered()
{
    m_positionSlider->setValue(m_positionSlider->value() - kStepSeconds);
}

void MainWindow::on_actionIncrease_Rate_triggered()
{
    // The rate is truncated first, so 2.7 becomes 3.0 and 0.5 becomes 1.0. setValue keeps the
    // result within 0.1 to 50.0.
    m_rateBox->setValue(std::trunc(m_rateBox->value()) + 1.0);
}

void MainWindow::on_actionDecrease_Rate_triggered()
{
    // 2.7 becomes 1.0; 1.0 becomes 0.0, which the range raises to 0.1.
    m_rateBox->setValue(std::trunc(m_rateBox->value()) - 1.0);
}

void MainWindow::on_actionReset_Rate_triggered()
{
    m_rateBox->setValue(1.0);
}

void MainWindow::on_actionStartRecord_triggered()
{
    // Goes through the record button's click, so a disabled button ignores the action.
    m_startRecord->click();
}
