// The configuration views against a stand-in window that records what the views ask of
// it: placement in rows, the number box, times, texts and charts.

#include <QtTest>

#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "devicetools.h"
#include "kadrelresources.h"
#include "shellregistry.h"

// Stands in for the configuration window as the views see it ("MainWindow").
class Recorder : public QObject
{
    Q_OBJECT

public:
    // Pairs of (parameter id, value) from writeParam, in call order; the tests expect it empty
    // while values only arrive from the device, and read its last entry after an edit is
    // confirmed.
    QList<QPair<int, int>> writes;
    // Kept apart from writes so a test can tell whether a box wrote through writeParam or
    // writeFloatParam.
    QList<QPair<int, double>> floatWrites;
    // Every other slot call, recorded as its name and arguments joined by spaces, so tests compare
    // plain strings such as "writeBit 5 3 1".
    QStringList calls;
    // Read by isComponentVisible for every index at once; changing it alone moves nothing until
    // the view asks again.
    bool visibleItems = true;

    // A negative index is never visible, whatever visibleItems holds.
    Q_INVOKABLE bool isComponentVisible(int index) { return visibleItems && index >= 0; }
    // QString::toInt gives 0 for text that is not a whole number, so any such expression evaluates
    // to 0.
    Q_INVOKABLE int parseExpr(QString expr) { return expr.toInt(); }
    Q_INVOKABLE QString parseExprLabel(QString label) { return label; }
    // The date is shown as its plain decimal number, so 513 reads "513".
    Q_INVOKABLE QString parseDate(uint16_t date) { return QString::number(date); }

signals:
    // Tests emit this with a list of maps holding "id" and "value" to deliver a batch of device
    // values to every view item at once.
    void paramsReceived(QVariantList list);

public slots:
    void goToPage(int pageId, QString file, int wizardMode, int meaning)
    {
        calls << QStringLiteral("goToPage %1 %2 %3 %4").arg(pageId).arg(file).arg(wizardMode).arg(meaning);
    }
    void goBackPage() { calls << QStringLiteral("goBackPage"); }
    // The six-argument form does the recording; the five-argument overload forwards here with r =
    // 0, so both record six numbers.
    void executeCommand(int c, int v, int m, int p, int w, int r)
    {
        calls << QStringLiteral("executeCommand %1 %2 %3 %4 %5 %6").arg(c).arg(v).arg(m).arg(p).arg(w).arg(r);
    }
    void executeCommand(int c, int v, int m, int p, int w) { executeCommand(c, v, m, p, w, 0); }
    void writeParam(int paramId, int value) { writes << qMakePair(paramId, value); }
    void writeFloatParam(int paramId, double value) { floatWrites << qMakePair(paramId, value); }
    // The bool goes through QString::arg as a number, so true is recorded as 1, as
    // buttonFlipsItsBit expects.
    void writeBit(int paramId, int bitNo, bool val)
    {
        calls << QStringLiteral("writeBit %1 %2 %3").arg(paramId).arg(bitNo).arg(val);
    }
    void importData() { calls << QStringLiteral("importData"); }
    void exportData() { calls << QStringLiteral("exportData"); }
};

