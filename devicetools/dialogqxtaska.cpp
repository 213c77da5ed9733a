#include "dialogqxtaska.h"

#include "config.h"
#include "database.h"
#include "qxtrecordsmodel.h"
#include "queuedcall.h"
#include "selectabletableview.h"
#include "serialportwrapper.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QListWidgetItem* pageItem(QListWidget* list, const QString& icon, const QString& text)
{
    auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/Icons/Program/Resources/") + icon), text, list);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

DialogQXTaska::DialogQXTaska(SerialPortWrapper* worker, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_worker(worker)
{
    setAttribute(Qt::WA_DeleteOnClose);

    queueCall(worker, &SerialPortWrapper::setQXTMode, true);
    if (worker) {
        connect(worker, &SerialPortWrapper::QXTaskaRecordsLoaded, this, &DialogQXTaska::handleRecordsLoaded);
        connect(worker, &SerialPortWrapper::QXTaskaSensorsDetected, this, &DialogQXTaska::handleSensorsDetected);
        connect(worker, &SerialPortWrapper::QXTaskaSoundFilesLoaded, this, &DialogQXTaska::handleSoundsLoaded);
        connect(worker, &SerialPortWrapper::QXTaskaLogItemsLoaded, this,
                [this](int status, const QVector<TelemetryDataPackage>&) { QXTaskaLogItemsLoaded(status); });
    }
    m_close = new QPushButton(tr("Close"), this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    queueCall(worker, &SerialPortWrapper::QXTaskaReadFATRequest);
    m_busy.setBusy(true);

    m_pages = new QListWidget(this);
    m_pages->setViewMode(QListView::IconMode);
    m_pages->setIconSize(QSize(96, 96));
    m_pages->setMovement(QListView::Static);
    m_pages->setFixedWidth(140);
    m_pages->setSpacing(12);
    pageItem(m_pages, QStringLiteral("chart96x96.png"), tr("Recordings"));
    pageItem(m_pages, QStringLiteral("audio96x96.png"), tr("Audio files"));
    pageItem(m_pages, QStringLiteral("quibex96x96.png"), tr("QUIBEX screen"));

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(buildRecordsPage());
    m_stack->addWidget(buildSoundsPage());
    m_stack->addWidget(new QWidget(m_stack)); // the box's screen: nothing to show yet

    m_pages->setCurrentRow(0);
    connect(m_pages, &QListWidget::currentItemChanged, this, &DialogQXTaska::changePage);

    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(m_pages);
    pagesRow->addWidget(m_stack, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pagesRow);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    setWindowTitle(tr("QUIBEX taska Dialog"));
    resize(640, 480);
}

DialogQXTaska::~DialogQXTaska()
{
    release();
}

void DialogQXTaska::run(SerialPortWrapper* worker, QWidget* parent)
{
    QPointer<DialogQXTaska> dialog = new DialogQXTaska(worker, parent);
    dialog->exec();
}

QWidget* DialogQXTaska::buildRecordsPage()
{
    auto* page = new QWidget(this);
    m_model = new QXTRecordsModel(this);
    m_view = new SelectableTableView(page);
    m_view->setModel(m_model);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_load = new QPushButton(tr("Load"), page);
    m_load->setEnabled(false);
    m_view->setEnabled(false);
    connect(m_load, &QPushButton::clicked, this, [this] { loadRecordPressed(false); });
    connect(m_view, &SelectableTableView::itemDoubleClicked, this, [this] { loadRecordPressed(true); });

    auto* row = new QHBoxLayout;
    row->addWidget(m_load);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(m_view);
    layout->addLayout(row);
    return page;
}

QWidget* DialogQXTaska::buildSoundsPage()
{
    auto* page = new QWidget(this);
    m_sounds = new QTableWidget(0, 2, page);
    m_sounds->setHorizontalHeaderLabels({tr("Filename"), tr("Size")});
    m_sounds->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_sounds->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_sounds->horizontalHeader()->setSectionsClickable(false);
    m_sounds->verticalHeader()->setSectionsClickable(false);
    m_sounds->setShowGrid(false);
    m_sounds->setWordWrap(false);
    m_sounds->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(m_sounds);
    return page;
}

void DialogQXTaska::changePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    QListWidgetItem* item = current ? current : previous;
    if (item)
        m_stack->setCurrentIndex(m_pages->row(item));
}

void DialogQXTaska::handleRecordsLoaded(const SoundFATVector& records)
{
    m_model->setRecords(records);
    m_view->resizeColumnsToContents();
    const bool any = !records.isEmpty();
    m_load->setEnabled(any);
    m_view->setEnabled(any);
    m_busy.setBusy(false);
}

void DialogQXTaska::handleSoundsLoaded(const SoundFATVector& sounds)
{
    m_sounds->clearContents();
    m_sounds->setRowCount(0);
    for (int i = 0; i < sounds.size(); ++i) {
        m_sounds->insertRow(i);
        const QString texts[2] = {QXTRecordsModel::nameText(sounds[i]), QStringLiteral("%1 B").arg(sounds[i].len)};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_sounds->setItem(i, column, item);
        }
    }
    m_sounds->resizeColumnsToContents();
}

void DialogQXTaska::handleSensorsDetected(const QVector<SensorData>& sensors)
{
    for (const SensorData& sensor : sensors)
        Config::db()->addSensorData(sensor);
}

void DialogQXTaska::loadRecordPressed(bool doubleClickedItem)
{
    Q_UNUSED(doubleClickedItem)
    QVector<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    m_load->setEnabled(false);
    m_view->setEnabled(false);
    m_busy.setBusy(true);
    m_loading = true;
    queueCall(m_worker.data(), &SerialPortWrapper::QXTaskaReadLogItems, rows);
}

void DialogQXTaska::QXTaskaLogItemsLoaded(int status)
{
    // Only the answer to this dialog's own request.
    if (!m_loading)
        return;
    m_loading = false;
    m_busy.setBusy(false);
    m_load->setEnabled(true);
    m_view->setEnabled(true);
    if (status != 0) {
        // Heap and watched: the dialog may be closed while the box is open.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, tr("QUIBEX taska Error"),
                                                    tr("Error loading data record"), QMessageBox::Ok, this);
        box->exec();
        delete box.data();
        return;
    }
    accept();
}

void DialogQXTaska::done(int result)
{
    release();
    QDialog::done(result);
}

void DialogQXTaska::closeEvent(QCloseEvent* event)
{
    release();
    QDialog::closeEvent(event);
}

void DialogQXTaska::release()
{
    if (m_released)
        return;
    m_released = true;
    SerialPortWrapper* worker = m_worker.data();
    // A card read blocks the worker until it ends: stop it at once rather than after it.
    if (m_loading && worker)
        worker->QXTaskaCancelLoading();
    m_loading = false;
    queueCall(worker, &SerialPortWrapper::setQXTMode, false);
    queueCall(worker, &SerialPortWrapper::setPercentageLoaded, 100);
    m_busy.setBusy(false);
}
