// The transmitter wizard on a fake volume that the volume watcher finds through a fake
// /sys and /proc: page ids, the jumps from the intro page, a backup and a restore run
// through the pages, the backups list, closing while a job runs, and the checkable volume
// tree under it.

#include "../shell/modalanswerer.h"
#include "backuppages.h"
#include "backupsmodel.h"
#include "checkablefilesystemmodel.h"
#include "childprocess.h"
#include "config.h"
#include "database.h"
#include "failingdisk.h"
#include "fakevolume.h"
#include "filejobpage.h"
#include "intropage.h"
#include "managebackupspages.h"
#include "restorepages.h"
#include "shellregistry.h"
#include "stagingfiles.h"
#include "testfiles.h"
#include "transmitterservices.h"
#include "transmitterwizard.h"

#include <QAbstractButton>
#include <QCommandLinkButton>
#include <QDirIterator>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include "queuedsignalspy.h"

#include <quazip.h>

#include <atomic>
#include <chrono>
#include <future>


namespace {

QStringList archiveNames(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("<unreadable>")};
    const QStringList names = zip.getFileNameList();
    zip.close();
    return names;
}

// Titles of the message boxes the answerer saw (the wizard itself is modal too).
QStringList boxTitles(const ModalAnswerer& answerer)
{
    QStringList titles;
    for (const ModalRecord& record : answerer.records) {
        if (record.kind == "box")
            titles << record.title;
    }
    return titles;
}

bool buttonShown(QWizard* wizard, QWizard::WizardButton which)
{
    QAbstractButton* button = wizard->button(which);
    return button && button->isVisible();
}

// What a folder holds, hidden entries included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A backup of every file and folder of a test volume of model `hw`, built in `dir`, as a
// zip file there ("full.zip"); its "Model/model1.jsn" differs from the test volume's.
// Empty when it could not be made.
QString fullBackup(const QString& dir, int hw)
{
    const QString source = dir + "/source";
    if (!FakeVolume::build(source, hw) || !writeFile(source + "/Model/model1.jsn", "from the backup"))
        return QString();
    QStringList paths;
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    BackupInfo info;
    info.location = 2;
    info.filePath = dir + "/full.zip";
    BackupWorker worker(source, paths, QString(), info);
    QueuedSignalSpy done(worker.getThread(), &QThread::finished);
    worker.start();
    if (!done.waitForCount(1, 60000) || archiveNames(info.filePath).size() <= 20)
        return QString();
    return info.filePath;
}

QByteArray statusOf(const QString& volume)
{
    return readFile(volume + "/Config/Backup.jsn").simplified().replace(" ", "");
}

// Answers the boxes as a user who goes on: Ignore where it is offered, else OK. The wizard
// (also modal) is the one `wizard` points to at the time.
void answerIgnoring(ModalAnswerer* answerer, const QPointer<TransmitterWizard>* wizard)
{
    answerer->setHandler([wizard](QWidget* modal, const ModalRecord&) {
        if (modal == wizard->data())
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && (ModalAnswerer::clickButton(box, "Ignore") || ModalAnswerer::clickButton(box, "OK"));
    });
}

} // namespace

class TestTransmitterWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openedThroughRegistry();
    void pageIdsAndJumps();
    void backupThroughPages();
    void backupFileNames_data();
    void backupFileNames();
    void restoreAsksForOtherModel();
    void restoreFromDatabaseTab();
    void backupsListDeletes();
    void closeDuringJob_data();
    void closeDuringJob();
    void escapeClosesIdleWizard();
    void backupStopsWhenPulled();
    void restoreStopsWhenPulled();
    void openWizardWhilePulled();
    void volumePresence_data();
    void volumePresence();
    void otherTransmitterInItsPlace_data();
    void otherTransmitterInItsPlace();
    void openedWithoutTransmitterDisk();
    void pulledAsEntryFails();
    void backupNotReadBack_data();
    void backupNotReadBack();
    void backupKeepsFilesNotItsOwn();
    void backupToFullDisk();
    void restoreRemovesStoppedJobsFiles();
    void restoreOntoRefusingVolume_data();
    void restoreOntoRefusingVolume();

    void checkPropagation();
    void newRowsFollowCheckedFolder();
    void rootRemovedOnce();

private:
    TransmitterWizard* openWizard();
    // Goes through the backup pages to the start of a backup into `target`.
    bool startBackup(TransmitterWizard* wizard, const QString& target);
    // Goes through the restore pages to the start of a restore from the zip file.
    bool startRestore(TransmitterWizard* wizard, const QString& archive);
    // The Device the volume watcher reports now (the volume plugged in).
    bool reported(Device* device);

    FakeVolume::MountedVolume* m_volume = nullptr;
    Device m_device;
    QPointer<TransmitterWizard> m_wizard;
};

void TestTransmitterWizard::initTestCase()
{
    QDir().mkpath(Config::configLocation());
    QVERIFY(Config::initializeDb());
    registerTransmitterServices(ShellRegistry::instance());
    TransmitterWatcher::setNameLookup(ShellRegistry::instance().services.transmitterName);
}

void TestTransmitterWizard::cleanupTestCase()
{
    TransmitterWatcher::setSystemRoot(QString());
}

// A fresh volume for every test, reported by the watcher as the program would get it.
void TestTransmitterWizard::init()
{
    m_volume = new FakeVolume::MountedVolume(673);
    QVERIFY(m_volume->isValid());
    TransmitterWatcher::setSystemRoot(m_volume->systemRoot());
    // The watcher reports from its own thread: heard queued in this one. The spy is made
    // after the watcher but holds no slot object, so it may end first.
    TransmitterWatcher watcher(20);
    QueuedSignalSpy reports(&watcher, &TransmitterWatcher::transmitterConnected);
    watcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), 20000);
    m_device = reports.first().first().value<Device>();
    QCOMPARE(m_device.path, m_volume->volume());
    QCOMPARE(QString::fromLatin1(m_device.name), QString("ZEVI Corvo-A"));
}

