#ifndef INTROPAGE_H
#define INTROPAGE_H

#include <QWizardPage>

// The wizard's first page: one command link per job. A link jumps into its group by
// answering the group's first id from nextId() for the one step.
class IntroPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit IntroPage(QWidget* parent = nullptr);

    int nextId() const override { return m_nextId; }
    // Moves the wizard to the page with this id.
    void jumpTo(int id);

private:
    int m_nextId = -1;
};

#endif // INTROPAGE_H
