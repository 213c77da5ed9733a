#include "intropage.h"

#include <QWizard>

IntroPage::IntroPage(QWidget* parent)
    : QWizardPage(parent)
{
}

void IntroPage::jumpTo(int id)
{
    QWizard* owner = wizard();
    if (!owner)
        return;
    m_nextId = id;
    owner->next();
    // Back on this page, it is a final page again.
    m_nextId = -1;
}
