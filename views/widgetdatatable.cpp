/*
 * Shows chosen telemetry parameters as columns of a DataTableModel, with a second tab for sampling
 * options and for CSV or Excel export. Two lists drive it. m_chosen holds the [sensor id,
 * parameter] pairs that are saved and that survive sensor-list resets. m_vars holds the resolved
 * variables in column order, which the model's reset, update and sampling calls receive.
 * Parameters arrive from the manager's add requests while this window is active, or by drag and
 * drop. A new sensor list rebuilds m_vars from m_chosen, and each value update goes to the model,
 * with the view following the bottom when it was already near it.
 */
#include "widgetdatatable.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "config.h"
#include "datatablemodel.h"
#include "layoutjson.h"
#include "sensorlookup.h"
#include "sensormimedata.h"
#include "telemetrydata.h"
#include "widgetmanager.h"

namespace {

QIcon programIcon(const char* name)
{
    // Icons come from the program's resource tree, and name is the file name inside it.
    return QIcon(QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(name));
}

// Within this many pixels of the bottom, new rows keep the table at the bottom.
const int kFollowMargin = 50;

} // namespace

WidgetDataTable::WidgetDataTable(QWidget* parent)
    : KadrelWidget<QWidget>(parent)
{
    setMinimumSize(300, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAcceptDrops(true);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* dataPage = new QWidget(tabs);
    auto* dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    m_limitLabel = new QLabel(dataPage);
    m_limitLabel->setWordWrap(true);
    // The limit notice stays hidden until showRowLimit finds the model at its limit.
    m_limitLabel->setText(tr("The table stops after %1 rows: a parameter reaches too far in time. "
                             "A longer sampling period shows more.")
                              .arg(DataTableModel::maxRows));
    m_limitLabel->hide();
    dataLayout->addWidget(m_limitLabel);
    m_table = new QTableView(dataPage);
    dataLayout->addWidget(m_table);
    tabs->addTab(dataPage, programIcon("table32x32.png"), tr("Data"));

    auto* settings = new QWidget(tabs);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addSpacerItem(new QSpacerItem(10, 10));
    auto* group = new QGroupBox(tr("Table properties"), settings);
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->setMaximumWidth(500);
    auto* form = new QFormLayout(group);
    m_period = new QSpinBox(group);
    // QSpinBox clamps values, so a loaded period outside 100 to 10000 ms is pulled to the nearest
    // bound.
    m_period->setRange(100, 10000);
    m_period->setSingleStep(100);
    m_period->setSuffix(tr("ms"));
    m_period->setValue(100);
    form->addRow(tr("Sampling period:"), m_period);
    m_smooth = new QCheckBox(tr("Interpolate values"), group);
    m_smooth->setToolTip(tr("Smooths the data table"));
    m_smooth->setStatusTip(m_smooth->toolTip());
    form->addRow(m_smooth);
    m_valid = new QCheckBox(tr("Show only valid data"), group);
    m_valid->setToolTip(tr("Only valid values shall be displayed. If not valid, empty cell is shown."));
    m_valid->setStatusTip(m_valid->toolTip());
    form->addRow(m_valid);
    m_excelButton = new QPushButton(programIcon("excel32x32.png"), tr("Export to Excel..."), group);
    form->addRow(tr("Export options:"), m_excelButton);
    m_csvButton = new QPushButton(programIcon("table-add32x32.png"), tr("Export to CSV..."), group);
    form->addRow(m_csvButton);
    settingsLayout->addWidget(group);
    settingsLayout->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding));
    tabs->addTab(settings, programIcon("config32x32.png"), tr("Settings"));

    m_model = new DataTableModel(this);
    m_table->setModel(m_model);
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table->horizontalHeader(), &QWidget::customContextMenuRequested, this, &WidgetDataTable::contextMenu);
    // editingFinished is used rather than valueChanged, so typing a period resamples once when the
    // edit ends, not on each keystroke.
    connect(m_period, &QSpinBox::editingFinished, this, &WidgetDataTable::sampleRateChanged);
    connect(m_smooth, &QCheckBox::stateChanged, this, &WidgetDataTable::sampleRateChanged);
    connect(m_valid, &QCheckBox::stateChanged, this, &WidgetDataTable::sampleRateChanged);
    connect(m_excelButton, &QPushButton::clicked, this, &WidgetDataTable::exportExcelClicked);
    connect(m_csvButton, &QPushButton::clicked, this, &WidgetDataTable::exportCSVClicked);
    connect(m_model, &DataTableModel::rowLimitReached, this, &WidgetDataTable::showRowLimit);
    // A reset re-checks the limit too, so the notice hides again once the rows fit.
    connect(m_model, &QAbstractItemModel::modelReset, this, &WidgetDataTable::showRowLimit);
}