// Keys reach the focused item only while its window is the active one: tests running
// beside this one on the same display may have taken the activation away.
bool activate(QWindow* window)
{
    // Returns at once when already active; requestActivate only asks the window system, so the
    // wait is what tells whether activation came.
    if (window->isActive())
        return true;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

// QTest types into widgets only; a Quick window gets the keys one by one.
void typeText(QWindow* window, const QString& text)
{
    // The result is not checked: keys are sent even when activation did not arrive.
    activate(window);
    // Each character goes as its Latin-1 code, so only Latin-1 text can be typed this way.
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Each test gets a fresh view and recorder from init and drives the QML root through its
// functions, reading the created items back from componentArray.
class TestTavoViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowWidths_data();
    void rowWidths();
    void itemsWithoutPageCreateNothing();
    void pageShownAgainKeepsItsItems();
    void visibilityFollowsTheWindow();
    void intBoxTypedOutOfRange();
    void intBoxLargeValueIsNotWrittenBack();
    void intBoxFloatParameter();
    void selectWritesOnlyOnActivation();
    void valuesShownSurviveRetranslation();
    void timeText_data();
    void timeText();
    void textSendsCodes();
    void textFollowsValues();
    void chartLabels();
    void buttonFlipsItsBit();
    void loadingOverlayAndMenu();
    void escapeGoesBack();

private:
    // Invokes a QML function on the root with one QVariant, normally a map of p-prefixed settings.
    // A failed invocation returns a marker string instead of an empty QVariant.
    QVariant call(const char* function, const QVariant& argument);
    // Gives the page the title "Page <id>" as well as the id; the result is true only when a new
    // page was made.
    QVariant addPage(int id);
    // Items are kept in the root's componentArray under keys "ID<page>", each holding a list by
    // creation order; an absent item gives null.
    QObject* item(int index, int page = 1);
    // Looks a child up by object name, for any named control, not only spin boxes.
    QQuickItem* spinOf(QObject* item, const char* name);

    QQuickView* m_view = nullptr;
    Recorder* m_recorder = nullptr;
    QObject* m_root = nullptr;
};

void TestTavoViews::initTestCase()
{
    // Resources and tool registration are needed once per run, before any view loads TavoRoot.qml.
    initKadrelResources();
    registerDeviceTools(ShellRegistry::instance());
}

void TestTavoViews::init()
{
    m_recorder = new Recorder;
    m_view = new QQuickView;
    // Both context properties are set before setSource, because the QML resolves MainWindow and
    // AppPath while it loads.
    m_view->rootContext()->setContextProperty(QStringLiteral("MainWindow"), m_recorder);
    m_view->rootContext()->setContextProperty(QStringLiteral("AppPath"), QStringLiteral("file:///tmp"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(640, 480);
    m_view->setSource(QUrl(QStringLiteral("qrc:///Qml/Qml/TavoRoot.qml")));
    QCOMPARE(m_view->status(), QQuickView::Ready);
    m_root = m_view->rootObject();
    // 100 hides the loading overlay, so each test starts as if all values were in;
    // loadingOverlayAndMenu lowers it itself.
    m_root->setProperty("percentLoaded", 100);
    m_view->show();
    m_view->requestActivate();
    // Key tests need focus, which only the active window receives.
    QVERIFY(QTest::qWaitForWindowActive(m_view));
}

void TestTavoViews::cleanup()
{
    // The view goes first: its QML still refers to the recorder through MainWindow.
    delete m_view;
    m_view = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

QVariant TestTavoViews::call(const char* function, const QVariant& argument)
{
    QVariant result;
    // QML
    const bool ok = QMetaObject::invokeMethod(m_root, function, Q_RETURN_ARG(QVariant, result),
                                              Q_ARG(QVariant, argument));
    return ok ? result : QVariant(QStringLiteral("no such function"));
}

QVariant TestTavoViews::addPage(int id)
{
    QVariant result;
    // QML
    QMetaObject::invokeMethod(m_root, "addPage", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QStringLiteral("Page %1").arg(id)), Q_ARG(QVariant, id));
    return result;
}

QObject* TestTavoViews::item(int index, int page)
{
    const QJSValue items = m_root->property("componentArray").value<QJSValue>();
    return items.property(QStringLiteral("ID%1").arg(page)).property(quint32(index)).toQObject();
}

QQuickItem* TestTavoViews::spinOf(QObject* owner, const char* name)
{
    return owner->findChild<QQuickItem*>(QLatin1String(name));
}

void TestTavoViews::rowWidths_data()
{
    QTest::addColumn<QVariantList>("widths");
    QTest::addColumn<QVariantList>("expected");
    // A width of -1 shares what the fixed items leave of the row's 310 units; 310 / 3 gives 103
    // each, and the last takes the rest, 104.
    QTest::newRow("three even") << QVariantList{-1, -1, -1} << QVariantList{103, 103, 104};
    // 150 + 155 leaves 5 of the 310 units, which the last item takes: 160.
    QTest::newRow("last takes a small rest") << QVariantList{150, 155} << QVariantList{150, 160};
    // The even item gets 310 - 200 = 110.
    QTest::newRow("fixed then even") << QVariantList{200, -1} << QVariantList{200, 110};
    // The 400-wide item is cut to the 310 units and leaves 0 for the next one.
    QTest::newRow("too wide in a fresh row") << QVariantList{400, -1} << QVariantList{310, 0};
}

void TestTavoViews::rowWidths()
{
    QFETCH(QVariantList, widths);
    QFETCH(QVariantList, expected);
    QCOMPARE(addPage(1).toBool(), true);
    // The row is announced with the number of labels that follow it.
    QCOMPARE(call("addRow", QVariantMap{{"pItems", widths.size()}}).toBool(), true);
    for (const QVariant& width : widths)
        QCOMPARE(call("addLabel", QVariantMap{{"pWidth", width}, {"pText", "x"}}).toBool(), true);
    // Index 0 holds the row itself; the labels start at 1.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(item(i + 1)->property("pWidth").toInt(), expected[i].toInt());
    // The row shares its width by the units.
    QQuickItem* first = qobject_cast<QQuickItem*>(item(1));
    QQuickItem* row = qobject_cast<QQuickItem*>(item(0));
    QVERIFY(first && row);
    // The row gets its pixel width only once the layout has run.
    QTRY_VERIFY(row->width() > 0);
    const double n = widths.size();
    // Units scale to pixels and the 2 px gaps between items are shared out: with three items in a
    // 620 px row the first is 620 * 103 / 310 - 4 / 3, about 204.7 px.
    QCOMPARE(first->width(), row->width() * expected[0].toInt() / 310 - (n - 1) * 2 / n);
}

void TestTavoViews::itemsWithoutPageCreateNothing()
{
    // Without a page, every add function creates nothing and returns false.
    QCOMPARE(call("addRow", QVariantMap{{"pItems", 2}}).toBool(), false);
    QCOMPARE(call("addLabel", QVariantMap{{"pText", "x"}}).toBool(), false);
    QCOMPARE(call("addIntbox", QVariantMap{{"pParam", 1}}).toBool(), false);
}

void TestTavoViews::pageShownAgainKeepsItsItems()
{
    QCOMPARE(addPage(1).toBool(), true);
    QVERIFY(call("addLabel", QVariantMap{{"pText", "one"}}).toBool());
    QCOMPARE(addPage(2).toBool(), true);
    // Page 1 exists already, so adding it again makes nothing new and only shows it.
    QCOMPARE(addPage(1).toBool(), false);
    QCOMPARE(item(0)->property("pText").toString(), QStringLiteral("one"));
    // Page 1 still holds its single label; page 2's creation put nothing under it.
    QVERIFY(!item(1));
    QCOMPARE(m_root->property("currentPage").toInt(), 1);
}

void TestTavoViews::visibilityFollowsTheWindow()
{
    addPage(1);
    call("addLabel", QVariantMap{{"pText", "one"}});
    QVERIFY(item(0)->property("visible").toBool());
    m_recorder->visibleItems = false;
    // The view asks again after every batch of values.
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 1}, {"value", 0}}});
    // The batch of values made the item ask isComponentVisible again.
    QVERIFY(!item(0)->property("visible").toBool());
}