void TestTransmitterWizard::cleanup()
{
    // A test that failed midway leaves its wizard here; its pages stop their jobs.
    delete m_wizard.data();
    delete m_volume;
    m_volume = nullptr;
}

TransmitterWizard* TestTransmitterWizard::openWizard()
{
    QWidget* window = ShellRegistry::instance().devices.transmitterWizard(m_device, nullptr);
    m_wizard = qobject_cast<TransmitterWizard*>(window);
    if (!m_wizard)
        return nullptr;
    m_wizard->show();
    return m_wizard;
}

void TestTransmitterWizard::openedThroughRegistry()
{
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    QVERIFY(wizard->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(wizard->windowModality(), Qt::ApplicationModal);
    QCOMPARE(wizard->windowTitle(), QString("ZEVI Transmitter Wizard"));
    QCOMPARE(wizard->mountPath(), m_volume->volume());
    QCOMPARE(int(wizard->device().versionHW), 673);
    QVERIFY(wizard->minimumWidth() >= 680);
}

void TestTransmitterWizard::pageIdsAndJumps()
{
    for (int round = 0; round < 2; ++round) {
        // A second wizard registers the same groups under the same ids.
        TransmitterWizard* wizard = openWizard();
        QVERIFY(wizard);
        QCOMPARE(wizard->pageIds(),
                 QList<int>({1, 10, 11, 12, 13, 14, 20, 30, 31, 32, 33, 40, 41, 50, 51, 52, 53, 54, 55, 56, 57, 58, 60}));
        QVERIFY(qobject_cast<BackupSelectionPage*>(wizard->page(11)));
        QVERIFY(qobject_cast<BackupBackupProgressPage*>(wizard->page(13)));
        QVERIFY(qobject_cast<ManageBackupsManagePage*>(wizard->page(20)));
        QVERIFY(qobject_cast<RestoreSelectionPage*>(wizard->page(31)));
        QVERIFY(qobject_cast<RestoreFinishPage*>(wizard->page(33)));
        for (int last : {14, 20, 33, 41, 58})
            QCOMPARE(wizard->page(last)->nextId(), -1);
        QCOMPARE(wizard->currentId(), 1);

        const QList<QCommandLinkButton*> links = wizard->page(1)->findChildren<QCommandLinkButton*>();
        QCOMPARE(links.size(), 6);
        QCOMPARE(links.at(0)->text(), QString("Transmitter Backup"));
        QCOMPARE(links.at(1)->text(), QString("View backups"));
        QCOMPARE(links.at(2)->text(), QString("Recover the Transmitter"));
        QCOMPARE(links.at(2)->description(), QString("Helps you to restore your transmitter from a backup."));
        QCOMPARE(links.at(3)->text(), QString("Synchronize log files"));
        QCOMPARE(links.at(4)->text(), QString("Transmitter Update"));
        QCOMPARE(links.at(5)->text(), QString("Lua App Manager"));

        // The intro page: Exit only.
        QTRY_VERIFY(buttonShown(wizard, QWizard::FinishButton));
        QCOMPARE(wizard->button(QWizard::FinishButton)->text(), QString("Exit"));
        QVERIFY(!buttonShown(wizard, QWizard::BackButton));
        QVERIFY(!buttonShown(wizard, QWizard::CancelButton));
        QVERIFY(!buttonShown(wizard, QWizard::NextButton));

        const QList<QPair<int, int>> jumps = {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}};
        for (const auto& jump : jumps) {
            links.at(jump.first)->click();
            QCOMPARE(wizard->currentId(), jump.second);
            QVERIFY(buttonShown(wizard, QWizard::BackButton));
            wizard->back();
            QCOMPARE(wizard->currentId(), 1);
            QCOMPARE(wizard->page(1)->nextId(), -1);
            QTRY_VERIFY(buttonShown(wizard, QWizard::FinishButton));
            QVERIFY(!buttonShown(wizard, QWizard::BackButton));
        }
        // Through the backup intro into the selection and back out.
        links.at(0)->click();
        wizard->next();
        QCOMPARE(wizard->currentId(), 11);
        wizard->back();
        wizard->back();
        QCOMPARE(wizard->currentId(), 1);

        // Exit ends and deletes the wizard.
        wizard->button(QWizard::FinishButton)->click();
        QTRY_VERIFY(!m_wizard);
    }
}

