#ifndef UPDATERPAGES_H
#define UPDATERPAGES_H

#include "device.h"
#include "filejobpage.h"
#include "transmitterpages.h"
#include "updatessource.h"
#include "updateworker.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QVector>
#include <QWizard>
#include <QWizardPage>

class QComboBox;
class QLabel;
class QListWidget;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;
class SimpleWebViewer;
class TransmitterWizard;

// An item of the update overview tree: locked items keep their check state, folders sort
// before files.
class QFSTreeWidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;
};

class UpdateIntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UpdateIntroPage(QWidget* parent = nullptr);
};

// The detected transmitter, the catalogue download and the choice of one update.
class UpdateCheckPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UpdateCheckPage(QWidget* parent = nullptr);

    void initializePage() override;
    bool isComplete() const override;

    QListWidget* updateList() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* transmitterLabel() const { return m_transmitter; }
    QLabel* warningLabel() const { return m_warning; }
    SimpleWebViewer* viewer() const { return m_viewer; }
    const QVector<Update>& updates() const { return m_updates; }

signals:
    void selectedUpdateChanged(Update update);

private slots:
    void onUpdatesDataReady();
    void onUpdatesDataError(QString message);
    void onSelectionChanged();

private:
    TransmitterWizard* transmitterWizard() const;

    UpdatesSource m_source;
    QVector<Update> m_updates;
    QPointer<QMessageBox> m_errorBox;
    bool m_errorShown = false;
    QLabel* m_transmitter = nullptr;
    QLabel* m_warning = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QListWidget* m_list = nullptr;
    SimpleWebViewer* m_viewer = nullptr;
};

// Offers a backup first, with the extra button "Skip the backup".
class UpdateBackupSettingsPromptPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UpdateBackupSettingsPromptPage(QWidget* parent = nullptr);

    void initializePage() override;
    void cleanupPage() override;
    int nextId() const override;

private slots:
    void onSkipClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_skip = false;
    QList<QWizard::WizardButton> m_savedLayout;
    QMetaObject::Connection m_skipConnection;
};

// The update type and the tree of files and apps to write; a commit page.
class UpdateUpdateOverviewPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UpdateUpdateOverviewPage(QWidget* parent = nullptr);

    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;

    QComboBox* typeBox() const { return m_type; }
    QTreeWidget* tree() const { return m_tree; }
    QPlainTextEdit* descriptionBox() const { return m_description; }
    // Unchecked for the flags downloadOnly and optionalUnchecked, else checked.
    static Qt::CheckState getDefaultFileCheckState(const File& file);

signals:
    void filesToUpdateSelected(QVector<File> filesToUpdate);

public slots:
    void setSelectedUpdate(const Update& update) { m_update = update; }

private slots:
    void onUpdateTypeChanged(int comboIndex);
    void onUpdateCheckStateChanged(QTreeWidgetItem* item, int column);
    void onBackClicked();

private:
    void createUpdateTree(const Folder& folder, QTreeWidgetItem* parent);
    void createUpdateAppsTree(const QVector<LuaApp>& apps);
    QString mountPath() const;
    const Device* device() const;

    Update m_update;
    QComboBox* m_type = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QMetaObject::Connection m_backConnection;
};

// Runs the update worker.
class UpdateProgressPage : public FileJobPage
{
    Q_OBJECT

public:
    explicit UpdateProgressPage(QWidget* parent = nullptr);

    void initializePage() override;
    // Time without data after which one transfer is given up (for tests).
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

signals:
    void updateSuccessful();
    // The files passed over, by destination; empty when everything was written.
    void skippedFilesReported(QStringList files);

public slots:
    void setFilesToUpdate(const QVector<File>& filesToUpdate) { m_files = filesToUpdate; }

private slots:
    void onUpdateFinished();
    void onUpdateError(UpdateWorker::ErrorType error, const QString& message);

private:
    QVector<File> m_files;
    int m_stallTimeoutMs = 10000;
};

class UpdateFinishPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UpdateFinishPage(QWidget* parent = nullptr);
    int nextId() const override { return -1; }

    QLabel* label() const { return m_label; }

public slots:
    // Names the files that were not written, if any.
    void setSkippedFiles(const QStringList& files);

private:
    QLabel* m_label = nullptr;
};

// The update job: ids 50 to 58.
class UpdaterPages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(UpdaterPages)

public:
    static UpdaterPages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 8; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

private:
    UpdaterPages();
    QString m_intent;
    QString m_description;
};

#endif // UPDATERPAGES_H
