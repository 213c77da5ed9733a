/*
 * Stores a batch of telemetry packages as new logs under one chosen model and folder. The OK
 * button follows the chooser's model selection. accept() packs the packages not stored yet and
 * checks the model and folder again. It then builds one NewLog per package, named after its log
 * and with a long-format date as comment, and stores them. m_stored counts the successes, so a
 * later OK resumes after the last stored package.
 */
#include "dialogloadlogs.h"

#include "ui_dialogloadlogs.h"

#include <QLocale>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPushButton>

#include "config.h"
#include "database.h"
#include "logpacker.h"
#include "treemodel.h"
#include "widgetmodel.h"

DialogLoadLogs::DialogLoadLogs(QVector<TelemetryDataPackage> packages, QWidget* parent)
    : QDialog(parent)
    , m_packages(std::move(packages))
    , ui(new Ui::DialogLoadLogs)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &DialogLoadLogs::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &DialogLoadLogs::reject);
    ui->widgetModels->setEditingEnabled(false);
    ui->widgetModels->setAddButtonsVisible(true);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    // A focused model list would choose its first model by itself: the user chooses.
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setFocus();
    connect(ui->widgetModels, &WidgetModel::modelSelected, this, [this](int modelId, int folderId) {
        m_modelId = modelId;
        m_folderId = folderId;
        ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(modelId != 0);
    });
}

DialogLoadLogs::~DialogLoadLogs()
{
    delete ui;
}

WidgetModel* DialogLoadLogs::chooser() const
{
    return ui->widgetModels;
}

void DialogLoadLogs::accept()
{
    WidgetModel* chooser = ui->widgetModels;
    const int modelId = chooser->selectedModelId();
    if (modelId == 0)
        return;
    const QPersistentModelIndex folder(chooser->targetFolder());
    const bool topLevel = !folder.isValid();
    // A retry after a failure stores only the logs that are not stored yet.
    const QVector<TelemetryDataPackage> rest = m_packages.mid(m_stored);
    QVector<QByteArray> blobs;
    if (!LogPacker::pack(this, tr("Storing the log files..."), rest, &blobs))
        return;
    if (chooser->selectedModelId() != modelId || (!topLevel && !folder.isValid())) {
        QMessageBox::critical(this, tr("Error"),
                              tr("<b>Unable to store the log files</b><br>The chosen model or folder is gone."));
        return;
    }
    // One folder id is looked up and used for every log of the batch.
    const int folderId = topLevel ? 0 : Config::db()->getFoldersModel()->getFolderId(folder);
    QVector<NewLog> logs;
    for (int i = 0; i < rest.size(); ++i) {
        const TelemetryDataPackage& package = rest.at(i);
        NewLog log;
        log.modelId = modelId;
        log.folderId = folderId;
        log.fileName = package.getLogName();
        log.dateCreated = package.getLogDateTime();
        // The comment is the log's date in the system locale's long format.
        log.comment = QLocale::system().toString(log.dateCreated, QLocale::LongFormat);
        // Blob i belongs to rest[i], because pack was given rest in this order.
        log.blob = blobs.at(i);
        log.lengthMs = package.getMaxTimestamp();
        logs.append(log);
    }
    const QVector<StoredLog> stored = LogPacker::store(this, tr("Storing the log files..."), folder, logs);
    // The results are walked in order; m_stored grows once per entry up to the first missing or
    // refused one, and the message's %n count shows that total.
    for (int i = 0; i < rest.size(); ++i) {
        if (i >= stored.size() || !stored.at(i).ok()) {
            // The ones stored so far stay; OK again stores only the rest.
            QMessageBox::critical(this, tr("Error"),
                                  tr("<b>Unable to store the log file %1</b><br>The database refused it.<br>"
                                     "%n log file(s) of %2 stored.",
                                     nullptr, m_stored)
                                      .arg(rest.at(i).getLogName().toHtmlEscaped())
                                      .arg(m_packages.size()));
            return;
        }
        ++m_stored;
    }
    // A logId of 0, since several logs were stored and no single one is named.
    emit modelActivated(modelId, 0);
    QDialog::accept();
}
