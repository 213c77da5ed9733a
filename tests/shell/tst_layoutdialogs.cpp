// The dialogs that store the window layout in the program database and pick a stored
// one: thumbnails, names, listing, selection, deletion and the chosen record.

#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTextEdit>

#include "config.h"
#include "database.h"
#include "dialogloadlayout.h"
#include "dialogsavelayout.h"
#include "modalanswerer.h"

namespace {

// Shorthand for the program database that Config::initializeDb() opened in initTestCase; every
// test reads and writes layouts through it.
DatabaseManager* db()
{
    return Config::db();
}

// Builds a picture of one colour, so any pixel of the thumbnail made from it can be compared
// against that colour.
QImage picture(int width, int height, QColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An OpenGL widget whose frame is one colour: cleared, then painted with a painter as
// the graph paints itself.
class ColourGLWidget : public QOpenGLWidget
{
public:
    ColourGLWidget(const QColor& colour, QWidget* parent)
        : QOpenGLWidget(parent)
        , m_colour(colour)
    {
    }

protected:
    // The frame is first cleared to opaque black and then painted over by QPainter, so a grab that
    // dropped the painter's output would show black and fail the near() checks.
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// Without setAutoFillBackground a plain child widget does not paint its Window palette colour. The
// widget is returned so a new widget can be filled and placed in one expression.
QWidget* filled(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

// Allows up to 8 of difference in each of red, green and blue, and ignores alpha. For example,
// (0,160,80) matches (6,155,80) but not (0,170,80); this absorbs smoothing when the image is
// scaled.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// Finds the button by its exact text and returns nullptr if there is none. Callers use the result
// without a check, so the load dialog must carry a button with this text.
QPushButton* deleteButton(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Delete layout"))
            return button;
    }
    return nullptr;
}

} // namespace

class TestLayoutDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void thumbnailFitsTheImage_data();
    void thumbnailFitsTheImage();
    void thumbnailShowsOpenGLChildren_data();
    void thumbnailShowsOpenGLChildren();
    void saveStoresNamedLayout();
    void saveNeedsAName();
    void saveFailureKeepsDialogOpen();

    void emptyListChoosesNothing();
    void listsLayoutsByName();
    void selectionShowsDescription();
    void deleteAsksFirst();
    void layoutWithoutPictureCanBeDeleted();
    void chosenLayoutIsReturned();
    void doubleClickAccepts();

private:
    // A new answerer is made in init() and deleted in cleanup(), so the records and titles of the
    // modal boxes it answered start empty in each test. Its default answer declines a
    // confirmation, which deleteAsksFirst relies on.
    ModalAnswerer* m_answerer = nullptr;
};

void TestLayoutDialogs::initTestCase()
{
    // The configuration directory must exist before the database is initialised.
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

void TestLayoutDialogs::init()
{
    QSqlQuery q(db()->database());
    // Empties the layouts table so that each test sees only the rows it adds itself.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM layouts")));
    m_answerer = new ModalAnswerer;
}

void TestLayoutDialogs::cleanup()
{
    delete m_answerer;
}

// The thumbnail is expected to fit within 320 x 240 and keep the aspect ratio. For 1280 x 720 the
// scale is min(320/1280, 240/720) = 0.25, giving 320 x 180. For 200 x 100 it is min(1.6, 2.4) =
// 1.6, giving 320 x 160, so small images are enlarged. For 300 x 1200 it is min(1.07, 0.2) = 0.2,
// giving 60 x 240.
void TestLayoutDialogs::thumbnailFitsTheImage_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("thumb");
    QTest::newRow("wide") << QSize(1280, 720) << QSize(320, 180);
    QTest::newRow("small is enlarged") << QSize(200, 100) << QSize(320, 160);
    QTest::newRow("exact") << QSize(640, 480) << QSize(320, 240);
    QTest::newRow("tall") << QSize(300, 1200) << QSize(60, 240);
}

void TestLayoutDialogs::thumbnailFitsTheImage()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, thumb);
    DialogSaveLayout dialog(picture(screen.width(), screen.height()), QByteArray("{}"));
    QCOMPARE(dialog.thumbnail().size(), thumb);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelImage"));
    QVERIFY(label);
    // The label keeps its full 320 x 240 size even when the pixmap inside it is smaller.
    QCOMPARE(label->size(), QSize(320, 240));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), thumb);
}