void TestTransmitterWizard::backupThroughPages()
{
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    QVERIFY(selection);
    QTRY_COMPARE(selection->scopeBox()->currentText(), QString("Standard"));
    CheckableFileSystemModel* model = selection->model();
    const QModelIndex root = model->index(model->rootPath());
    QStringList checked;
    for (int i = 0; i < model->rowCount(root); ++i) {
        const QModelIndex child = model->index(i, 0, root);
        if (model->data(child, Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << model->fileName(child);
        // The minimal folders are locked.
        QCOMPARE(model->flags(child).testFlag(Qt::ItemIsEnabled),
                 !BackupScope(BackupScope::Minimal).contains(model->fileName(child)));
    }
    checked.sort();
    QCOMPARE(checked, QStringList({"Apps", "Config", "Export", "Img", "Model"}));

    // Unchecking "Apps" makes the scope Custom; Minimal once "Img" goes too.
    const auto rowOf = [&](const QString& name) { return model->index(m_volume->volume() + "/" + name); };
    model->setData(rowOf("Apps"), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(selection->scopeBox()->currentText(), QString("Custom"));
    model->setData(rowOf("Img"), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(selection->scopeBox()->currentText(), QString("Minimal"));
    // One file of "Log" on top, from a folder that was never expanded.
    model->setData(rowOf("Log"), Qt::Checked, Qt::CheckStateRole);

    QSignalSpy selected(selection, &BackupSelectionPage::pathsSelected);
    wizard->next();
    QCOMPARE(wizard->currentId(), 12);
    QCOMPARE(selected.count(), 1);
    const QStringList paths = selected.first().first().toStringList();
    QVERIFY(paths.contains(m_volume->volume() + "/Log/20260101/10-00-00.log"));
    QVERIFY(paths.contains(m_volume->volume() + "/Model/Sub folder/deep.jsn"));
    QVERIFY(!paths.contains(m_volume->volume() + "/Apps"));

    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    QVERIFY(information);
    QCOMPARE(information->nameEdit()->text(), QString("ZEVI Corvo-A"));
    QVERIFY(information->pathEdit()->text().endsWith("/ZEVI-Corvo-A_V5.03.zip"));
    QCOMPARE(information->contentsTree()->topLevelItemCount(), 4); // Config, Export, Log, Model
    QTemporaryDir out;
    const QString target = out.filePath("my backup.zip");
    information->fileButton()->setChecked(true);
    information->pathEdit()->setText(target);
    wizard->next();
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 20000);
    QVERIFY(!buttonShown(wizard, QWizard::BackButton));

    QStringList expected;
    for (const QString& path : paths)
        expected << QDir(m_volume->volume()).relativeFilePath(path) + (QFileInfo(path).isDir() ? "/" : "");
    QCOMPARE(archiveNames(target), expected);
}

void TestTransmitterWizard::backupFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("blank in the name") << "my backup.zip" << true;
    QTest::newRow("capital suffix") << "BACKUP.ZIP" << true;
    QTest::newRow("parentheses") << "backup(1).zip" << false;
    QTest::newRow("relative path") << "relative/backup.zip" << false;
    QTest::newRow("missing folder") << "no such folder/backup.zip" << false;
}

void TestTransmitterWizard::backupFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QTemporaryDir out;
    const QString path = name.startsWith("relative") ? name : out.filePath(name);
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    QTRY_COMPARE(selection->scopeBox()->currentText(), QString("Standard"));
    wizard->next();
    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    QVERIFY(information);
    information->fileButton()->setChecked(true);
    information->pathEdit()->setText(path);
    wizard->next();
    if (!accepted) {
        QCOMPARE(wizard->currentId(), 12);
        QCOMPARE(boxTitles(answerer), QStringList({"Information"}));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 20000);
    QVERIFY(QFile::exists(path));
}

void TestTransmitterWizard::restoreFromDatabaseTab()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    QVERIFY(FakeVolume::build(source, 674));
    const QString archive = dir.filePath("db.zip");
    {
        BackupInfo info;
        info.location = 2;
        info.filePath = archive;
        BackupWorker worker(source, {source + "/Model", source + "/Model/model2.jsn"}, QString(), info);
        QueuedSignalSpy done(worker.getThread(), &QThread::finished);
        worker.start();
        QVERIFY(done.waitForCount(1, 60000));
    }
    DatabaseManager* db = Config::db();
    for (const BackupData& backup : db->getBackups())
        QVERIFY(db->deleteBackup(backup.id));
    QVERIFY(db->insertBackup(674, "stored", "same model as 673", {"Model", "Model/model2.jsn"}, readFile(archive)));
    QVERIFY(writeFile(m_volume->volume() + "/Model/model2.jsn", "older"));

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(2)->click();
    wizard->next();
    auto* selection = qobject_cast<RestoreSelectionPage*>(wizard->currentPage());
    QVERIFY(selection);
    // Nothing chosen yet.
    wizard->next();
    QCOMPARE(wizard->currentId(), 31);
    QCOMPARE(boxTitles(answerer), QStringList({"No backup selected"}));

    QCOMPARE(selection->view()->model()->rowCount(), 1);
    selection->view()->setCurrentIndex(selection->view()->model()->index(0, 1));
    QCOMPARE(selection->contentsTree()->topLevelItemCount(), 1);
    QCOMPARE(selection->contentsTree()->topLevelItem(0)->child(0)->text(0), QString("model2.jsn"));
    wizard->next();
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 33, 20000);
    // 674 is the same model as 673: nothing was asked.
    QCOMPARE(boxTitles(answerer), QStringList({"No backup selected"}));
    QCOMPARE(readFile(m_volume->volume() + "/Model/model2.jsn"), readFile(source + "/Model/model2.jsn"));
    QCOMPARE(readFile(m_volume->volume() + "/Config/Backup.jsn").simplified().replace(" ", ""),
             QByteArray("{\"restore-successful\":1}"));
}

void TestTransmitterWizard::restoreAsksForOtherModel()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("other");
    QVERIFY(FakeVolume::build(source, 3857));
    const QString archive = dir.filePath("other.zip");
    {
        BackupInfo info;
        info.location = 2;
        info.filePath = archive;
        BackupWorker worker(source, {source + "/Config", source + "/Config/Config.jsn", source + "/Model",
                                     source + "/Model/model1.jsn"},
                            QString(), info);
        QueuedSignalSpy done(worker.getThread(), &QThread::finished);
        worker.start();
        QVERIFY(done.waitForCount(1, 60000));
    }
    QVERIFY(writeFile(m_volume->volume() + "/Model/model1.jsn", "older"));

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    QString answer = "No";
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true; // the wizard itself is application-modal
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && record.title == "Different transmitter" && ModalAnswerer::clickButton(box, answer);
    });
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(2)->click();
    wizard->next();
    auto* selection = qobject_cast<RestoreSelectionPage*>(wizard->currentPage());
    QVERIFY(selection);
    selection->tabs()->setCurrentIndex(1);
    selection->fileEdit()->setText(archive);
    wizard->next();
    QCOMPARE(wizard->currentId(), 31);
    QCOMPARE(boxTitles(answerer), QStringList({"Different transmitter"}));
    QVERIFY(std::any_of(answerer.records.begin(), answerer.records.end(),
                        [](const ModalRecord& record) { return record.text.contains("ZEVI Corvo-D II"); }));

    answer = "Yes";
    wizard->next();
    QTRY_VERIFY2_WITH_TIMEOUT(m_wizard && wizard->currentId() == 33, qPrintable(boxTitles(answerer).join(',')), 20000);
    QCOMPARE(readFile(m_volume->volume() + "/Model/model1.jsn"), readFile(source + "/Model/model1.jsn"));

    // Not a backup at all.
    delete wizard;
    wizard = openWizard();
    const QString junk = dir.filePath("junk.zip");
    QVERIFY(writeFile(junk, "no zip"));
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(2)->click();
    wizard->next();
    selection = qobject_cast<RestoreSelectionPage*>(wizard->currentPage());
    selection->tabs()->setCurrentIndex(1);
    selection->fileEdit()->setText(junk);
    wizard->next();
    QCOMPARE(wizard->currentId(), 31);
    QCOMPARE(boxTitles(answerer).last(), QString("Invalid file"));
}

