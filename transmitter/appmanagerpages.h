#ifndef APPMANAGERPAGES_H
#define APPMANAGERPAGES_H

#include "transmitterpages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWizardPage>

class AppsManager;
class QBoxLayout;
class QStatusBar;

// The wizard page of the Lua app manager: it makes the manager widget on its first visit,
// hands it the transmitter, and shows the manager's messages in a status bar at the left of
// the wizard's buttons.
class AppManagerPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit AppManagerPage(QWidget* parent = nullptr);

    void initializePage() override;
    void cleanupPage() override;

    AppsManager* manager() const { return m_manager; }
    QStatusBar* statusBar() const { return m_statusBar; }

private:
    QBoxLayout* findButtonRow() const;

    AppsManager* m_manager = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QPointer<QBoxLayout> m_buttonRow;
};

// The app manager job: id 60.
class AppManagerPages : public TransmitterPages
{
    Q_DECLARE_TR_FUNCTIONS(AppManagerPages)

public:
    static AppManagerPages& getInstance();

    int firstPage() const override { return 0; }
    int lastPage() const override { return 0; }
    std::vector<QWizardPage*> createPages(QWidget* parent) override;
    QString getIntent() const override { return m_intent; }
    QString getDescription() const override { return m_description; }

private:
    AppManagerPages();
    QString m_intent;
    QString m_description;
};

#endif // APPMANAGERPAGES_H
