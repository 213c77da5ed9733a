#ifndef FORMABOUT_H
#define FORMABOUT_H

#include <QDialog>

class QDialogButtonBox;
class QLabel;

// The about box: the maker's logo, the program's name and version, the maker's address
// and contacts, and the Qt version, compiler and build date.
class FormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit FormAbout(QWidget* parent = nullptr);

    // The text shown (rich text).
    static QString aboutText();
    // The date the program was compiled, as the compiler gives it ("Dec 15 2026").
    static QString buildDate();

private:
    QLabel* m_logo = nullptr;
    QLabel* m_text = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

#endif // FORMABOUT_H