void TestTransmitterWizard::backupsListDeletes()
{
    DatabaseManager* db = Config::db();
    for (const BackupData& backup : db->getBackups())
        QVERIFY(db->deleteBackup(backup.id));
    QVERIFY(db->insertBackup(673, "first", "the first one", {"a"}, "zip"));
    QVERIFY(db->insertBackup(3857, "second", "the second one", {"a"}, "zip"));

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(1)->click();
    auto* page = qobject_cast<ManageBackupsManagePage*>(wizard->currentPage());
    QVERIFY(page);
    QCOMPARE(page->view()->model()->rowCount(), 2);
    QTRY_VERIFY(buttonShown(wizard, QWizard::BackButton));
    QCOMPARE(wizard->button(QWizard::FinishButton)->text(), QString("Close"));

    page->view()->setCurrentIndex(page->view()->model()->index(0, 1));
    QVERIFY(!page->description()->toPlainText().isEmpty());

    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && record.title == "Delete backup" && ModalAnswerer::clickButton(box, "Yes");
    });
    QVERIFY(page->deleteRow(page->view()->model()->index(0, 1)));
    QCOMPARE(page->view()->model()->rowCount(), 1);
    QCOMPARE(db->getBackups().size(), 1);
    QCOMPARE(boxTitles(answerer), QStringList({"Delete backup"}));

    wizard->back();
    QCOMPARE(wizard->currentId(), 1);
}

void TestTransmitterWizard::closeDuringJob_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("No keeps wizard and job") << "No";
    QTest::newRow("the job ends while the question is open") << "ends";
    QTest::newRow("Yes cancels") << "Yes";
}

// A large file (sparse: made at once) keeps the job busy for a while.
void TestTransmitterWizard::closeDuringJob()
{
    QFETCH(QString, answer);
    QFile big(m_volume->volume() + "/Model/big.bin");
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(768) << 20));
    big.close();

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    QTRY_COMPARE(selection->scopeBox()->currentText(), QString("Standard"));
    wizard->next();
    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    QTemporaryDir out;
    information->fileButton()->setChecked(true);
    information->pathEdit()->setText(out.filePath("piped.zip"));
    wizard->next();
    auto* progress = qobject_cast<BackupBackupProgressPage*>(wizard->currentPage());
    QVERIFY(progress);
    QTRY_VERIFY(progress->detailsLog()->toPlainText().contains("Model/big.bin"));
    QVERIFY(progress->worker() && progress->worker()->getThread()->isRunning());
    QVERIFY(wizard->button(QWizard::CancelButton)->isEnabled());

    ModalAnswerer answerer;
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || record.title != "Confirmation")
            return false;
        if (answer == "ends")
            return true; // left open until the job ends
        return ModalAnswerer::clickButton(box, answer);
    });
    wizard->close();
    QCOMPARE(boxTitles(answerer), QStringList({"Confirmation"}));
    for (const ModalRecord& record : answerer.records) {
        if (record.kind == "box")
            QCOMPARE(record.text, QString("Do you really want to cancel the backup process?"));
    }
    if (answer == "Yes") {
        QTRY_VERIFY(!m_wizard);
        QVERIFY(!QFile::exists(out.filePath("piped.zip")));
        QCOMPARE(stagingFilesOf(out.filePath("piped.zip"), ".part"), QStringList());
        return;
    }
    QVERIFY(m_wizard);
    QVERIFY(wizard->isVisible());
    if (answer == "No") {
        QCOMPARE(wizard->currentId(), 13);
        QVERIFY(progress->worker() && progress->worker()->getThread()->isRunning());
    }
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 60000);
    QVERIFY(QFile::exists(out.filePath("piped.zip")));
    QVERIFY(m_wizard);
}

void TestTransmitterWizard::escapeClosesIdleWizard()
{
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    QTest::keyClick(wizard, Qt::Key_Escape);
    QTRY_VERIFY(!m_wizard);
}

bool TestTransmitterWizard::reported(Device* device)
{
    TransmitterWatcher watcher(20);
    QueuedSignalSpy reports(&watcher, &TransmitterWatcher::transmitterConnected);
    watcher.start();
    if (!reports.waitForCount(1, 20000))
        return false;
    *device = reports.first().first().value<Device>();
    return true;
}

bool TestTransmitterWizard::startBackup(TransmitterWizard* wizard, const QString& target)
{
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    if (!selection || !QTest::qWaitFor([&] { return selection->scopeBox()->currentText() == "Standard"; }, 10000))
        return false;
    wizard->next();
    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    if (!information)
        return false;
    information->fileButton()->setChecked(true);
    information->pathEdit()->setText(target);
    wizard->next();
    return true;
}

