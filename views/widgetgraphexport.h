#ifndef WIDGETGRAPHEXPORT_H
#define WIDGETGRAPHEXPORT_H

#include <QDialog>
#include <QPointer>
#include <QString>

#include <atomic>

class QImage;
class QLineEdit;
class QPushButton;
class QSpinBox;
class WidgetGraph;

// Writes a graph as a PNG image of a size the user chooses, drawn off screen on white.
// Path and size are remembered in the settings for the next export; a written image is
// opened with the desktop's viewer.
//
// The dialog is window-modal and deletes itself when it closes: whoever runs it must not
// touch it after exec() returns.
class WidgetGraphExport : public QDialog
{
    Q_OBJECT

public:
    WidgetGraphExport(WidgetGraph* graph, QWidget* parent);

    // The folder a relative path is taken in: the settings' export folder ("Exportdir",
    // its folder when it names a file), else "Export" in the data folder.
    static QString exportFolder();
    // The file a path typed by the user names: relative paths lie in exportFolder().
    static QString resolvePath(const QString& text);
    // Writes the image as PNG in one step; false, with the reason, when it could not.
    // The old file stays unless the new one was written completely. A raised cancel flag
    // (seen once the image is encoded) writes nothing and leaves the reason empty.
    static bool writePng(const QImage& image, const QString& path, QString* error,
                         const std::atomic_bool* cancel = nullptr);

public slots:
    void accept() override;

private slots:
    void openFileDialog();

private:
    // Writes on a thread of its own under a busy wait; false with the reason, or with an
    // empty reason when the user cancelled.
    bool writeWaiting(const QImage& image, const QString& path, QString* error);

    QPointer<WidgetGraph> m_graph;
    // The path the file dialog chose (and so confirmed to overwrite), resolved.
    QString m_confirmedPath;
    QLineEdit* m_path = nullptr;
    QPushButton* m_setFile = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
};

#endif // WIDGETGRAPHEXPORT_H
