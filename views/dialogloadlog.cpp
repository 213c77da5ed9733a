/*
 * Collects a name, description, model and folder for the telemetry's current package and stores
 * that package as one new log. The OK button is enabled only while the model chooser reports a
 * non-zero model. showDialog() preselects a model named after the package, or adds one. accept()
 * packs the package into a blob and checks that the chosen model and folder survived the packing.
 * It then builds a NewLog, hands it to LogPacker::store, and emits modelActivated with the new log
 * id before closing.
 */
#include "dialogloadlog.h"

#include "ui_dialogloadlog.h"

#include <QLocale>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPushButton>

#include "config.h"
#include "database.h"
#include "logpacker.h"
#include "telemetrydata.h"
#include "treemodel.h"
#include "widgetmanager.h"
#include "widgetmodel.h"

DialogLoadLog::DialogLoadLog(WidgetManager* manager, QWidget* parent)
    : QDialog(parent)
    , m_manager(manager)
    , ui(new Ui::DialogLoadLog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &DialogLoadLog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &DialogLoadLog::reject);
    ui->widgetModels->setEditingEnabled(false);
    ui->widgetModels->setAddButtonsVisible(true);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_hint = tr("Hint: Select a model first.");
    ui->hintLabel->setText(m_hint);
    connect(ui->widgetModels, &WidgetModel::modelSelected, this, &DialogLoadLog::modelSelected);

    const TelemetryDataPackage* package = m_manager->getTelemetry()->getPackage();
    // The comment comes from the log file: shown and kept as plain text, never as markup.
    ui->description->setPlainText(package->getComment() + QStringLiteral("\n\n")
                                  + package->getLogDateTime().toString(tr("d-M-yyyy hh:mm:ss")));
    ui->name->setText(QStringLiteral("%1: %2").arg(package->getModelName(), package->getLogName()));
    // Selected so that typing replaces the proposed "model: log" name at once.
    ui->name->selectAll();
    // The name is what the user edits first; a focused model list would choose its first
    // model by itself.
    ui->name->setFocus();
}

DialogLoadLog::~DialogLoadLog()
{
    delete ui;
}

WidgetModel* DialogLoadLog::chooser() const
{
    return ui->widgetModels;
}

void DialogLoadLog::modelSelected(int modelId, int folderId)
{
    m_modelId = modelId;
    m_folderId = folderId;
    // A model id of 0 means nothing is chosen; then OK is disabled and the hint is shown again.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(modelId != 0);
    ui->hintLabel->setText(modelId != 0 ? QString() : m_hint);
}

void DialogLoadLog::showDialog()
{
    show();
    const QString modelName = m_manager->getTelemetry()->getPackage()->getModelName();
    // An empty model name leaves the choice to the user; a name the chooser does not know is added
    // as a new model.
    if (modelName.isEmpty())
        return;
    if (!ui->widgetModels->setCurrentModel(modelName))
        ui->widgetModels->newModel(modelName);
}

void DialogLoadLog::accept()
{
    WidgetModel* chooser = ui->widgetModels;
    const int modelId = chooser->selectedModelId();
    // The chooser's current selection is read directly rather than the id kept by modelSelected.
    if (modelId == 0)
        return;
    const QString name = ui->name->text();
    const QString description = ui->description->toPlainText();
    // A copy of the package as it is now, because the window keeps running while packing.
    const TelemetryDataPackage package = *m_manager->getTelemetry()->getPackage();
    // Persistent, so a folder removed during packing turns invalid and the check below catches it;
    // a folder that was invalid from the start means the top level, folder id 0.
    const QPersistentModelIndex folder(chooser->targetFolder());
    const bool topLevel = !folder.isValid();

    QVector<QByteArray> blobs;
    if (!LogPacker::pack(this, tr("Storing the log file..."), {package}, &blobs))
        return;
    // The window kept running while the log was packed: the choice must still stand.
    if (chooser->selectedModelId() != modelId || (!topLevel && !folder.isValid())) {
        QMessageBox::critical(this, tr("Error"),
                              tr("<b>Unable to store the log file</b><br>The chosen model or folder is gone."));
        return;
    }
    NewLog log;
    log.modelId = modelId;
    log.folderId = topLevel ? 0 : Config::db()->getFoldersModel()->getFolderId(folder);
    log.fileName = name;
    log.comment = description;
    log.dateCreated = package.getLogDateTime();
    // pack was given a single package, so the first blob is its blob.
    log.blob = blobs.first();
    log.lengthMs = package.getMaxTimestamp();
    const QVector<StoredLog> stored = LogPacker::store(this, tr("Storing the log file..."), folder, {log});
    // An empty result and a log id of 0 both count as failure, and the dialog stays open.
    const int logId = stored.isEmpty() ? 0 : stored.first().logId;
    if (logId == 0) {
        QMessageBox::critical(this, tr("Error"),
                              tr("<b>Unable to store the log file</b><br>The database refused it."));
        return;
    }
    emit modelActivated(modelId, logId);
    QDialog::accept();
}
