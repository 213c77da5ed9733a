#ifndef BACKUPPAGES_H
#define BACKUPPAGES_H

#include "backupworker.h"
#include "device.h"
#include "filejobpage.h"
#include "transmitterpages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWizardPage>

class CheckableFileSystemModel;
class QComboBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTreeView;
class QTreeWidget;
class TransmitterWizard;

// What a backup takes from the volume's top level: Minimal and Standard name folders,
// Custom is whatever the user checked.
class BackupScope
{
    Q_DECLARE_TR_FUNCTIONS(BackupScope)

public:
    enum Type
    {
        Minimal = 0,
        Standard = 1,
        Custom = 2
    };
    static const QStringList minimal;
    static const QStringList standard;

    explicit BackupScope(int type = Standard) : m_type(type) {}
    int type() const { return m_type; }
    QString getName() const;
    // Whether a top-level folder of this name belongs to the scope (letter case ignored).
    bool contains(const QString& name) const;

private:
    int m_type;
};

// Fills a one-column tree with the paths (those starting with `prefix`, which is cut off),
// one item per path component.
void fillContentsTree(QTreeWidget* tree, const QStringList& paths, const QString& prefix);

// The volume's default backup file in the home folder: "<name>_V<version>.zip", or with
// "_1", "_2", ... when that exists.
QString defaultBackupFile(const Device& device);
// The transmitter's display name as a file name part: trimmed, blanks as '-'.
QString backupBaseName(const Device& device);

class BackupIntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit BackupIntroPage(QWidget* parent = nullptr);
};

class BackupSelectionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit BackupSelectionPage(QWidget* parent = nullptr);

    void initializePage() override;
    bool isComplete() const override { return m_complete; }
    // Collects the selection and hands it on before the wizard moves on.
    bool validatePage() override;

    CheckableFileSystemModel* model() const { return m_model; }
    QComboBox* scopeBox() const { return m_scope; }
    // The checked paths in archive order: a folder before what lies in it; a fully checked
    // folder is listed from the disk, a partly checked one from the tree.
    QStringList collectSelection();

signals:
    void pathsSelected(QStringList paths);

public slots:
    void onCheckStateChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onBackupTypeChanged(int index);
    void onDirectoryLoaded(const QString& path);
    void initializeModel();

private:
    void collect(const QModelIndex& folder, QStringList* out);
    void walkDisk(const QString& folder, QStringList* out);

    QComboBox* m_scope = nullptr;
    QTreeView* m_view = nullptr;
    CheckableFileSystemModel* m_model = nullptr;
    QString m_canonicalRoot;
    bool m_complete = false;
};

class BackupInformationPage : public QWizardPage
{
    Q_OBJECT

public:
    static constexpr qint64 kDatabaseLimit = 32 * 1024 * 1024;
    static constexpr qint64 kDatabaseWarning = 8 * 1024 * 1024;

    explicit BackupInformationPage(QWidget* parent = nullptr);

    void initializePage() override;
    bool validatePage() override;
    bool isComplete() const override;

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* pathEdit() const { return m_path; }
    QRadioButton* databaseButton() const { return m_toDatabase; }
    QRadioButton* fileButton() const { return m_toFile; }
    QTreeWidget* contentsTree() const { return m_contents; }

signals:
    void saveLocationChanged(BackupInfo info);

public slots:
    void saveToDbChecked(bool checked);
    void saveToFileChecked(bool checked);
    void setBackupPaths(const QStringList& paths) { m_paths = paths; }

private:
    qint64 selectionSize() const;

    QStringList m_paths;
    QLabel* m_summary = nullptr;
    QRadioButton* m_toDatabase = nullptr;
    QRadioButton* m_toFile = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_path = nullptr;
    QWidget* m_browse = nullptr;
    QTreeWidget* m_contents = nullptr;
};

class BackupBackupProgressPage : public FileJobPage
{
    Q_OBJECT

public:
    explicit BackupBackupProgressPage(QWidget* parent = nullptr);

    void initializePage() override;

signals:
    void backupSuccessful();

public slots:
    void onBackupFinished() { handleFinished(); }
    void onBackupError(BackupWorker::ErrorType error, const QString& message) { handleError(int(error), message); }
    void onInsertBackupDbRequest(int hwid, const QString& name, const QString& description,
                                 const QStringList& fileList, const QByteArray& backup);
    void setBackupPaths(const QStringList& paths) { m_paths = paths; }
    void setBackupInfo(const BackupInfo& info) { m_info = info; }

private:
    QStringList m_paths;
    BackupInfo m_info;
};

class BackupFinishPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit BackupFinishPage(QWidget* parent = nullptr);
    int nextId() const override { return -1; }
};

// The backup job: ids 10 to 14.
class BackupPages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(BackupPages)

public:
    static BackupPages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 4; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

    // Wires a selection, information and progress page as the backup job does (the update
    // job shows its own instances of them).
    static void connectPages(BackupSelectionPage* selection, BackupInformationPage* information,
                             BackupBackupProgressPage* progress);

private:
    BackupPages();
    QString m_intent;
    QString m_description;
};

#endif // BACKUPPAGES_H
