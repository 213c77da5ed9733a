/*
 * Registers each job group under its own block of ten ids from 10 on, and gives the intro page one
 * command link per group that jumps to the group's first page. Every close path first asks the
 * current page through a synthetic close event. m_closeAgreed keeps the page from being asked
 * twice when a close event leads on into reject().
 */
#include "transmitterwizard.h"

#include "appmanagerpages.h"
#include "backuppages.h"
#include "intropage.h"
#include "managebackupspages.h"
#include "restorepages.h"
#include "synclogspages.h"
#include "updaterpages.h"
#include "transmitterpages.h"

#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QIcon>
#include <QVBoxLayout>

TransmitterWizard::TransmitterWizard(const Device& device, QWidget* parent)
    : QWizard(parent)
    , m_device(device)
    , m_volume(device.path, VolumePresence::TransmitterDisk)
{
    // Drops the inherited window type and the help button, then makes the wizard a top-level
    // window with a title bar and minimize, maximize and close buttons.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask & ~Qt::WindowContextHelpButtonHint) | Qt::Window
                   | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Kept so pages that change the button row can put it back.
    m_layout = {QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::CommitButton,
                QWizard::FinishButton, QWizard::CancelButton};
    setWindowModality(Qt::ApplicationModal);
    // The wizard frees itself once closed; each request builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWizardStyle(QWizard::ModernStyle);
    setOptions(QWizard::NoBackButtonOnLastPage | QWizard::NoCancelButtonOnLastPage);
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/transmitter32x32.png")));
    setMinimumSize(680, 510);
    setWindowTitle(tr("ZEVI Transmitter Wizard"));

    // The jobs of a later version take the blocks after these (50 on).
    addPages(&BackupPages::getInstance());
    addPages(&ManageBackupsPages::getInstance());
    addPages(&RestorePages::getInstance());
    addPages(&SyncLogsPages::getInstance());
    addPages(&UpdaterPages::getInstance());
    addPages(&AppManagerPages::getInstance());

    m_intro = new IntroPage(this);
    m_intro->setButtonText(QWizard::FinishButton, tr("Exit"));
    auto* layout = new QVBoxLayout(m_intro);
    for (size_t k = 0; k < m_groups.size(); ++k) {
        TransmitterPages* group = m_groups[k];
        auto* link = new QCommandLinkButton(group->getIntent(), group->getDescription(), m_intro);
        QFont font = link->font();
        font.setPointSizeF(font.pointSizeF() * 1.1);
        link->setFont(font);
        link->setIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/li-fw16x16.png")));
        // With base 50 and a first index of 0, the update group's link jumps to id 50.
        const int id = m_bases[k] + group->firstPage();
        connect(link, &QCommandLinkButton::clicked, m_intro, [this, id] { m_intro->jumpTo(id); });
        layout->addWidget(link);
    }
    layout->addStretch(1);
    setPage(kIntroPageId, m_intro);
    setStartId(kIntroPageId);

    setButtonLayout(m_layout);
    resize(800, 600);
}

TransmitterWizard::~TransmitterWizard() = default;

void TransmitterWizard::addPages(TransmitterPages* pages)
{
    m_groups.push_back(pages);
    m_bases.push_back(m_base);
    const std::vector<QWizardPage*> created = pages->createPages(this);
    // Page i of a group gets id base + i, and created pages beyond lastPage are not registered.
    // The next group starts ten ids later whatever this group's size, so the second group starts
    // at 20.
    for (int i = pages->firstPage(); i <= pages->lastPage(); ++i) {
        const size_t position = size_t(i - pages->firstPage());
        if (position < created.size())
            setPage(m_base + i, created[position]);
    }
    m_base += 10;
}

bool TransmitterWizard::currentPageAgrees()
{
    QWizardPage* page = currentPage();
    if (!page)
        return true;
    // The page's own close handling, without hiding it.
    QCloseEvent event;
    // sendEvent calls the page's handler directly; a QCloseEvent starts out accepted, so a page
    // that never calls ignore() agrees.
    QCoreApplication::sendEvent(page, &event);
    return event.isAccepted();
}

void TransmitterWizard::closeEvent(QCloseEvent* event)
{
    if (!m_closeAgreed && !currentPageAgrees()) {
        event->ignore();
        return;
    }
    // The dialog's close handling calls reject(), which must not ask a second time.
    m_closeAgreed = true;
    QWizard::closeEvent(event);
    // If the base handling leaves the event ignored, the flag is cleared so that the next close
    // asks the page again.
    if (!event->isAccepted())
        m_closeAgreed = false;
}

void TransmitterWizard::reject()
{
    // Cancel and Escape arrive here directly; the page must agree unless closeEvent has already
    // obtained its agreement.
    if (!m_closeAgreed && !currentPageAgrees())
        return;
    m_closeAgreed = true;
    QWizard::reject();
}
