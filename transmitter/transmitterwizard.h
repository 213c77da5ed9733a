#ifndef TRANSMITTERWIZARD_H
#define TRANSMITTERWIZARD_H

#include "device.h"
#include "volumepresence.h"

#include <QList>
#include <QWizard>

#include <vector>

class IntroPage;
class TransmitterPages;

// The window through which the user works with a transmitter mounted as a USB volume: an
// intro page with one command link per job, and the jobs' pages in blocks of ten ids
// (intro 1, backup 10-14, manage backups 20, restore 30-33, log import 40-41, update 50-58,
// Lua apps 60).
//
// Closing, by Cancel, Escape or the window's close button, first asks the current page: a
// page that runs a file job asks the user whether to cancel it and may refuse.
class TransmitterWizard : public QWizard
{
    Q_OBJECT

public:
    static constexpr int kIntroPageId = 1;

    TransmitterWizard(const Device& device, QWidget* parent = nullptr);
    ~TransmitterWizard() override;

    // Registers a group under the next free block of ids.
    void addPages(TransmitterPages* pages);

    const Device& device() const { return m_device; }
    // The volume's root folder.
    QString mountPath() const { return m_device.path; }
    // The volume as it was when the wizard opened: the jobs stop once it has gone, and
    // start nothing when no transmitter disk was mounted at the mount path then.
    const VolumePresence& volume() const { return m_volume; }
    // The wizard's standard button layout.
    const QList<QWizard::WizardButton>& standardLayout() const { return m_layout; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks the current page whether the wizard may close.
    bool currentPageAgrees();

    const Device m_device;
    const VolumePresence m_volume;
    int m_base = 10;
    std::vector<TransmitterPages*> m_groups;
    // The id base of each group, in registration order.
    std::vector<int> m_bases;
    QList<QWizard::WizardButton> m_layout;
    IntroPage* m_intro = nullptr;
    bool m_closeAgreed = false;
};

#endif // TRANSMITTERWIZARD_H