bool TestTransmitterWizard::startRestore(TransmitterWizard* wizard, const QString& archive)
{
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(2)->click();
    wizard->next();
    auto* selection = qobject_cast<RestoreSelectionPage*>(wizard->currentPage());
    if (!selection)
        return false;
    selection->tabs()->setCurrentIndex(1);
    selection->fileEdit()->setText(archive);
    wizard->next();
    return wizard->currentId() == 32;
}

// The transmitter pulled out while a backup reads it: the job stops at the first file that
// is gone, with one message; the older backup file stays as it was; nothing is made in the
// mount point left behind. Once the transmitter is back, a new wizard backs it up.
void TestTransmitterWizard::backupStopsWhenPulled()
{
    QTemporaryDir out;
    const QString target = out.filePath("radio.zip");
    QVERIFY(writeFile(target, "the older backup"));
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    // Pulled out on the worker's thread between two files: the outcome does not depend on
    // how fast either thread runs.
    std::atomic<int> pulled{0}; // 1 pulled, -1 the fake volume could not be pulled
    connect(qobject_cast<FileJobPage*>(wizard->page(13)), &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                worker->setBeforeItemHook([&](int item) {
                    if (item == 6 && pulled.load() == 0)
                        pulled.store(m_volume->pull() ? 1 : -1);
                });
            },
            Qt::DirectConnection);
    QVERIFY(startBackup(wizard, target));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(pulled.load(), 1);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text, BackupWorker::lostMessage());
    QVERIFY(answerer.records.last().text.startsWith("The transmitter is no longer connected."));
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    QCOMPARE(entries(out.path()), QStringList({"radio.zip"}));
    QCOMPARE(entries(m_volume->volume()), QStringList());

    // Back again: the same place, a new wizard, a whole backup.
    QVERIFY(m_volume->plugBack());
    Device back;
    QVERIFY(reported(&back));
    QCOMPARE(back.path, m_volume->volume());
    m_device = back;
    wizard = openWizard();
    QVERIFY(wizard);
    answerer.records.clear();
    QVERIFY(startBackup(wizard, target));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 20000);
    QCOMPARE(boxTitles(answerer), QStringList());
    QVERIFY(archiveNames(target).contains("Model/model1.jsn"));
}

// The transmitter pulled out while a restore writes it: the job stops before the next
// entry, with one message, and writes nothing into the mount point left behind; the status
// on the volume stays unsuccessful. Once the transmitter is back, a new wizard restores it.
void TestTransmitterWizard::restoreStopsWhenPulled()
{
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    QVERIFY(QDir(m_volume->volume() + "/Model").removeRecursively());

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    std::atomic<int> pulled{0};
    connect(qobject_cast<FileJobPage*>(wizard->page(32)), &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                worker->setBeforeItemHook([&](int item) {
                    if (item == 8 && pulled.load() == 0)
                        pulled.store(m_volume->pull() ? 1 : -1);
                });
            },
            Qt::DirectConnection);
    QVERIFY(startRestore(wizard, archive));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(pulled.load(), 1);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text, RestoreWorker::lostMessage());
    QCOMPARE(entries(m_volume->volume()), QStringList());
    QCOMPARE(statusOf(m_volume->pulledVolume()), QByteArray("{\"restore-successful\":0}"));

    QVERIFY(m_volume->plugBack());
    QVERIFY(reported(&m_device));
    wizard = openWizard();
    QVERIFY(wizard);
    answerer.records.clear();
    QVERIFY(startRestore(wizard, archive));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 33, 20000);
    QCOMPARE(boxTitles(answerer), QStringList());
    QCOMPARE(statusOf(m_volume->volume()), QByteArray("{\"restore-successful\":1}"));
    QCOMPARE(readFile(m_volume->volume() + "/Model/Sub folder/deep.jsn"),
             readFile(dir.filePath("source/Model/Sub folder/deep.jsn")));
    QCOMPARE(readFile(m_volume->volume() + "/Model/model1.jsn"), QByteArray("from the backup"));
}

// A wizard left open while the transmitter is out: the backup's selection shows nothing to
// take from the empty mount point and cannot go on; once the transmitter is back the same
// wizard backs it up.
void TestTransmitterWizard::openWizardWhilePulled()
{
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    QVERIFY(m_volume->pull());
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    QVERIFY(selection);
    QVERIFY(!selection->isComplete());
    QVERIFY(!selection->scopeBox()->isEnabled());
    QVERIFY(!wizard->button(QWizard::NextButton)->isEnabled());
    wizard->back();
    wizard->back();
    QCOMPARE(wizard->currentId(), 1);

    QVERIFY(m_volume->plugBack());
    QTemporaryDir out;
    const QString target = out.filePath("radio.zip");
    QVERIFY(startBackup(wizard, target));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 20000);
    QCOMPARE(boxTitles(answerer), QStringList());
    QVERIFY(archiveNames(target).contains("Config/Config.jsn"));
}

void TestTransmitterWizard::volumePresence_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("needDisk");
    QTest::addColumn<bool>("gone");
    QTest::newRow("still there") << "none" << true << false;
    QTest::newRow("pulled") << "pull" << true << true;
    QTest::newRow("pulled and plugged back") << "pull, plug back" << true << false;
    QTest::newRow("another transmitter in its place") << "swap" << true << true;
    QTest::newRow("filesystem no longer named") << "forget" << true << true;
    QTest::newRow("no disk when taken, transmitter disk needed") << "pulled before" << true << true;
    QTest::newRow("no disk when taken, any folder") << "pulled before" << false << false;
}