void TestTavoViews::intBoxTypedOutOfRange()
{
    addPage(1);
    // One decimal: the raw value 55 shows as 5.5, and the range 0 to 100 means 0.0 to 10.0.
    QVERIFY(call("addIntbox", QVariantMap{{"pParam", 7}, {"pMin", 0}, {"pMax", 100}, {"pDecimals", 1}, {"pValue", 55}})
                .toBool());
    QObject* box = item(0);
    QQuickItem* spin = spinOf(box, "intSpin");
    QVERIFY(spin);
    QCOMPARE(spin->property("__text").toString(), QStringLiteral("5.5"));
    // Showing the initial value writes nothing.
    QVERIFY(m_recorder->writes.isEmpty());

    QVERIFY(activate(m_view));
    spin->forceActiveFocus();
    // Ctrl+A selects all, so the typed text replaces the value.
    QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
    // "20.0" is raw 200, twice the maximum.
    typeText(m_view, QStringLiteral("20.0"));
    QCOMPARE(spin->property("__text").toString(), QStringLiteral("20.0"));
    QVERIFY(box->property("outOfRange").toBool());
    // "2" on the way is within the range and was an edit; 20.0 itself is never sent.
    for (const auto& write : m_recorder->writes)
        QVERIFY(write.second <= 100);

    // Return clamps the text to the maximum and writes it: raw 100 for parameter 7.
    QTest::keyClick(m_view, Qt::Key_Return);
    QCOMPARE(spin->property("__text").toString(), QStringLiteral("10.0"));
    QVERIFY(!box->property("outOfRange").toBool());
    QCOMPARE(m_recorder->writes.last(), qMakePair(7, 100));
}