WidgetDataTable::~WidgetDataTable() = default;

// ---------------------------------------------------------------------------------------
// Window bus and layout

void WidgetDataTable::connectManager(WidgetManager* manager)
{
    if (!manager)
        return;
    // Kept for the active-window check in addData and for the telemetry lookup on drop.
    m_manager = manager;
    connect(manager, &WidgetManager::addSensorRequest, this, &WidgetDataTable::addData);
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetDataTable::sensorsUpdated);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetDataTable::dataUpdated);
}

ErrorCode WidgetDataTable::save(Json* writer, bool isExport)
{
    if (isExport)
        return ERR_OK;
    // m_chosen is written, not m_vars, so parameters missing from the current sensor list are kept
    // in the layout.
    LayoutJson::writePairList(writer, "Sensors", m_chosen.toVector());
    LayoutJson::writeInt(writer, "Period", m_period->value());
    LayoutJson::writeInt(writer, "Smooth", m_smooth->isChecked() ? 1 : 0);
    LayoutJson::writeInt(writer, "Valid", m_valid->isChecked() ? 1 : 0);
    return ERR_OK;
}

ErrorCode WidgetDataTable::load(Vector<JsonKeyValue*>* members)
{
    // Appends to whatever is already chosen. The columns appear only when the next sensor list
    // resolves these pairs.
    for (const TelemetrySimplePair& pair : LayoutJson::readPairList(members, "Sensors"))
        m_chosen.append(pair);
    const int32_t* period = Json::findInt("Period", members);
    const int32_t* smooth = Json::findInt("Smooth", members);
    const int32_t* valid = Json::findInt("Valid", members);
    // The three options go together: without any one of them all take their defaults.
    const bool complete = period && smooth && valid;
    {
        // Blocking the boxes stops each one's stateChanged from resampling separately. The single
        // sampleRateChanged call below applies all three options together and sets the valid box's
        // enabled state.
        const QSignalBlocker blockSmooth(m_smooth);
        const QSignalBlocker blockValid(m_valid);
        // Example: Period 500 with Smooth 1 but no Valid entry loads as 100 ms with both boxes
        // cleared.
        m_period->setValue(complete ? *period : 100);
        m_smooth->setChecked(complete && *smooth != 0);
        m_valid->setChecked(complete && *valid != 0);
    }
    sampleRateChanged();
    return ERR_OK;
}

// ---------------------------------------------------------------------------------------
// Parameters

void WidgetDataTable::dataUpdated(const QVector<TelemetrySensor>*)
{
    QScrollBar* bar = m_table->verticalScrollBar();
    // The position is read before the update, because the update can change the maximum.
    const int value = bar->value();
    const int maximum = bar->maximum();
    // The table follows only when the model returns true. Example: with a maximum of 200, position
    // 160 scrolls to the bottom and position 140 stays put.
    if (m_model->updateSensors(m_vars) && value >= maximum - kFollowMargin)
        m_table->scrollToBottom();
}

void WidgetDataTable::sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable)
{
    // Both the columns and the rows go, but m_chosen stays, so a null list leaves the table empty
    // with the choice intact.
    m_vars.clear();
    m_model->clear();
    if (!sensorsAvailable)
        return;
    const SensorLookup lookup(sensorsAvailable);
    for (const TelemetrySimplePair& pair : qAsConst(m_chosen)) {
        // Pairs absent from the new list are skipped but kept in m_chosen, so they return when a
        // later list has them. addToList is false so pairs are not added twice.
        if (const TelemetryVar* var = lookup.find(pair))
            addTelemetryVar(var, false);
    }
}

void WidgetDataTable::addData(const TelemetryVar* sensorValue)
{
    // Only the window the manager holds as active takes a parameter requested from elsewhere.
    if (!sensorValue || !m_manager || m_manager->getActiveWidget() != this)
        return;
    // Removing first moves an already shown parameter to the last column instead of showing it
    // twice.
    removeSensor(sensorValue);
    addTelemetryVar(sensorValue, true);
}

