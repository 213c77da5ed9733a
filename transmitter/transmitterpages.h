#ifndef TRANSMITTERPAGES_H
#define TRANSMITTERPAGES_H

#include <QString>

#include <vector>

class QWidget;
class QWizardPage;

// One job of the transmitter wizard: a chain of pages under its own block of ten page ids.
// Each group is a single object for the whole run; every wizard asks it for fresh pages.
class TransmitterPages
{
public:
    virtual ~TransmitterPages() = default;
    // Index of the first and the last page; a page's id is the group's base plus its index.
    virtual int firstPage() const = 0;
    virtual int lastPage() const = 0;
    // The pages from firstPage to lastPage, children of `parent` (the wizard), wired
    // together.
    virtual std::vector<QWizardPage*> createPages(QWidget* parent) = 0;
    // Title and second line of the group's command link on the intro page.
    virtual QString getIntent() const = 0;
    virtual QString getDescription() const = 0;
};

#endif // TRANSMITTERPAGES_H