void TestLayoutDialogs::thumbnailShowsOpenGLChildren_data()
{
    // A 400 x 300 window on yellow; an OpenGL child at (100, 60) of 200 x 120 px in a
    // panel; what is seen at (150, 120) and at (250, 120).
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("covered"); // by a blue sibling over the right half
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QColor frame(0, 160, 80);
    const QColor yellow(255, 255, 0);
    // Both sample points lie inside the child's rectangle, from 100 to 300 across and 60 to 180
    // down. With the panel only 200 wide, the point at x 250 falls outside the panel and shows the
    // yellow window. The blue sibling, made after the panel, lies above it from x 200, so it hides
    // the right point only.
    QTest::newRow("shown") << 400 << false << false << frame << frame;
    QTest::newRow("hidden") << 400 << true << false << yellow << yellow;
    QTest::newRow("partly outside its panel") << 200 << false << false << frame << yellow;
    QTest::newRow("partly covered") << 400 << false << true << frame << QColor(Qt::blue);
}

void TestLayoutDialogs::thumbnailShowsOpenGLChildren()
{
    QFETCH(int, panelWidth);
    QFETCH(bool, hidden);
    QFETCH(bool, covered);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    QWidget window;
    filled(&window, QColor(255, 255, 0));
    window.resize(400, 300);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, panelWidth, 300);
    auto* child = new ColourGLWidget(QColor(0, 160, 80), panel);
    child->setGeometry(100, 60, 200, 120);
    child->setVisible(!hidden);
    if (covered)
        filled(new QWidget(&window), Qt::blue)->setGeometry(200, 0, 200, 300);
    // The OpenGL child renders only once the window is shown and exposed, so the grab must come
    // after this wait.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage picture = DialogSaveLayout::grabWindow(&window);
    // The grabbed image is measured in device pixels. This is why each sample point below is
    // multiplied by the image's device pixel ratio.
    QCOMPARE(picture.size(), window.size() * window.devicePixelRatioF());
    const qreal ratio = picture.devicePixelRatio();
    QVERIFY2(near(picture.pixelColor(QPoint(150, 120) * ratio), left),
             qPrintable(picture.pixelColor(QPoint(150, 120) * ratio).name()));
    QVERIFY2(near(picture.pixelColor(QPoint(250, 120) * ratio), right),
             qPrintable(picture.pixelColor(QPoint(250, 120) * ratio).name()));
    // The point (50, 250) lies outside the child's rectangle, so it checks that the window
    // background itself was grabbed.
    QVERIFY(near(picture.pixelColor(QPoint(50, 250) * ratio), QColor(255, 255, 0)));

    // The dialog's thumbnail (0.8 times the window) shows the same.
    DialogSaveLayout dialog(picture, QByteArray("{}"));
    // A 400 x 300 window scales by min(320/400, 240/300) = 0.8. The sample points (150, 120) and
    // (250, 120) therefore land at (120, 96) and (200, 96).
    QCOMPARE(dialog.thumbnail().size(), QSize(320, 240));
    QVERIFY(near(dialog.thumbnail().pixelColor(120, 96), left));
    QVERIFY(near(dialog.thumbnail().pixelColor(200, 96), right));
}

void TestLayoutDialogs::saveStoresNamedLayout()
{
    const QByteArray json("{\"Main-Container\":{},\"Container\":[]}");
    DialogSaveLayout dialog(picture(640, 480, Qt::red), json);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save layout to database"));
    // The dialog must not offer the context-help button in its title bar.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // A name of one blank is a name.
    dialog.findChild<QLineEdit*>(QStringLiteral("layoutName"))->setText(QStringLiteral(" "));
    dialog.findChild<QTextEdit*>(QStringLiteral("textDescription"))->setHtml(QStringLiteral("<b>bold</b> words"));
    // The dialog is accepted without being shown. No message box is expected, and a 640 x 480
    // picture is stored as a 320 x 240 thumbnail, at half the size.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_answerer->records.size(), 0);

    const QVector<LayoutData> layouts = db()->getLayouts();
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts.first().name, QStringLiteral(" "));
    // Only the plain text of the HTML description is stored; the bold markup is dropped.
    QCOMPARE(layouts.first().description, QStringLiteral("bold words"));
    QCOMPARE(layouts.first().data, json);
    QCOMPARE(layouts.first().screenshot.size(), QSize(320, 240));
    QCOMPARE(layouts.first().screenshot.pixelColor(160, 120), QColor(Qt::red));
}

