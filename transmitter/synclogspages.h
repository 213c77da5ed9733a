#ifndef SYNCLOGSPAGES_H
#define SYNCLOGSPAGES_H

#include "databaserecords.h"
#include "synclogcollector.h"
#include "syncworker.h"
#include "transmitterlogsmodel.h"
#include "transmitterpages.h"

#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>
#include <QWizardPage>

class QProgressBar;

class TransmitterLogsView;

// Lists the transmitter's logs by day; "Synchronize" imports the ticked ones into the log
// database, each under the model chosen for it, in a folder "yyyy/MM/dd" of that model.
// One import runs at a time. The worker reads and packs the logs; this page, in the GUI
// thread, creates proposed models and tells the worker where each log goes; the worker
// writes it (and a new folder for it) and this page shows it in the folder tree, then lets
// the worker go on.
class SyncLogsSyncPage : public QWizardPage
{
    Q_OBJECT

public:
    // One chosen log: what the worker's item number stands for.
    struct Entry
    {
        QString path;
        QDateTime dateTime;
        QPersistentModelIndex row; // the log's row when it is listed; invalid otherwise
        int modelPosition = -1;    // in the log model's model list; -1 until known
    };

    explicit SyncLogsSyncPage(QWidget* parent = nullptr);
    ~SyncLogsSyncPage() override;

    void initializePage() override;
    bool isComplete() const override;
    // The commit button: starts the import; passes once the import has succeeded.
    bool validatePage() override;

    TransmitterLogsView* view() const { return m_view; }
    TransmitterLogsModel* logsModel() const { return m_logs; }
    QProgressBar* progressBar() const { return m_progress; }
    SyncWorker* worker() const { return m_worker; }

    // The ticked logs that are not stored yet, found by walking the volume's "Log" folder;
    // rows the tree has not listed yet take the state of their folder. Walks the volume
    // on the calling thread; the import itself collects on its own thread.
    QVector<Entry> collectLogs();

public slots:
    void syncLogs();
    // Stops a running import and waits for its thread, serving events but no user input.
    void abortLogsSync();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onCollected(const QVector<SyncWorker::Item>& items);
    void onLogCreated(int item, const SyncWorker::LoadedLog& log);
    void onLogStored(int item, const NewLog& log, const StoredLog& stored);
    void onSyncError(SyncWorker::ErrorType error, const QString& message);
    void onSyncComplete();
    void onSyncSuccessful();
    void deleteWorker();
    void initializeModel();
    void onRootRemoved();

private:
    // What the tree shows of the "Log" folder (its listed rows kept in m_listedRows).
    SyncLogCollector collector();
    void listRows(const QModelIndex& row, const QString& path, QHash<QString, Qt::CheckState>* states);
    QVector<Entry> entriesFor(const QVector<SyncWorker::Item>& items) const;
    // Where one loaded log goes (its model made when it is a proposed one); false with the
    // error's type and text when it cannot go anywhere.
    bool prepareLog(int item, const SyncWorker::LoadedLog& log, SyncWorker::Target* target,
                    SyncWorker::ErrorType* type, QString* message);
    bool submitNewModel(ModelData& model);
    // The model's first top-level folder of that name (and of that id, unless 0); invalid
    // when there is none.
    QModelIndex logFolder(int modelId, const QString& name, int id = 0);
    void setCancelAborts(bool aborts);
    void showNoneChosen();
    void showContextMenu(const QPoint& point);
    bool running() const;
    QString logFolderPath() const;

    TransmitterLogsView* m_view = nullptr;
    QProgressBar* m_progress = nullptr;
    QPointer<TransmitterLogsModel> m_logs;
    SyncWorker* m_worker = nullptr;
    QVector<Entry> m_entries;
    QHash<QString, QPersistentModelIndex> m_listedRows; // the listed logs when the import started
    bool m_noneChosen = false;
    QString m_root;
    bool m_volume = false;
    bool m_succeeded = false;
};

class SyncLogsFinishPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit SyncLogsFinishPage(QWidget* parent = nullptr);
    int nextId() const override { return -1; }
};

// The log import: ids 40 and 41.
class SyncLogsPages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(SyncLogsPages)

public:
    static SyncLogsPages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 1; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

private:
    SyncLogsPages();
    QString m_intent;
    QString m_description;
};

#endif // SYNCLOGSPAGES_H
