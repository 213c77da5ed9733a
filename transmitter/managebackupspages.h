#ifndef MANAGEBACKUPSPAGES_H
#define MANAGEBACKUPSPAGES_H

#include "transmitterpages.h"

#include <QCoreApplication>
#include <QWizardPage>

class BackupsModel;
class QPlainTextEdit;
class QSortFilterProxyModel;
class QTreeView;

// Lists the backups of the database, shows the chosen one's description, and deletes a
// backup from the context menu.
class ManageBackupsManagePage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ManageBackupsManagePage(QWidget* parent = nullptr);

    int nextId() const override { return -1; }
    void initializePage() override;
    void cleanupPage() override;

    QTreeView* view() const { return m_view; }
    BackupsModel* model() const { return m_model; }
    QPlainTextEdit* description() const { return m_description; }
    // Deletes the backup of the view's row after asking; false when it was not deleted.
    bool deleteRow(const QModelIndex& viewIndex);

public slots:
    void onCustomMenuRequested(QPoint point);

private:
    BackupsModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTreeView* m_view = nullptr;
    QPlainTextEdit* m_description = nullptr;
};

// The backups list: id 20.
class ManageBackupsPages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(ManageBackupsPages)

public:
    static ManageBackupsPages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 0; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

private:
    ManageBackupsPages();
    QString m_intent;
    QString m_description;
};

#endif // MANAGEBACKUPSPAGES_H
