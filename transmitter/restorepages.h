#ifndef RESTOREPAGES_H
#define RESTOREPAGES_H

#include "filejobpage.h"
#include "restoreworker.h"
#include "transmitterpages.h"

#include <QCoreApplication>
#include <QWizardPage>

class BackupsModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTabWidget;
class QTreeView;
class QTreeWidget;

class RestoreIntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RestoreIntroPage(QWidget* parent = nullptr);
};

// Chooses the backup: a row of the database list or a zip file. A backup made of another
// transmitter model is restored only after the user agreed.
class RestoreSelectionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RestoreSelectionPage(QWidget* parent = nullptr);

    void initializePage() override;
    bool validatePage() override;

    QTabWidget* tabs() const { return m_tabs; }
    QTreeView* view() const { return m_view; }
    QLineEdit* fileEdit() const { return m_file; }
    QTreeWidget* contentsTree() const { return m_contents; }

    // The hardware id in the archive's "Config/Config.jsn", -1 when there is none.
    static int archiveHardwareId(const QString& zipPath);

signals:
    void backupSelected(BackupSource source);

private:
    void refresh();
    void showRow(const QModelIndex& current);
    // Asks when the backup's model differs from the connected transmitter's.
    bool confirmModel(int backupHwid);

    QTabWidget* m_tabs = nullptr;
    BackupsModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTreeView* m_view = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_file = nullptr;
};

class RestoreProgressPage : public FileJobPage
{
    Q_OBJECT

public:
    explicit RestoreProgressPage(QWidget* parent = nullptr);

    void initializePage() override;

signals:
    void restoreSuccessful();
    // Some entries were not restored (passed on to the finish page).
    void restoreIncomplete(QStringList skipped);

public slots:
    void onRestoreFinished() { handleFinished(); }
    void onRestoreError(RestoreWorker::ErrorType error, const QString& message) { handleError(int(error), message); }
    void onRequestBackupFromDb(int backupId);
    void setBackupSource(const BackupSource& source) { m_source = source; }

private:
    BackupSource m_source;
};

class RestoreFinishPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RestoreFinishPage(QWidget* parent = nullptr);
    int nextId() const override { return -1; }

public slots:
    // The entries that could not be restored; the page says so instead of success.
    void setSkipped(const QStringList& skipped);

private:
    QLabel* m_label = nullptr;
};

// The restore job: ids 30 to 33.
class RestorePages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(RestorePages)

public:
    static RestorePages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 3; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

private:
    RestorePages();
    QString m_intent;
    QString m_description;
};

#endif // RESTOREPAGES_H