// What a job takes for its volume being there: the same folder, a transmitter disk mounted
// at it, and the same filesystem on that disk.
void TestTransmitterWizard::volumePresence()
{
    QFETCH(QString, change);
    QFETCH(bool, needDisk);
    QFETCH(bool, gone);
    if (change == "pulled before")
        QVERIFY(m_volume->pull());
    const VolumePresence presence(m_volume->volume(),
                                  needDisk ? VolumePresence::TransmitterDisk : VolumePresence::AnyFolder);
    if (change.startsWith("pull,")) {
        QVERIFY(m_volume->pull());
        QVERIFY(presence.isGone());
        if (change.endsWith("plug back"))
            QVERIFY(m_volume->plugBack());
    } else if (change == "pull") {
        QVERIFY(m_volume->pull());
    } else if (change == "swap") {
        QVERIFY(m_volume->swapDisk(3857));
        // The folder itself is the same: only the filesystem tells.
        QVERIFY(presence.isSameFolder());
    } else if (change == "forget") {
        QVERIFY(m_volume->forgetFilesystem());
    }
    QCOMPARE(presence.isGone(), gone);
}

void TestTransmitterWizard::otherTransmitterInItsPlace_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
}

// Another transmitter plugged in where this one was while a job runs (it gets the same
// disk name and the same root folder): the job stops with one message, takes nothing of
// the other transmitter and writes nothing onto it.
void TestTransmitterWizard::otherTransmitterInItsPlace()
{
    QFETCH(QString, job);
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    const QString target = dir.filePath("radio.zip");
    QVERIFY(writeFile(target, "the older backup"));
    const QString other = dir.filePath("other");
    QVERIFY(FakeVolume::build(other, 3857));

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    std::atomic<int> swapped{0};
    connect(qobject_cast<FileJobPage*>(wizard->page(job == "backup" ? 13 : 32)), &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                worker->setBeforeItemHook([&](int item) {
                    if (item == 6 && swapped.load() == 0)
                        swapped.store(m_volume->swapDisk(3857) ? 1 : -1);
                });
            },
            Qt::DirectConnection);
    if (job == "backup")
        QVERIFY(startBackup(wizard, target));
    else
        QVERIFY(startRestore(wizard, archive));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(swapped.load(), 1);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text,
             job == "backup" ? BackupWorker::lostMessage() : RestoreWorker::lostMessage());
    QCOMPARE(FakeVolume::diff(other, m_volume->volume()), QString());
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    QCOMPARE(entries(dir.path()), QStringList({"full.zip", "other", "radio.zip", "source"}));
    if (job == "restore")
        QCOMPARE(statusOf(m_volume->pulledVolume()), QByteArray("{\"restore-successful\":0}"));
}

// A wizard opened for a transmitter whose disk is no longer mounted at its path (a device
// list not yet refreshed after a pull): the path is a folder of the computer's own disk,
// and a restore writes nothing there.
void TestTransmitterWizard::openedWithoutTransmitterDisk()
{
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    QVERIFY(m_volume->pull());
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    QVERIFY(startRestore(wizard, archive));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text, RestoreWorker::lostMessage());
    QCOMPARE(entries(m_volume->volume()), QStringList());
}

// Pulled just as an entry failed to be restored: by the time the page would ask about the
// entry the transmitter is gone, and that is all it says.
void TestTransmitterWizard::pulledAsEntryFails()
{
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    // A folder with something in it where a file of the backup belongs: that entry fails.
    QVERIFY(QFile::remove(m_volume->volume() + "/Model/model2.jsn"));
    QVERIFY(QDir().mkdir(m_volume->volume() + "/Model/model2.jsn"));
    QVERIFY(writeFile(m_volume->volume() + "/Model/model2.jsn/inside.txt", "in the way"));

    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    std::promise<bool> pulled;
    std::future<bool> pulledDone = pulled.get_future();
    bool hooked = false; // worker thread only
    connect(qobject_cast<FileJobPage*>(wizard->page(32)), &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                worker->setBeforeWaitHook([&] {
                    if (!hooked) {
                        hooked = true;
                        pulled.set_value(m_volume->pull());
                    }
                });
            },
            Qt::DirectConnection);
    QVERIFY(startRestore(wizard, archive));
    // The entry's error reaches the page queued: this thread handles no event before the
    // pull, whenever the worker gets to it.
    QCOMPARE(pulledDone.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QVERIFY(pulledDone.get());
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text, RestoreWorker::lostMessage());
    QCOMPARE(entries(m_volume->volume()), QStringList());
    QCOMPARE(statusOf(m_volume->pulledVolume()), QByteArray("{\"restore-successful\":0}"));
}

void TestTransmitterWizard::backupNotReadBack_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("file") << true;
    QTest::newRow("database") << false;
}

// An archive that does not read back as written is no backup: the older file stays, no
// database row is made, and the wizard never says the backup was made.
void TestTransmitterWizard::backupNotReadBack()
{
    QFETCH(bool, toFile);
    DatabaseManager* db = Config::db();
    for (const BackupData& backup : db->getBackups())
        QVERIFY(db->deleteBackup(backup.id));
    QTemporaryDir out;
    const QString target = out.filePath("radio.zip");
    QVERIFY(writeFile(target, "the older backup"));
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    auto* progress = qobject_cast<BackupBackupProgressPage*>(wizard->page(13));
    bool succeeded = false;
    connect(progress, &BackupBackupProgressPage::backupSuccessful, this, [&] { succeeded = true; });
    // Written on the worker's thread, read here once the wizard is gone (after the thread).
    QString checked;
    bool cut = false;
    connect(progress, &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                // The archive cut short after it was written, as a disk that lost its end.
                qobject_cast<BackupWorker*>(worker)->setBeforeCheckHook([&](const QString& path) {
                    checked = path;
                    QFile file(path);
                    cut = file.resize(file.size() / 2);
                });
            },
            Qt::DirectConnection);
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(0)->click();
    wizard->next();
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    QTRY_COMPARE(selection->scopeBox()->currentText(), QString("Standard"));
    wizard->next();
    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    if (toFile) {
        information->fileButton()->setChecked(true);
        information->pathEdit()->setText(target);
    }
    wizard->next();
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QVERIFY(cut);
    QVERIFY(!checked.isEmpty());
    QVERIFY(!succeeded);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text,
             toFile ? "There was an error during creating backup file: " + target
                    : QString("There was an error during creating backup in database. Database might be corrupted. "
                              "Try again later."));
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    QCOMPARE(entries(out.path()), QStringList({"radio.zip"}));
    QVERIFY(!QFileInfo::exists(checked));
    QCOMPARE(db->getBackups().size(), 0);
}