void TestTavoViews::intBoxLargeValueIsNotWrittenBack()
{
    addPage(1);
    // Values above 99999 must still be taken as they are, without being cut.
    QVERIFY(call("addIntbox", QVariantMap{{"pParam", 3}, {"pMin", 0}, {"pMax", 200000}, {"pDecimals", 0}, {"pValue", 100000}})
                .toBool());
    QQuickItem* spin = spinOf(item(0), "intSpin");
    QCOMPARE(spin->property("value").toDouble(), 100000.0);
    // A value from the device is shown, not written back.
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 3}, {"value", 150000}}});
    QCOMPARE(spin->property("value").toDouble(), 150000.0);
    // Anything the view left for later has run.
    QCoreApplication::processEvents();
    // Neither the initial value nor the one from the device produced a write.
    QVERIFY(m_recorder->writes.isEmpty());
    QVERIFY(m_recorder->floatWrites.isEmpty());
}

void TestTavoViews::intBoxFloatParameter()
{
    addPage(1);
    // With pFloatValue given the box works on that float, so 1.5 is shown rather than pValue 1.
    QVERIFY(call("addIntbox", QVariantMap{{"pParam", 4}, {"pMin", 0}, {"pMax", 1000}, {"pDecimals", 1},
                                          {"pValue", 1}, {"pFloatValue", 1.5}})
                .toBool());
    QQuickItem* spin = spinOf(item(0), "intSpin");
    QCOMPARE(spin->property("__text").toString(), QStringLiteral("1.5"));
    QVERIFY(activate(m_view));
    spin->forceActiveFocus();
    QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
    typeText(m_view, QStringLiteral("7.5"));
    QTest::keyClick(m_view, Qt::Key_Return);
    QVERIFY(m_recorder->writes.isEmpty());
    QVERIFY(!m_recorder->floatWrites.isEmpty());
    // 7.5 goes unscaled through writeFloatParam and never through writeParam.
    QCOMPARE(m_recorder->floatWrites.last(), qMakePair(4, 7.5));
}

void TestTavoViews::selectWritesOnlyOnActivation()
{
    addPage(1);
    const QVariantList keys{QVariantMap{{"text", "Off"}, {"value", 0}}, QVariantMap{{"text", "Slow"}, {"value", 5}},
                            QVariantMap{{"text", "Fast"}, {"value", 10}}};
    // The value 5 selects the key "Slow", index 1.
    QVERIFY(call("addSelectbox", QVariantMap{{"pParam", 2}, {"pKeyValues", keys}, {"pValue", 5}}).toBool());
    QQuickItem* combo = spinOf(item(0), "selectCombo");
    QCOMPARE(combo->property("currentIndex").toInt(), 1);
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 2}, {"value", 10}}});
    QCOMPARE(combo->property("currentIndex").toInt(), 2);
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 2}, {"value", 7}}});
    // A value no key holds leaves no selection, and nothing is written back.
    QCOMPARE(combo->property("currentIndex").toInt(), -1);
    QVERIFY(m_recorder->writes.isEmpty());
    // QML
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 0));
    QCOMPARE(m_recorder->writes, (QList<QPair<int, int>>{{2, 0}}));
}

// The engine evaluates every binding anew when the program's translations change (each
// view that loads the controls adds their catalogue); what the items show stays the device's.
void TestTavoViews::valuesShownSurviveRetranslation()
{
    addPage(1);
    const QVariantList keys{QVariantMap{{"text", "Off"}, {"value", 0}}, QVariantMap{{"text", "Slow"}, {"value", 5}},
                            QVariantMap{{"text", "Fast"}, {"value", 10}}};
    QVERIFY(call("addSelectbox", QVariantMap{{"pParam", 2}, {"pKeyValues", keys}, {"pValue", 0}}).toBool());
    QVERIFY(call("addIntbox", QVariantMap{{"pParam", 3}, {"pMin", -5000}, {"pMax", 5000}, {"pDecimals", 0}}).toBool());
    // A text box of two values reads parameters 20 and 21, one character code each.
    QVERIFY(call("addTextbox", QVariantMap{{"pParam", 20}, {"pValues", 2}}).toBool());
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 2}, {"value", 5}},
                                                 QVariantMap{{"id", 3}, {"value", -1200}},
                                                 QVariantMap{{"id", 20}, {"value", 'O'}},
                                                 QVariantMap{{"id", 21}, {"value", 'K'}}});
    QQuickItem* combo = spinOf(item(0), "selectCombo");
    QQuickItem* spin = spinOf(item(1), "intSpin");
    QQuickItem* field = spinOf(item(2), "textField");
    const auto shown = [&] {
        return QStringList{combo->property("currentText").toString(), spin->property("__text").toString(),
                           field->property("text").toString()};
    };
    // The device's values, not the initial pValue 0 ("Off"), are shown.
    QCOMPARE(shown(), (QStringList{"Slow", "-1200", "OK"}));
    // Every binding is evaluated anew, as when a catalogue is added.
    m_view->engine()->retranslate();
    QCOMPARE(shown(), (QStringList{"Slow", "-1200", "OK"}));
    QCOMPARE(combo->property("currentIndex").toInt(), 1);
    QVERIFY(m_recorder->writes.isEmpty());
}

