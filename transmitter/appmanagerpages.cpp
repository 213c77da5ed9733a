/*
 * Provides the wizard page that hosts the Lua app manager, and the singleton job that creates that
 * one page. The page makes its AppsManager on the first initializePage only. Every visit then
 * gives the manager the wizard's mount path, volume, hardware and firmware version and configured
 * app sources. It also replaces the first item of the wizard's horizontal button row with its
 * status bar. cleanupPage reverses this: it clears the sources, takes the status bar out and puts
 * a stretch back at the front of the row.
 */
#include "appmanagerpages.h"

#include "appslistmodel.h"
#include "appsmanager.h"
#include "config.h"
#include "transmitterwizard.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QVersionNumber>

AppManagerPage::AppManagerPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(tr("Lua App Manager"));
    setButtonText(QWizard::FinishButton, tr("Close"));
    setFinalPage(true);
    new QVBoxLayout(this);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->hide();
}

// Searches only one level deep: the layouts held directly by the wizard's child widgets. The first
// left-to-right or right-to-left box found is taken as the button row. Null is returned without a
// wizard or when no such box exists, and the status bar then stays hidden.
QBoxLayout* AppManagerPage::findButtonRow() const
{
    QWizard* owner = wizard();
    if (!owner)
        return nullptr;
    // The wizard keeps its buttons in a horizontal box inside one of its child widgets'
    // layouts; the toolkit does not name it.
    for (QObject* child : owner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->layout())
            continue;
        QLayout* layout = widget->layout();
        for (int i = 0; i < layout->count(); ++i) {
            auto* box = qobject_cast<QBoxLayout*>(layout->itemAt(i)->layout());
            if (box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft))
                return box;
        }
    }
    return nullptr;
}

// Does nothing outside a TransmitterWizard. The version is built from two parts, so versionH 2 and
// versionL 5 give 2.5. The button row is looked up once and kept in a QPointer, so it reads as
// null if that layout is destroyed. takeAt(0) followed by delete frees only the layout item, not a
// widget it may hold.
void AppManagerPage::initializePage()
{
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    if (!owner)
        return;
    owner->setOption(QWizard::NoBackButtonOnLastPage, false);
    if (!m_manager) {
        m_manager = new AppsManager(this);
        connect(m_manager, &AppsManager::statusChanged, m_statusBar, &QStatusBar::showMessage);
        layout()->addWidget(m_manager);
    }
    const Device& device = owner->device();
    m_manager->setTransmitterPath(owner->mountPath());
    m_manager->setVolume(owner->volume());
    m_manager->setTransmitter(device.versionHW, QVersionNumber(device.versionH, device.versionL));
    m_manager->setCustomAppsSources(Config::getInstance()->appSources);
    if (!m_buttonRow)
        m_buttonRow = findButtonRow();
    if (m_buttonRow) {
        if (QLayoutItem* first = m_buttonRow->takeAt(0))
            delete first;
        m_buttonRow->insertWidget(0, m_statusBar);
        m_statusBar->show();
        m_buttonRow->invalidate();
    }
}

// Inserting a stretch at index 0 pushes the buttons back to the right once the status bar has left
// the row.
void AppManagerPage::cleanupPage()
{
    if (QWizard* owner = wizard())
        owner->setOption(QWizard::NoBackButtonOnLastPage, true);
    if (m_manager)
        m_manager->setCustomAppsSources({});
    if (m_buttonRow) {
        m_buttonRow->removeWidget(m_statusBar);
        m_statusBar->hide();
        m_buttonRow->insertStretch(0, 1);
        m_buttonRow->invalidate();
    }
    QWizardPage::cleanupPage();
}

// A function-local static, built on the first call and shared by every later caller.
AppManagerPages& AppManagerPages::getInstance()
{
    static AppManagerPages instance;
    return instance;
}

AppManagerPages::AppManagerPages()
    : m_intent(tr("Lua App Manager")), m_description(tr("Manage Lua applications in your Corvo transmitter."))
{
}

std::vector<QWizardPage*> AppManagerPages::createPages(QWidget* parent)
{
    return {new AppManagerPage(parent)};
}