// Files beside the backup file that only look like the job's staging files (a date, a
// year and month, a version, an older run's name without the program's mark) stay; what
// stopped jobs left (one that ended, one of this process that nothing holds any more) goes.
void TestTransmitterWizard::backupKeepsFilesNotItsOwn()
{
    QTemporaryDir out;
    const QString target = out.filePath("corvo.zip");
    const QString dead = QString::number(ChildProcess::endedProcessId());
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QStringList users{target + ".20240612-1.part", target + ".2023-11.part", target + ".v2.2024-06.part",
                            target + ".v2." + dead + "-06.part", target + "." + dead + "-4.part"};
    const QStringList stopped{stagingName(target, dead, 3, ".part"), stagingName(target, own, 900001, ".part")};
    for (const QString& name : users + stopped)
        QVERIFY(writeFile(name, "not the backup"));
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    QVERIFY(startBackup(wizard, target));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 14, 20000);
    QCOMPARE(boxTitles(answerer), QStringList());
    QVERIFY(archiveNames(target).contains("Config/Config.jsn"));
    for (const QString& name : users)
        QCOMPARE(readFile(name), QByteArray("not the backup"));
    for (const QString& name : stopped)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
}

// A backup file its disk has no room for: the usual message says why; the older backup
// stays and nothing is left beside it.
void TestTransmitterWizard::backupToFullDisk()
{
    QTemporaryDir out;
    const QString target = out.filePath("radio.zip");
    QVERIFY(writeFile(target, "the older backup"));
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    failingdisk::Scope disk;
    // The partial archive's room comes back when it is removed, as on a real disk.
    failingdisk::FullDisk full;
    full.room = 3000;
    full.removalFreesRoom = true;
    QVERIFY(failingdisk::setFull(out.path(), full));
    QVERIFY(startBackup(wizard, target));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    failingdisk::clear();
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text,
             "There was an error during creating backup file: " + target + "\nReason: disk full");
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    QCOMPARE(entries(out.path()), QStringList({"radio.zip"}));
}

// What stopped restores left on the transmitter: the staging file of an entry whose
// restore a pull stopped (this process, the same run), and old files moved aside beside
// files that are whole again or that a stopped restore never put back. The next restore
// removes them.
void TestTransmitterWizard::restoreRemovesStoppedJobsFiles()
{
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    // Pulled out on the worker's thread once an entry's data is in its staging file: the
    // file cannot be removed from the mount point any more and stays on the transmitter.
    QString staged;
    std::atomic<int> pulled{0};
    connect(qobject_cast<FileJobPage*>(wizard->page(32)), &FileJobPage::jobStarting, this,
            [&](AbstractFileWorker* worker) {
                qobject_cast<RestoreWorker*>(worker)->setEntryWrittenHook([&](const QString& path) {
                    if (pulled.load() == 0 && path.contains("/Audio/en/beep.wav.")) {
                        staged = QFileInfo(path).fileName();
                        pulled.store(m_volume->pull() ? 1 : -1);
                    }
                });
            },
            Qt::DirectConnection);
    QVERIFY(startRestore(wizard, archive));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(pulled.load(), 1);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QVERIFY(staged.endsWith(".jsnew"));
    QVERIFY(QFileInfo::exists(m_volume->pulledVolume() + "/Audio/en/" + staged));

    QVERIFY(m_volume->plugBack());
    QVERIFY(reported(&m_device));
    const QString volume = m_volume->volume();
    const QString dead = QString::number(ChildProcess::endedProcessId());
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QStringList stopped{volume + "/Audio/en/" + staged, stagingName(volume + "/Model/model1.jsn", dead, 5, ".jsold"),
                              stagingName(volume + "/Config/System.jsn", own, 900001, ".jsold"),
                              stagingName(volume + "/Model/model2.jsn", dead, 6, ".jsnew"),
                              stagingName(volume + "/Model/model2.jsn", dead, 7, ".jsold")};
    for (const QString& name : stopped.mid(1))
        QVERIFY(writeFile(name, "a stopped restore's"));
    // Cut off between moving a file aside and putting its new one in place.
    QVERIFY(QFile::remove(volume + "/Model/model2.jsn"));
    wizard = openWizard();
    QVERIFY(wizard);
    answerer.records.clear();
    QVERIFY(startRestore(wizard, archive));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 33, 20000);
    QCOMPARE(boxTitles(answerer), QStringList());
    for (const QString& name : stopped)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QCOMPARE(readFile(volume + "/Audio/en/beep.wav"), readFile(dir.filePath("source/Audio/en/beep.wav")));
    QCOMPARE(readFile(volume + "/Model/model2.jsn"), readFile(dir.filePath("source/Model/model2.jsn")));
    QCOMPARE(statusOf(volume), QByteArray("{\"restore-successful\":1}"));
}

void TestTransmitterWizard::restoreOntoRefusingVolume_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<long long>("shownFree"); // the room a full volume shows (-1: none)
    QTest::addColumn<QString>("message"); // %1: the volume
    QTest::newRow("read-only") << true << -1LL
                               << "Unable to create \"%1/Config/Backup.jsn\" file. Can't proceed to restoration.\n"
                                  "Reason: read-only disk";
    QTest::newRow("full") << false << -1LL << "Unable to recover:\nAudio/en/beep.wav\nReason: disk full";
    // As a nearly full FAT volume: writes are cut short and refused while it shows 71 kB.
    QTest::newRow("full, a little room shown")
        << false << 71LL * 1024 << "Unable to recover:\nAudio/en/beep.wav\nReason: disk full";
}

