/*
 * Shows the sensors of the current telemetry log as a tree backed by a SensorsModel, with a
 * unit-selector delegate for editing. connectManager wires the view's signals to the WidgetManager
 * and the manager's requests back to the view, then pulls the current logging state and sensor
 * list so the view starts in step. Parameter rows can be double-clicked, which emits
 * sensorDblClick, or dragged out as SensorMimeData. The context menu's actions only emit signals,
 * which the manager handles.
 */
#include "widgetlogsensors.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include "sensormimedata.h"
#include "sensorsmodel.h"
#include "telemetrydata.h"
#include "unitselectordelegate.h"
#include "widgetmanager.h"

WidgetLogSensors::WidgetLogSensors(QWidget* parent)
    : KadrelWidget<QTreeView>(parent)
{
    // The view is the model's parent, so Qt deletes the model with the view. The destructor
    // detaches it first.
    m_model = new SensorsModel(this);
    setModel(m_model);
    // A unit picked in the delegate reaches the model first, and is then re-emitted from the
    // widget so connectManager can pass it to the manager.
    connect(m_model, &SensorsModel::unitChanged, this, &WidgetLogSensors::unitChanged);

    header()->setSectionResizeMode(QHeaderView::Interactive);
    m_delegate = new UnitSelectorDelegate(this);
    setItemDelegate(m_delegate);
    // An editor opens as soon as a cell becomes current, so the unit selector appears on a single
    // click.
    setEditTriggers(QAbstractItemView::CurrentChanged);

    buildMenu();

    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Right clicks raise customContextMenuRequested instead of a contextMenuEvent. The slot
    // connected below pops up m_menu.
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QTreeView::doubleClicked, this, &WidgetLogSensors::onDoubleClicked);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetLogSensors::customMenuRequested);
}

WidgetLogSensors::~WidgetLogSensors()
{
    // The view must not keep reading a model that is going away.
    setModel(nullptr);
}

void WidgetLogSensors::buildMenu()
{
    m_menu = new QMenu(this);

    QAction* exportAction = m_menu->addAction(QIcon(QStringLiteral(":/Icons/Program/Resources/export16x16.png")),
                                              tr("Export to KML..."));
    exportAction->setStatusTip(tr("Exports the GPS path to KML"));
    connect(exportAction, &QAction::triggered, this, &WidgetLogSensors::exportGPSRequest);

    QAction* deleteAction = m_menu->addAction(style()->standardIcon(QStyle::SP_BrowserStop),
                                              tr("Delete sensors"));
    deleteAction->setStatusTip(tr("Delete sensor list"));
    connect(deleteAction, &QAction::triggered, this, &WidgetLogSensors::sensorsReset);

    // Checkable: the check mark reflects the logging state pushed in through setLogStatus. A click
    // emits loggingSet with the new checked state.
    m_loggingAction = m_menu->addAction(tr("Realtime logging"));
    m_loggingAction->setCheckable(true);
    m_loggingAction->setStatusTip(tr("Start/stop real-time logging"));
    connect(m_loggingAction, &QAction::triggered, this, &WidgetLogSensors::loggingSet);
}

ErrorCode WidgetLogSensors::load(Vector<JsonKeyValue*>*)
{
    return ERR_OK;
}

ErrorCode WidgetLogSensors::save(Json*, bool)
{
    return ERR_OK;
}

// A null manager leaves the widget unconnected. Without telemetry the signals are still wired, but
// the initial state is not loaded.
void WidgetLogSensors::connectManager(WidgetManager* manager)
{
    if (!manager)
        return;
    m_manager = manager;
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetLogSensors::updateItems);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetLogSensors::updateLoggedValues);
    connect(manager, &WidgetManager::setLogStatusRequest, this, &WidgetLogSensors::setLogStatus);
    connect(this, &WidgetLogSensors::sensorsReset, manager, &WidgetManager::sensorsCleared);
    connect(this, &WidgetLogSensors::loggingSet, manager, &WidgetManager::logStatusChanged);
    connect(this, &WidgetLogSensors::sensorDblClick, manager, &WidgetManager::addSensorToActiveWidget);
    connect(this, &WidgetLogSensors::exportGPSRequest, manager, &WidgetManager::GPSExport);
    connect(this, &WidgetLogSensors::unitChanged, manager, &WidgetManager::unitChanged);

    const TelemetryData* telemetry = manager->getTelemetry();
    if (!telemetry)
        return;
    connect(telemetry, &TelemetryData::loggingStatusChanged, this, &WidgetLogSensors::setLogStatus);
    // The initial state comes in after the connections are made, so a later loggingStatusChanged
    // is not lost.
    setLogStatus(telemetry->getPackage()->isTelemetryLogging());
    updateItems(telemetry->getConstData());
}

// Expanding the whole tree after each reload shows every parameter. The name column is then fitted
// to the new names.
void WidgetLogSensors::updateItems(const QVector<TelemetrySensor>* sensors)
{
    m_model->sensorsChanged(sensors);
    expandAll();
    resizeColumnToContents(SensorsModel::ColumnName);
}

// The vector is only tested for null. The values are re-read through the model, which is told that
// the ColumnInfo cells of its top-level rows, 0 to rows - 1, have changed.
void WidgetLogSensors::updateLoggedValues(const QVector<TelemetrySensor>* sensors)
{
    if (!sensors)
        return;
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    emit m_model->dataChanged(m_model->index(0, SensorsModel::ColumnInfo),
                              m_model->index(rows - 1, SensorsModel::ColumnInfo));
}

void WidgetLogSensors::setLogStatus(bool status)
{
    m_loggingAction->setChecked(status);
}

// Rows for which varAt finds no variable emit nothing.
void WidgetLogSensors::onDoubleClicked(const QModelIndex& index)
{
    if (const TelemetryVar* var = m_model->varAt(index))
        emit sensorDblClick(var);
}

void WidgetLogSensors::customMenuRequested(const QPoint& pos)
{
    m_menu->popup(viewport()->mapToGlobal(pos));
}

// The press position is the origin from which mouseMoveEvent measures the drag distance.
void WidgetLogSensors::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    KadrelWidget<QTreeView>::mousePressEvent(event);
}

// A drag starts only with the left button held and a move of at least startDragDistance from the
// press. With a distance of 10, a move from (10,10) to (14,12) has length 6 and is an ordinary
// move. Once a drag starts, the base handler is skipped, so the view does no drag selection.
void WidgetLogSensors::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
        KadrelWidget<QTreeView>::mouseMoveEvent(event);
        return;
    }
    // The drag uses the current index, which the base press handler has already set to the pressed
    // row.
    const TelemetryVar* var = m_model->varAt(currentIndex());
    if (!var)
        return;
    startSensorDrag(var);
}

// No drag is started when SensorMimeData::create gives no data for the variable.
void WidgetLogSensors::startSensorDrag(const TelemetryVar* var)
{
    QMimeData* data = SensorMimeData::create(var);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap(SensorMimeData::isGps(var)
                                ? QStringLiteral(":/Icons/Program/Resources/globe32x32.png")
                                : QStringLiteral(":/Icons/Program/Resources/chart32x32.png")));
    drag->setHotSpot(QPoint(32, 0));
    // exec runs until the drop or cancel; copy is the default among the allowed actions. The QDrag
    // is released afterwards through deleteLater.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    drag->deleteLater();
}
