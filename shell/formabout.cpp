/*
 * Builds the about box: a fixed-size dialog with a logo, a rich-text label filled from aboutText
 * and an OK button. aboutText fills its placeholders with the program version, the Qt version the
 * code was compiled against, a compiler description from compilerText and the build date.
 */
#include "formabout.h"

#include "config.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QString compilerText()
{
#if defined(__clang__)
    // Clang is tested first because it also defines the GCC macros, so this order decides which
    // name is shown.
    return QStringLiteral("Clang %1.%2.%3").arg(__clang_major__).arg(__clang_minor__).arg(__clang_patchlevel__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
    return QStringLiteral("an unknown compiler");
#endif
}

} // namespace

QString FormAbout::aboutText()
{
    // The multi-argument arg fills %1 to %4 in one pass, so text that one value brings in is not
    // substituted again.
    return tr("<h2>ZEVI</h2>"
              "<h3>ZEVI Kadrel  <i>V %1</i></h3>"
              "<p>ZEVI<br>Example Street 1<br>000 00 Example City</p>"
              "<table cellspacing=\"0\">"
              "<tr><td>Tel.:</td><td style=\"padding-left: 2ex\">+000 000 000 001</td></tr>"
              "<tr><td></td><td style=\"padding-left: 2ex\">+000 000 000 002</td></tr>"
              "<tr><td></td><td></td></tr>"
              "<tr><td>E-mail:</td><td style=\"padding-left: 2ex\">"
              "<a href=\"mailto:info@zevi.example\">info@zevi.example</a></td></tr>"
              "<tr><td>Web:</td><td style=\"padding-left: 2ex\">"
              "<a href=\"https://www.zevi.example\">www.zevi.example</a></td></tr>"
              "</table>"
              "<p>Compiled with Qt %2, %3<br>%4</p>")
        .arg(QLatin1String(Config::kProgramVersion), QLatin1String(QT_VERSION_STR), compilerText(),
             buildDate());
}

// Kept in this one file: a build that crosses midnight stamps other files with another day.
QString FormAbout::buildDate()
{
    return QStringLiteral(__DATE__);
}

// The explicit flags give the window only a title, a system menu and a close button, with no help
// button.
FormAbout::FormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("About"));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblAbout"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setOpenExternalLinks(true);
    m_text->setText(aboutText());
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(m_logo);
    layout->addWidget(m_text);
    layout->addWidget(m_buttons);

    // The logo is 1.2 times as wide as the text.
    const QPixmap logo(QStringLiteral(":/Icons/Program/Resources/logo.png"));
    if (!logo.isNull()) {
        // The factor makes the logo 6/5 of the text's minimum width: for text 300 wide and a logo
        // 500 wide it is 0.72, which gives a logo 360 wide.
        const qreal factor = qreal(m_text->minimumSizeHint().width()) / logo.width() * 6 / 5;
        m_logo->setPixmap(logo.scaled(logo.size() * factor, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // Without the image resource the logo label is hidden rather than left empty.
        m_logo->hide();
    }
}
