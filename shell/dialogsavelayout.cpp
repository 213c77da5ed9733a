/*
 * Asks for a name and a description for a window layout and stores them with a thumbnail in the
 * program database. The constructor keeps the layout bytes and shrinks the given screenshot into
 * m_thumbnail; accept does the store and closes the dialog only when it succeeded. grabWindow is a
 * separate static helper for taking that screenshot from a window beforehand.
 */
#include "dialogsavelayout.h"

#include "config.h"
#include "database.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

DialogSaveLayout::DialogSaveLayout(const QImage& screenshot, const QByteArray& layout, QWidget* parent)
    : QDialog(parent)
    , m_layout(layout)
{
    setWindowTitle(tr("Save layout to database"));
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/favicon.ico")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(582, 322);

    auto* group = new QGroupBox(tr("Save layout"), this);
    m_image = new QLabel(tr("Image"), group);
    m_image->setObjectName(QStringLiteral("labelImage"));
    m_image->setFixedSize(kThumbWidth, kThumbHeight);
    m_image->setAlignment(Qt::AlignCenter);

    auto* fields = new QGroupBox(group);
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("layoutName"));
    m_description = new QTextEdit(fields);
    m_description->setObjectName(QStringLiteral("textDescription"));
    auto* fieldLayout = new QVBoxLayout(fields);
    fieldLayout->addWidget(new QLabel(tr("Layout name"), fields));
    fieldLayout->addWidget(m_name);
    fieldLayout->addWidget(new QLabel(tr("Description"), fields));
    fieldLayout->addWidget(m_description);

    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_image);
    groupLayout->addWidget(fields);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogSaveLayout::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogSaveLayout::reject);

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(group);
    layoutBox->addWidget(buttons);

    // With a null screenshot the label keeps its placeholder text and m_thumbnail stays null, and
    // that null image is what accept hands to addLayout.
    if (!screenshot.isNull()) {
        // KeepAspectRatio fits the picture inside 320 by 240: a 1920 by 1080 screenshot becomes
        // 320 by 180.
        m_thumbnail = screenshot.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_image->setPixmap(QPixmap::fromImage(m_thumbnail));
    }
}

void DialogSaveLayout::accept()
{
    DatabaseManager* db = Config::db();
    const QString name = m_name->text();
    // Only an empty name is refused; a name made of spaces passes.
    if (name.isEmpty()) {
        QMessageBox::information(this, tr("Info"), tr("Please set the layout name"), QMessageBox::Ok);
        return;
    }
    // On failure the database's last error is shown, HTML-escaped because the message is rich
    // text, and the dialog stays open so the user can retry or cancel.
    if (!db->addLayout(m_thumbnail, m_layout, name, m_description->toPlainText())) {
        QMessageBox::critical(this, tr("Layout error"),
                              tr("<b>Unable to save layout:</b><ul><li>%1</li></ul>")
                                  .arg(db->lastError().text().toHtmlEscaped()));
        return;
    }
    QDialog::accept();
}

QImage DialogSaveLayout::grabWindow(QWidget* window)
{
    if (!window)
        return QImage();
    // The image holds device pixels, so it is the logical size times the ratio: an 800 by 600
    // window at ratio 1.5 gives 1200 by 900. Setting the same ratio on the image lets render and
    // the painter below work in logical coordinates.
    const qreal ratio = window->devicePixelRatioF();
    QImage picture(window->size() * ratio, QImage::Format_ARGB32);
    // A null image, for instance from a zero-sized window, is returned as it is.
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    // White is the ground for whatever the window leaves unpainted, since a new image's pixels are
    // not set.
    picture.fill(Qt::white);
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

    // An OpenGL widget draws into a frame buffer of its own, which comes out black when
    // the window is painted into an image: its frame goes over its place, as far as it is
    // seen in the window. Children in windows of their own (an undocked window) are not
    // part of the picture.
    QPainter painter(&picture);
    for (QOpenGLWidget* child : window->findChildren<QOpenGLWidget*>()) {
        if (!child->isVisible() || child->window() != window->window())
            continue;
        const QRegion seen = child->visibleRegion();
        if (seen.isEmpty())
            continue;
        const QImage frame = child->grabFramebuffer();
        if (frame.isNull())
            continue;
        // visibleRegion is in the child's own coordinates, so it is moved by the child's offset in
        // the window before clipping; the clip keeps overlapping siblings and hidden parts from
        // being painted over.
        const QPoint origin = child->mapTo(window, QPoint(0, 0));
        painter.setClipRegion(seen.translated(origin));
        // The frame has the child's device pixels; drawn into its logical rectangle.
        painter.drawImage(QRect(origin, child->size()), frame);
    }
    painter.end();
    return picture;
}
