#ifndef DIALOGLOADLAYOUT_H
#define DIALOGLOADLAYOUT_H

#include <QDialog>
#include <QVector>

#include "databaserecords.h"

class QListWidget;
class QPushButton;
class QTextBrowser;

// Lists the window layouts stored in the program database with their thumbnails, deletes
// them on request and returns the chosen one.
class DialogLoadLayout : public QDialog
{
    Q_OBJECT

public:
    explicit DialogLoadLayout(QWidget* parent = nullptr);

    // A copy of the chosen layout; an empty record when none was chosen.
    LayoutData getCurrentItem() const;
    // Reads the stored layouts again and rebuilds the list.
    void initData();

public slots:
    void accept() override;
    void deleteLayout();
    void on_layoutList_itemSelectionChanged();

private:
    QListWidget* m_list = nullptr;
    QTextBrowser* m_description = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QVector<LayoutData> m_layouts;
    int m_selected = -1;
};

#endif // DIALOGLOADLAYOUT_H
