/*
 * The dialog that exports a graph window as a PNG file. The user gives a path, where a relative
 * one resolves under the export folder, and a size. accept() draws the image on the GUI thread,
 * then encodes and writes it on a worker thread while a wait box runs. openFileDialog remembers
 * the path the file dialog has already confirmed, so accept asks about overwriting only for other
 * existing paths. The worker writes through a FileReplacer that must open, take every byte and
 * commit before the export counts as written.
 */
#include "widgetgraphexport.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "config.h"
#include "filereplacer.h"
#include "handover.h"
#include "widgetgraph.h"
#include "workwait.h"

// The fields start from the stored export path and size. WA_DeleteOnClose makes the dialog delete
// itself once closed, so callers must not keep a plain pointer to it.
WidgetGraphExport::WidgetGraphExport(WidgetGraph* graph, QWidget* parent)
    : QDialog(parent)
    , m_graph(graph)
{
    setWindowTitle(tr("Export image"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(400);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const Config* config = Config::getInstance();
    auto* layout = new QVBoxLayout(this);
    auto* settings = new QGroupBox(tr("Export settings"));
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(new QLabel(tr("<b>Exported image</b>")));
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(config->pngExportPath);
    m_path->setObjectName(QStringLiteral("path"));
    m_setFile = new QPushButton(tr("Set file..."));
    m_setFile->setObjectName(QStringLiteral("setFile"));
    m_setFile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Enter in the dialog means Ok, not the file dialog.
    m_setFile->setAutoDefault(false);
    pathRow->addWidget(m_path);
    pathRow->addWidget(m_setFile);
    settingsLayout->addLayout(pathRow);
    auto* form = new QFormLayout;
    m_width = new QSpinBox;
    m_width->setObjectName(QStringLiteral("width"));
    // The spin box clamps the stored value, so a stored width of 5000 shows as 4096.
    m_width->setRange(200, 4096);
    m_width->setSuffix(tr("px"));
    m_width->setValue(config->pngExportWidth);
    m_height = new QSpinBox;
    m_height->setObjectName(QStringLiteral("height"));
    m_height->setRange(150, 4096);
    m_height->setSuffix(tr("px"));
    m_height->setValue(config->pngExportHeight);
    form->addRow(tr("Image width"), m_width);
    form->addRow(tr("Image height"), m_height);
    settingsLayout->addLayout(form);
    layout->addWidget(settings);
    layout->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    connect(m_setFile, &QPushButton::clicked, this, &WidgetGraphExport::openFileDialog);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetGraphExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetGraphExport::reject);
}

// An existing directory in the setting is used as it is, and an existing file gives its folder. An
// empty or missing setting falls back to "Export" under the config location.
QString WidgetGraphExport::exportFolder()
{
    // The layout dialogs keep the chosen file itself in the setting.
    const QFileInfo setting(Config::getInstance()->exportDir);
    if (!setting.filePath().isEmpty()) {
        if (setting.isDir())
            return setting.absoluteFilePath();
        if (setting.exists())
            return setting.absolutePath();
    }
    return Config::configLocation() + QDir::separator() + QStringLiteral("Export");
}

// An absolute path is only cleaned. A relative one joins the export folder, so "a/../b.png"
// becomes "<folder>/b.png".
QString WidgetGraphExport::resolvePath(const QString& text)
{
    if (QFileInfo(text).isAbsolute())
        return QDir::cleanPath(text);
    return QDir::cleanPath(QDir(exportFolder()).filePath(text));
}

bool WidgetGraphExport::writePng(const QImage& image, const QString& path, QString* error,
                                 const std::atomic_bool* cancel)
{
    // The image is encoded into memory first, so a failed encoding never touches the file and the
    // cancel check comes before any disk write.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            *error = writer.errorString();
            return false;
        }
    }
    // Cancel is checked only once, after encoding. The cleared error tells the caller that this
    // failure was a cancel and not an error.
    if (cancel && cancel->load()) {
        error->clear();
        return false;
    }
    FileReplacer out(path);
    // A failure at any of the three steps reports the replacer's error text.
    if (!out.open() || out.write(encoded) != encoded.size() || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool WidgetGraphExport::writeWaiting(const QImage& image, const QString& path, QString* error)
{
    // The lambda holds copies of these shared pointers, so the flag, the error text and the result
    // stay valid on both threads whichever side finishes first.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto result = std::make_shared<QString>();
    auto written = std::make_shared<bool>(false);
    std::unique_ptr<QThread> thread(QThread::create([image, path, cancelled, result, written] {
        *written = writePng(image, path, result.get(), cancelled.get());
    }));
    HandOver::markThread(thread.get());
    {
        WorkWait wait(this, tr("Exporting the image %1...").arg(QFileInfo(path).fileName()));
        connect(thread.get(), &QThread::finished, &wait, &WorkWait::finish);
        QThread* running = thread.get();
        wait.setDone([running] { return running->isFinished(); });
        // Cancelling only sets the flag: the worker still finishes encoding and then returns
        // without writing.
        wait.setCancel([cancelled] { cancelled->store(true); });
        thread->start();
        wait.exec();
    }
    // The thread is always joined, even after a cancel. The unique_ptr must not destroy a running
    // thread, and the result and error must be final before they are read.
    thread->wait();
    HandOver::acquire(thread.get());
    *error = *result;
    return *written;
}

void WidgetGraphExport::openFileDialog()
{
    const QString text = m_path->text();
    // Empty text opens the dialog in the export folder; otherwise it starts at the resolved path.
    const QString start = text.trimmed().isEmpty() ? exportFolder() : resolvePath(text);
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export PNG image"), start, tr("PNG images (*.png)"));
    if (chosen.isEmpty())
        return;
    m_path->setText(chosen);
    // The file dialog asked about overwriting already.
    m_confirmedPath = resolvePath(chosen);
}

void WidgetGraphExport::accept()
{
    // A box runs an event loop: the window that owns this dialog may go meanwhile.
    const QPointer<WidgetGraphExport> self(this);
    const QString text = m_path->text();
    if (text.trimmed().isEmpty()) {
        QMessageBox::warning(this, tr("Export image"), tr("Choose the file to write the image to."));
        return;
    }
    const QString path = resolvePath(text);
    if (path != m_confirmedPath && QFileInfo::exists(path)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("File exists"), tr("File exists. Overwrite?"), QMessageBox::Yes | QMessageBox::No);
        // The question box ran an event loop, so the dialog may already be deleted.
        if (!self || answer != QMessageBox::Yes)
            return;
    }
    // Without a graph there is nothing to draw, so the dialog closes as cancelled.
    if (!m_graph) {
        QDialog::reject();
        return;
    }
    const int width = m_width->value();
    const int height = m_height->value();
    // Drawn here: the curves read the live telemetry, which belongs to this thread. The
    // largest image takes some 400 ms; encoding and writing then run on a worker.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QImage image = m_graph->renderPixmap(width, height);
    QApplication::restoreOverrideCursor();
    // renderPixmap returns a null image when the memory for that size cannot be allocated.
    if (image.isNull()) {
        QMessageBox::critical(this, tr("Ouf of memory"),
                              tr("Unable to allocate enough memory for the image. Image resolution may be too large."),
                              QMessageBox::Ok);
        return;
    }
    // The path and size are stored before writing, so they are kept even after a failed or
    // cancelled write.
    Config::setPngExportProperties(path, width, height);
    // Only relative text resolves into the export folder, so only then is the folder created. A
    // failure here is only logged, and the write then reports its own error.
    if (QFileInfo(text).isRelative() && !QDir().mkpath(exportFolder()))
        qWarning("Unable to create the export folder %s", qPrintable(exportFolder()));

    QString error;
    const bool written = writeWaiting(image, path, &error);
    if (!self)
        return;
    if (!written) {
        // A cancelled write has no reason and needs no box; the old file stays either way.
        if (!error.isEmpty()) {
            QMessageBox::critical(this, tr("Error"),
                                  tr("<b>Unable to export image</b><br>%1<br>%2")
                                      .arg(path.toHtmlEscaped(), error.toHtmlEscaped()));
        }
        return;
    }
    // The file opens in the system's default viewer, and only after a successful write.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (self)
        QDialog::accept(); // deletes this dialog
}