void TestTavoViews::timeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // 3725 s is 1 h 2 min 5 s.
    QTest::newRow("with hours") << 3725 << 1 << 0 << "01:02:05";
    QTest::newRow("without hours") << 90 << 0 << 0 << "01:30";
    // Without hours the minutes wrap: 3725 s shows as 02:05, not 62:05.
    QTest::newRow("long without hours") << 3725 << 0 << 0 << "02:05";
    // The value is seconds also with a decimal: 65 gives 01:05.0.
    QTest::newRow("decimals") << 65 << 0 << 1 << "01:05.0";
}

void TestTavoViews::timeText()
{
    QFETCH(int, seconds);
    QFETCH(int, hours);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    addPage(1);
    QVERIFY(call("addTimebox", QVariantMap{{"pParam", 9}, {"pAllowHour", hours}, {"pDecimals", decimals},
                                           {"pValue", 0}, {"pReadOnly", true}})
                .toBool());
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 9}, {"value", seconds}}});
    QCOMPARE(spinOf(item(0), "timeText")->property("text").toString(), text);
}

void TestTavoViews::textSendsCodes()
{
    addPage(1);
    // Four values: parameters 20 to 23.
    QVERIFY(call("addTextbox", QVariantMap{{"pParam", 20}, {"pValues", 4}}).toBool());
    QQuickItem* field = spinOf(item(0), "textField");
    field->forceActiveFocus();
    typeText(m_view, QStringLiteral("ab"));
    QTest::keyClick(m_view, Qt::Key_Return);
    // Text shorter than the box is ended by a 0 in the next parameter.
    QCOMPARE(m_recorder->writes, (QList<QPair<int, int>>{{20, 'a'}, {21, 'b'}, {22, 0}}));

    // No more than its length, and only the characters it takes.
    m_recorder->writes.clear();
    field->setProperty("text", QString());
    // '-' and '_' are refused, and typing stops at four characters.
    typeText(m_view, QStringLiteral("x-y_zqrs"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("xyzq"));
    QTest::keyClick(m_view, Qt::Key_Return);
    // A full-length text is written without a terminating 0.
    QCOMPARE(m_recorder->writes, (QList<QPair<int, int>>{{20, 'x'}, {21, 'y'}, {22, 'z'}, {23, 'q'}}));
}

void TestTavoViews::textFollowsValues()
{
    addPage(1);
    QVERIFY(call("addTextbox", QVariantMap{{"pParam", 20}, {"pValues", 4}, {"pReadOnly", true}}).toBool());
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 20}, {"value", 'O'}},
                                                 QVariantMap{{"id", 21}, {"value", 'K'}},
                                                 QVariantMap{{"id", 22}, {"value", 0}},
                                                 QVariantMap{{"id", 23}, {"value", 'Z'}},
                                                 QVariantMap{{"id", 24}, {"value", 'W'}}});
    // The text stops at the first 0, and parameter 24 lies beyond the box's four values.
    QCOMPARE(item(0)->property("value").toString(), QStringLiteral("OK"));
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 22}, {"value", '!'}}});
    // Once parameter 22 holds '!', the text runs on to 'Z' in 23; 'W' in 24 stays out.
    QCOMPARE(item(0)->property("value").toString(), QStringLiteral("OK!Z"));
}