// A volume that takes nothing more: one message, the usual one with the reason, and
// the restore stops (a full volume takes no other entry either); the file it did not take
// stays as it was and no staging file is left.
void TestTransmitterWizard::restoreOntoRefusingVolume()
{
    QFETCH(bool, readOnly);
    QFETCH(long long, shownFree);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString archive = fullBackup(dir.path(), 673);
    QVERIFY(!archive.isEmpty());
    const QString volume = m_volume->volume();
    const QByteArray sound = readFile(volume + "/Audio/en/beep.wav");
    TransmitterWizard* wizard = openWizard();
    QVERIFY(wizard);
    ModalAnswerer answerer;
    answerIgnoring(&answerer, &m_wizard);
    failingdisk::Scope disk;
    // Room for the status and the first small files, not for the first sound.
    failingdisk::FullDisk full;
    full.room = 3000;
    full.shownFree = shownFree;
    QVERIFY(readOnly ? failingdisk::setReadOnly(volume) : failingdisk::setFull(volume, full));
    QVERIFY(startRestore(wizard, archive));
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    failingdisk::clear();
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(answerer.records.last().text, message.arg(volume));
    QCOMPARE(readFile(volume + "/Audio/en/beep.wav"), sound);
    QCOMPARE(stagingFilesOf(volume + "/Audio/en/beep.wav", ".jsnew"), QStringList());
    QCOMPARE(statusOf(volume), readOnly ? QByteArray("<missing>") : QByteArray("{\"restore-successful\":0}"));
}

void TestTransmitterWizard::checkPropagation()
{
    CheckableFileSystemModel model;
    const QString root = m_volume->volume();
    model.setRootPath(root);
    // Looked up anew at each use: the model sorts its rows when it has read them, so an
    // index kept from before may name another row by then.
    const auto at = [&](const QString& relative) { return model.index(root + "/" + relative); };
    model.fetchMore(at("Model"));
    QTRY_COMPARE(model.rowCount(at("Model")), 4);
    model.fetchMore(at("Model/Sub folder"));
    QTRY_COMPARE(model.rowCount(at("Model/Sub folder")), 1);

    QVERIFY(model.setData(at("Model"), Qt::Checked, Qt::CheckStateRole));
    const auto state = [&](const QString& relative) {
        return model.data(at(relative), Qt::CheckStateRole).toInt();
    };
    QCOMPARE(state("Model/model2.jsn"), int(Qt::Checked));
    QCOMPARE(state("Model/Sub folder/deep.jsn"), int(Qt::Checked));
    // Unchecking one file: its folders become partly checked.
    model.setData(at("Model/Sub folder/deep.jsn"), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(state("Model/Sub folder"), int(Qt::Unchecked));
    QCOMPARE(state("Model"), int(Qt::PartiallyChecked));
    // Checking it again makes them checked again.
    model.setData(at("Model/Sub folder/deep.jsn"), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(state("Model"), int(Qt::Checked));

    // A row without the checkable flag has no box and is passed over.
    model.setFlags(at("Model/model1.jsn"), Qt::ItemIsEnabled);
    QVERIFY(!model.data(at("Model/model1.jsn"), Qt::CheckStateRole).isValid());
    model.setData(at("Model"), Qt::Unchecked, Qt::CheckStateRole);
    model.setData(at("Model/model2.jsn"), Qt::Checked, Qt::CheckStateRole);
    model.setData(at("Model/model3.jsn"), Qt::Checked, Qt::CheckStateRole);
    model.setData(at("Model/Sub folder"), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(state("Model"), int(Qt::Checked));
    // Other columns grey out with a row that is not enabled.
    model.setFlags(at("Model/model2.jsn"), Qt::ItemIsUserCheckable);
    QVERIFY(!model.flags(at("Model/model2.jsn").sibling(at("Model/model2.jsn").row(), 1)).testFlag(Qt::ItemIsEnabled));
}

void TestTransmitterWizard::newRowsFollowCheckedFolder()
{
    CheckableFileSystemModel model;
    const QString root = m_volume->volume();
    model.setRootPath(root);
    // Looked up anew at each use, as in checkPropagation.
    const auto at = [&](const QString& relative) { return model.index(root + relative); };
    model.fetchMore(at(QString()));
    QTRY_COMPARE(model.rowCount(at(QString())), 9);
    model.setFlags(at("/Audio"), model.flags(at("/Audio")) & ~Qt::ItemIsEnabled);
    model.setData(at("/Audio"), Qt::Checked, Qt::CheckStateRole);
    // Loaded only now: the rows arrive checked and locked like their folder.
    model.fetchMore(at("/Audio"));
    QTRY_COMPARE(model.rowCount(at("/Audio")), 1);
    QCOMPARE(model.data(at("/Audio/en"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    model.fetchMore(at("/Audio/en"));
    QTRY_COMPARE(model.rowCount(at("/Audio/en")), 2);
    QCOMPARE(model.data(at("/Audio/en"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(at("/Audio/en/beep.wav"), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!model.flags(at("/Audio/en/beep.wav")).testFlag(Qt::ItemIsEnabled));
}

void TestTransmitterWizard::rootRemovedOnce()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("volume");
    QVERIFY(FakeVolume::build(root));
    CheckableFileSystemModel model;
    QSignalSpy removed(&model, &CheckableFileSystemModel::rootPathRemoved);
    model.setRootPath(root);
    // Shown as the backup page shows it.
    QTreeView view;
    view.setModel(&model);
    view.setRootIndex(model.index(root));
    view.show();
    QTRY_VERIFY(model.rowCount(model.index(root)) > 5);
    QVERIFY(QDir(root).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 10000);
    QTest::qWait(300);
    QCOMPARE(removed.count(), 1);
}

QTEST_MAIN(TestTransmitterWizard)
#include "tst_transmitterwizard.moc"