void TestLayoutDialogs::saveNeedsAName()
{
    DialogSaveLayout dialog(picture(640, 480), QByteArray("{}"));
    // The dialog is shown so that isVisible() can prove the refused accept kept it open.
    dialog.show();
    dialog.accept();
    QCOMPARE(m_answerer->titles(), QStringList{"Info"});
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("Please set the layout name"));
    QVERIFY(dialog.isVisible());
    QVERIFY(db()->getLayouts().isEmpty());
}

void TestLayoutDialogs::saveFailureKeepsDialogOpen()
{
    QSqlQuery q(db()->database());
    // Renaming the table makes the save fail with the database's own error.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE layouts RENAME TO layouts_away")));
    DialogSaveLayout dialog(picture(640, 480), QByteArray("{}"));
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("layoutName"))->setText(QStringLiteral("Mine"));
    dialog.accept();
    // The table is restored straight after the failed save, before any check can end the test
    // early. The retry below and the DELETE in the next test's init() both need the table.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE layouts_away RENAME TO layouts")));
    QCOMPARE(m_answerer->titles(), QStringList{"Layout error"});
    QVERIFY(m_answerer->records.first().text.startsWith(QStringLiteral("<b>Unable to save layout:</b><ul><li>")));
    QVERIFY(m_answerer->records.first().text.size() > 50); // the database's own error text
    QVERIFY(dialog.isVisible());

    // A retry once the table is back stores it.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(db()->getLayouts().size(), 1);
}

void TestLayoutDialogs::emptyListChoosesNothing()
{
    DialogLoadLayout dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select layout"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    QCOMPARE(list->count(), 0);
    QVERIFY(!deleteButton(&dialog)->isEnabled());
    dialog.show();
    dialog.accept();
    // With nothing in the list, accepting leaves the dialog open, and getCurrentItem() reports id
    // 0, meaning no layout was chosen.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.getCurrentItem().id, 0);
}

void TestLayoutDialogs::listsLayoutsByName()
{
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("beta"), QStringLiteral("second")));
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("Alpha"), QStringLiteral("first")));
    // A layout may be stored with a null image. Its list item must then have a null icon, as
    // checked below.
    QVERIFY(db()->addLayout(QImage(), "{}", QStringLiteral("alpha"), QStringLiteral("no picture")));
    DialogLoadLayout dialog;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->iconSize(), QSize(320, 240));
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // The names are ordered without regard to case. "beta" comes last, while "Alpha" and "alpha"
    // tie, so their order is not fixed and is compared as a set.
    QCOMPARE(names.mid(2), QStringList{"beta"});
    QCOMPARE(QSet<QString>(names.begin(), names.begin() + 2), QSet<QString>({"Alpha", "alpha"}));

    const QVector<LayoutData> stored = db()->getLayouts();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Comparing by index requires the list order to match the order getLayouts() returns. Each
        // item keeps its row id under Qt::UserRole.
        QCOMPARE(item->data(Qt::UserRole).toInt(), stored.at(i).id);
        QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // The tooltip shows the creation date in local time, with day and month written without
        // leading zeros, then the description.
        QCOMPARE(item->toolTip(), QStringLiteral("Date: %1<br>%2")
                                      .arg(stored.at(i).dateCreated.toLocalTime().toString("d-M-yyyy"),
                                           stored.at(i).description));
        QCOMPARE(item->icon().isNull(), stored.at(i).screenshot.isNull());
    }
}

void TestLayoutDialogs::selectionShowsDescription()
{
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("Night <1>"), QStringLiteral("dark")));
    DialogLoadLayout dialog;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("description"));
    list->setCurrentRow(0);
    // The angle brackets in the name must come through as literal text. The text shows the name,
    // then the description on the next line, then a "Created: " line.
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Night <1>\ndark")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Created: ")));
    QVERIFY(deleteButton(&dialog)->isEnabled());
    // Removing the selection empties the description and disables deletion again.
    list->clearSelection();
    QVERIFY(browser->toPlainText().isEmpty());
    QVERIFY(!deleteButton(&dialog)->isEnabled());
}

