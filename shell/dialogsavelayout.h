#ifndef DIALOGSAVELAYOUT_H
#define DIALOGSAVELAYOUT_H

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QLabel;
class QWidget;
class QLineEdit;
class QTextEdit;

// Names a window layout and stores it in the program database with a thumbnail of the
// main window. OK with an empty name asks for one; a failed store keeps the dialog open.
class DialogSaveLayout : public QDialog
{
    Q_OBJECT

public:
    // Size the thumbnail is fitted into.
    static constexpr int kThumbWidth = 320;
    static constexpr int kThumbHeight = 240;

    DialogSaveLayout(const QImage& screenshot, const QByteArray& layout, QWidget* parent = nullptr);

    // The picture of `window` for the thumbnail, on white: the window and its children as
    // they paint themselves, and over each visible OpenGL child the frame it shows, which
    // painting a window into an image leaves black.
    static QImage grabWindow(QWidget* window);

    const QImage& thumbnail() const { return m_thumbnail; }

public slots:
    void accept() override;

private:
    QLabel* m_image = nullptr;
    QLineEdit* m_name = nullptr;
    QTextEdit* m_description = nullptr;
    QImage m_thumbnail;
    QByteArray m_layout;
};

#endif // DIALOGSAVELAYOUT_H