void TestTavoViews::chartLabels()
{
    addPage(1);
    // Expected from this text: two x labels at the range ends and one y label "%"; the height of
    // 150 is in units of a 310-wide row.
    QVERIFY(call("addChart", QVariantMap{{"pText", "X:2;$L;$H;Y:1;%;"}, {"pMin", 0}, {"pMax", 100}, {"pDecimals", 0},
                                         {"pParam", 30}, {"pValues", 3}, {"pHeight", 150}})
                .toBool());
    QObject* chart = item(0);
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 30}, {"value", 50}}});
    // The labels come after the first value and may not be built yet, hence the retry.
    QTRY_COMPARE(chart->property("xLabels").value<QJSValue>().property("length").toInt(), 2);
    const QJSValue x = chart->property("xLabels").value<QJSValue>();
    const QJSValue y = chart->property("yLabels").value<QJSValue>();
    QCOMPARE(x.property(0).property("text").toString(), QStringLiteral("0"));
    QCOMPARE(x.property(0).property("x").toNumber(), 100.0);
    QCOMPARE(x.property(1).property("text").toString(), QStringLiteral("100"));
    const double width = qobject_cast<QQuickItem*>(chart)->width();
    QVERIFY(x.property(1).property("x").toNumber() > width / 2);
    // The second label lies in the right half and more than 5 px from the right edge.
    QVERIFY(x.property(1).property("x").toNumber() < width - 5);
    QCOMPARE(y.property("length").toInt(), 1);
    QCOMPARE(y.property(0).property("text").toString(), QStringLiteral("%"));
    QVERIFY(y.property(0).property("y").toNumber() < 30);
    // Its height follows its width.
    QCOMPARE(qobject_cast<QQuickItem*>(chart)->height(), 150.0 / 310 * width);
}

void TestTavoViews::buttonFlipsItsBit()
{
    addPage(1);
    // 0x05 sets bits 0 and 2 only, so bit 3 is clear and the button starts unchecked.
    QVERIFY(call("addButton", QVariantMap{{"pParam", 5}, {"pBitNo", 3}, {"pValue", 0x05}}).toBool());
    QQuickItem* button = qobject_cast<QQuickItem*>(item(0));
    QTRY_VERIFY(button->width() > 0 && button->height() > 0);
    QVERIFY(!button->property("checked").toBool());
    // Mouse clicks take window coordinates, so the centre is mapped to the scene.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QCOMPARE(m_recorder->calls.last(), QStringLiteral("writeBit 5 3 1"));
    // 0x0D is 0x05 with bit 3 added, which checks the button.
    emit m_recorder->paramsReceived(QVariantList{QVariantMap{{"id", 5}, {"value", 0x0D}}});
    QVERIFY(button->property("checked").toBool());
}

void TestTavoViews::loadingOverlayAndMenu()
{
    addPage(1);
    QQuickItem* overlay = m_root->findChild<QQuickItem*>(QStringLiteral("loadingOverlay"));
    QQuickItem* importLink = m_root->findChild<QQuickItem*>(QStringLiteral("importLink"));
    QVERIFY(overlay && importLink);
    m_root->setProperty("percentLoaded", 40);
    // Below 100 percent the overlay covers the page and import is disabled.
    QVERIFY(overlay->isVisible());
    QVERIFY(!importLink->isEnabled());
    m_root->setProperty("percentLoaded", 100);
    QVERIFY(!overlay->isVisible());
    // Enabling may follow the overlay only later, hence the retry.
    QTRY_VERIFY(importLink->isEnabled());
    // QML
    QMetaObject::invokeMethod(importLink, "activate");
    QCOMPARE(m_recorder->calls.last(), QStringLiteral("importData"));
}

void TestTavoViews::escapeGoesBack()
{
    addPage(1);
    addPage(2);
    QQuickItem* stack = m_root->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    QVERIFY(stack);
    QCOMPARE(stack->property("depth").toInt(), 2);
    // Keys sent while the stack is still in its push transition would come too early.
    QTRY_VERIFY(!stack->property("busy").toBool());
    stack->forceActiveFocus();
    QTest::keyClick(m_view, Qt::Key_Escape);
    // Escape only asks the window to go back, once; the stack pops its own page.
    QCOMPARE(m_recorder->calls, QStringList{"goBackPage"});
    QCOMPARE(stack->property("depth").toInt(), 1);
}

QTEST_MAIN(TestTavoViews)
#include "tst_tavoviews.moc"