void WidgetDataTable::addTelemetryVar(const TelemetryVar* var, bool addToList)
{
    if (!var)
        return;
    if (addToList)
        m_chosen.append(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    m_vars.append(var);
    // m_vars and the model gain the column together, so a column index always equals its m_vars
    // index, which the column menu relies on.
    m_model->addSensor(var);
}

void WidgetDataTable::removeSensor(const TelemetryVar* var)
{
    if (!var)
        return;
    // Every copy is removed from both lists, and the model is rebuilt from the remaining
    // variables.
    m_vars.removeAll(var);
    m_chosen.removeAll(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    m_model->resetSensors(m_vars);
}

void WidgetDataTable::sampleRateChanged()
{
    // The valid box is disabled while smoothing is on, but its checked state is still passed to
    // the model.
    m_valid->setEnabled(!m_smooth->isChecked());
    m_model->setSamplingPeriod(m_period->value(), m_smooth->isChecked(), m_valid->isChecked(), m_vars);
}

void WidgetDataTable::showRowLimit()
{
    m_limitLabel->setVisible(m_model->isRowLimitReached());
}

// ---------------------------------------------------------------------------------------
// Column menu

QMenu* WidgetDataTable::createColumnMenu(QPoint p)
{
    auto* menu = new QMenu(tr("Data table menu"), this);
    // Outside any section logicalIndexAt gives -1, so only "Remove all" is offered.
    const int column = m_table->horizontalHeader()->logicalIndexAt(p);
    if (column >= 0 && column < m_vars.size()) {
        QAction* action = menu->addAction(tr("Remove \"%1\"").arg(m_vars.at(column)->getName()));
        // The action carries its column, and -1 marks removing everything.
        action->setData(column);
        connect(action, &QAction::triggered, this, &WidgetDataTable::deleteSensor);
    }
    QAction* all = menu->addAction(style()->standardIcon(QStyle::SP_BrowserStop), tr("Remove all"));
    all->setData(-1);
    connect(all, &QAction::triggered, this, &WidgetDataTable::deleteSensor);
    return menu;
}

void WidgetDataTable::contextMenu(QPoint p)
{
    QMenu* menu = createColumnMenu(p);
    // popup does not block, so the menu frees itself when it closes rather than here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_table->horizontalHeader()->viewport()->mapToGlobal(p));
}

void WidgetDataTable::deleteSensor()
{
    // Both menu actions land here, and the column comes from the triggering action's data.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    bool ok = false;
    const int column = action->data().toInt(&ok);
    if (!ok)
        return;
    if (column < 0) {
        m_vars.clear();
        m_chosen.clear();
        m_model->clear();
    } else if (column < m_vars.size()) {
        removeSensor(m_vars.at(column));
    }
}

// ---------------------------------------------------------------------------------------
// Drag and drop

void WidgetDataTable::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying a sensor are accepted. Enter and move apply the same test so the cursor
    // feedback stays consistent.
    if (SensorMimeData::hasSensor(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetDataTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (SensorMimeData::hasSensor(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetDataTable::dropEvent(QDropEvent* event)
{
    if (!SensorMimeData::hasSensor(event->mimeData())) {
        event->ignore();
        return;
    }
    // Without a manager or readable sensor data, the drop still completes but adds nothing.
    TelemetrySimplePair key{0, 0};
    const TelemetryData* telemetry = m_manager ? m_manager->getTelemetry() : nullptr;
    if (telemetry && SensorMimeData::readSensor(event->mimeData(), &key)) {
        if (const TelemetryVar* var = telemetry->getPackage()->getConstParamById(key)) {
            // As in addData, a dropped parameter that is already shown moves to the last column.
            removeSensor(var);
            addTelemetryVar(var, true);
            update();
        }
    }
    if (m_manager)
        m_manager->setActive(this);
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------
// Exports

void WidgetDataTable::reportExportError(const QString& title, const QString& text, const QString& path)
{
    // text carries a %1 for the path. Both the path and the model's error are HTML-escaped because
    // the box shows them inside rich text.
    QMessageBox box(QMessageBox::Critical, title, text.arg(path.toHtmlEscaped()), QMessageBox::Ok, this);
    box.setInformativeText(m_model->errorString().toHtmlEscaped());
    box.exec();
}

void WidgetDataTable::exportCSVClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as CSV file"),
                                                      QFileInfo(Config::getInstance()->lastDir).absoluteFilePath(),
                                                      tr("CSV files (*.csv);;All files(*.*)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The directory is remembered before exporting, so it is kept even if the export fails.
    Config::setLastDir(path);
    if (!m_model->exportCSV(path, this))
        reportExportError(tr("CSV Export Error"), tr("<b>Unable to export CSV file:</b><ul><li>%1</li></ul>"), path);
}

void WidgetDataTable::exportExcelClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as Excel sheet"),
                                                      QFileInfo(Config::getInstance()->lastDir).absoluteFilePath(),
                                                      tr("Excel files (*.xlsx);;All files(*.*)"));
    if (path.isEmpty())
        return;
    Config::setLastDir(path);
    // A failure is reported with the model's error string as the detail.
    if (!m_model->exportExcel(path, this))
        reportExportError(tr("Excel Export Error"), tr("<b>Unable to export Excel file:</b><ul><li>%1</li></ul>"),
                          path);
}