void TestLayoutDialogs::deleteAsksFirst()
{
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("One"), QString()));
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("Two"), QString()));
    DialogLoadLayout dialog;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("description"));
    list->setCurrentRow(1);

    // Row 1 is "Two", following the name order. The default "No" answer leaves both rows in place,
    // and the question box carries exactly two buttons.
    deleteButton(&dialog)->click(); // answered "No"
    QCOMPARE(m_answerer->titles(), QStringList{"Confirmation"});
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("Really delete layout?"));
    QCOMPARE(m_answerer->records.first().buttons.size(), 2);
    QCOMPARE(db()->getLayouts().size(), 2);

    // From here on the confirmation is answered "Yes" by clicking that button in the message box.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), QStringLiteral("Yes"));
    });
    deleteButton(&dialog)->click();
    const QVector<LayoutData> left = db()->getLayouts();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().name, QStringLiteral("One"));
    QCOMPARE(list->count(), 1);
    // After a deletion the list keeps no selection. The description is therefore empty and the
    // delete button disabled, as after clearSelection().
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(browser->toPlainText().isEmpty());
    QVERIFY(!deleteButton(&dialog)->isEnabled());
}

void TestLayoutDialogs::layoutWithoutPictureCanBeDeleted()
{
    // A row with no screenshot must still list, select and delete like any other.
    QVERIFY(db()->addLayout(QImage(), "{}", QStringLiteral("Bare"), QString()));
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), QStringLiteral("Yes"));
    });
    DialogLoadLayout dialog;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    deleteButton(&dialog)->click();
    QCOMPARE(list->count(), 0);
    QVERIFY(db()->getLayouts().isEmpty());
}

void TestLayoutDialogs::chosenLayoutIsReturned()
{
    QVERIFY(db()->addLayout(picture(320, 240), "{\"A\":1}", QStringLiteral("A"), QStringLiteral("a")));
    QVERIFY(db()->addLayout(picture(320, 240), "{\"B\":2}", QStringLiteral("B"), QStringLiteral("b")));
    {
        DialogLoadLayout dialog;
        dialog.findChild<QListWidget*>(QStringLiteral("layoutList"))->setCurrentRow(1);
        // The chosen record carries the stored JSON and a positive database id.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const LayoutData chosen = dialog.getCurrentItem();
        QCOMPARE(chosen.name, QStringLiteral("B"));
        QCOMPARE(chosen.data, QByteArray("{\"B\":2}"));
        QVERIFY(chosen.id > 0);
    }
    {
        // Cancelled after a selection: nothing chosen.
        DialogLoadLayout dialog;
        dialog.findChild<QListWidget*>(QStringLiteral("layoutList"))->setCurrentRow(1);
        // A cancel after a selection gives back an empty LayoutData: id 0, empty name and data, a
        // null screenshot and an invalid date.
        dialog.reject();
        const LayoutData chosen = dialog.getCurrentItem();
        QCOMPARE(chosen.id, 0);
        QVERIFY(chosen.name.isEmpty() && chosen.data.isEmpty() && chosen.screenshot.isNull());
        QVERIFY(!chosen.dateCreated.isValid());
    }
}

void TestLayoutDialogs::doubleClickAccepts()
{
    QVERIFY(db()->addLayout(picture(320, 240), "{}", QStringLiteral("Only"), QString()));
    DialogLoadLayout dialog;
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("layoutList"));
    list->setCurrentRow(0);
    // Item geometry is reliable only once the dialog is exposed. doItemsLayout() then brings
    // visualItemRect() up to date before its centre is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    list->doItemsLayout();
    const QRect rect = list->visualItemRect(list->item(0));
    QVERIFY(list->viewport()->rect().contains(rect.center()));
    // A single click comes before the double click, matching what a user's mouse sends.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // QTRY_COMPARE polls until its timeout, so an accept that arrives through the event loop is
    // still seen.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getCurrentItem().name, QStringLiteral("Only"));
}

QTEST_MAIN(TestLayoutDialogs)
#include "tst_layoutdialogs.moc"
