// The form descriptions of the main window and the connection options dialog: every named
// control exists with its kind, texts, size, font and design-time settings, the filling
// controls grow with the window, and every input can be announced by a screen reader.
// The forms are set up on plain widgets, without the window classes and their handlers.
#include "../ui/ui_uFrmConnectionOptions.h"
#include "../ui/ui_uFrmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDialog>
#include <QTest>
#include <QTextDocument>

namespace {

// The checks compare it with QFont::family(), which returns the family that was asked for, not the
// one the system substitutes, so the tests pass on machines without this font.
const QString designFamily = QStringLiteral("MS Sans Serif");

// A memo's plain text has one newline between paragraphs, so this gives one entry per written
// line, however the widget wraps it. An empty memo gives one empty string, not an empty list, and
// a final newline would add an empty last entry.
QStringList lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// What a screen reader can say for an input: its own accessible name, else its buddy label.
QString spokenName(QWidget* w)
{
    // The widget's own name wins over the buddy label: edCmd4 is expected to be spoken as "Command
    // F4" although its label LabelR4 only reads "F4".
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    // w must have a parent. Only labels that are direct children of that parent are looked at, so
    // a buddy label placed in another container is not found.
    for (QLabel* label : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == w)
            return label->text();
    }
    // Empty means that neither source has a name; everyInputHasAName() relies on this to collect
    // the silent inputs.
    return QString();
}

} // namespace

// All tests except optionsDialog() share one window, built once in initTestCase(). Qt Test runs
// the slots in the order they are declared and pairs each test with the slot of the same name plus
// "_data". A test that changes the window must therefore put it back, as
// fillingControlsGrowWithTheWindow() does, because later tests measure the same controls.
class TestForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name once before the first test, and skips all the tests if a
    // check in it fails.
    void initTestCase();

    void window();
    void controls_data();
    void controls();
    void commandSlots_data();
    void commandSlots();
    void comboBoxes_data();
    void comboBoxes();
    void memos_data();
    void memos();
    void aboutPage();
    void grids();
    void scrollBars_data();
    void scrollBars();
    void looks();
    // The one test that resizes the shared window. The geometry checks in the tests before it rely
    // on the design size, and optionsPageHasNoOverlaps() after it relies on the size being
    // restored.
    void fillingControlsGrowWithTheWindow();
    void accessibleNames_data();
    void accessibleNames();
    void everyInputHasAName();
    void optionsDialog_data();
    void optionsDialog();
    void optionsPageHasNoOverlaps();

private:
    QWidget* widget(const QString& name);
    void layOutAllPages();

    // Parent of all the controls, which it owns and deletes; nothing here deletes a control by
    // hand.
    QWidget m_window;
    // Only plain pointers into the tree under m_window, valid once setupUi() has run.
    Ui::TfrmMain m_ui;
};

// Everything the tests measure is made ready here: resources, then controls, then a shown window,
// then one layout pass over every page. Sizes read before the last step could still be the
// provisional ones of pages that were never shown.
void TestForm::initTestCase()
{
    // The icon of "Get Log" lives in the program's resources (a static library here).
    Q_INIT_RESOURCE(quorvel);
    // The resources are registered first so that the icon can be found when the form gives it to
    // BitBtn1; looks() checks that its pixmap is not null.
    m_ui.setupUi(&m_window);
    m_window.show();
    // Layouts and fonts settle when the window is really up, so no geometry is read before this.
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    layOutAllPages();
}

// Searches the whole tree below the window, not just direct children. A missing control gives a
// null pointer plus a warning with its name, since the caller's failed QVERIFY alone would not say
// which one it was. Callers must check the result before they use it.
QWidget* TestForm::widget(const QString& name)
{
    auto* w = m_window.findChild<QWidget*>(name);
    if (!w)
        qWarning("no control named %s", qPrintable(name));
    return w;
}

// Hidden pages are laid out only once shown: show each in turn, end on the Options page.
void TestForm::layOutAllPages()
{
    // Counting down makes index 0, the Options page, the last one shown: with eight pages the
    // order is 7, 6, down to 0. window() expects that page to be current.
    for (int i = m_ui.PageControl1->count() - 1; i >= 0; --i) {
        m_ui.PageControl1->setCurrentIndex(i);
        // The layout requests are posted events, so they must be delivered while this page is
        // still the current one.
        QCoreApplication::processEvents();
    }
}

// The test sees the window as initTestCase() left it: at its design size, with the Options page in
// front.
void TestForm::window()
{
    QCOMPARE(m_window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(m_window.windowTitle(), QStringLiteral("Quorvel"));
    QCOMPARE(m_window.size(), QSize(604, 580));
    QCOMPARE(m_window.font().family(), designFamily);
    // A pixel size, not a point size, keeps the layout the same at every screen resolution. QFont
    // gives -1 here if the size was set in points, so such a change fails too.
    QCOMPARE(m_window.font().pixelSize(), 11);
    // The tab control covers the client area exactly, with no margin around it.
    QCOMPARE(m_ui.PageControl1->geometry(), m_window.rect());

    // Object names and captions are parallel lists in tab order. The numbers in the names do not
    // follow that order: TabSheet3 is the first tab and TabSheet1 the fourth.
    const QStringList pages = {"TabSheet3", "TabSheet2", "tabScan",     "TabSheet1",
                               "TabSheet4", "TabSheet6", "LifeStatLog", "TabSheet5"};
    const QStringList captions = {"Options",  "Sensors",  "Scanner",     "Motors",
                                  "Recharge", "Commands", "LifeStatLog", "About"};
    // Checked before the loop, because with fewer pages widget(i) would return null and be
    // dereferenced. A failed QCOMPARE leaves the test function at once.
    QCOMPARE(m_ui.PageControl1->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(m_ui.PageControl1->widget(i)->objectName(), pages[i]);
        QCOMPARE(m_ui.PageControl1->tabText(i), captions[i]);
        QVERIFY(m_ui.PageControl1->tabIcon(i).isNull());
    }
    QCOMPARE(m_ui.PageControl1->currentIndex(), 0);

    // Every control carries the design font family, whatever size it has.
    for (QWidget* w : m_window.findChildren<QWidget*>()) {
        // Names that begin with "qt_" belong to helper widgets Qt creates inside its own controls,
        // such as scroll area viewports. Widgets with no name at all are still checked.
        if (!w->objectName().startsWith(QLatin1String("qt_")))
            QCOMPARE(w->font().family(), designFamily);
    }
}

// size: -1 in a component means that component is not fixed by the design.
// checked: -1 for controls without a check state.
void TestForm::controls_data()
{
    // One row per control, with the object name as the row's tag. The values streamed into a row
    // must follow the order of these columns, which differs from the parameter order of the helper
    // below.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    // Spelled out where a size is free but later arguments are still needed, since C++ cannot skip
    // a default argument in the middle.
    const QSize any(-1, -1);
    // The defaults describe the plainest control: free size, 11 px, not bold, enabled, no check
    // state. To give a check state, every argument before it has to be written out, as in the
    // chAutoDetectPort row.
    auto row = [](const char* name, const char* kind, const QString& text, QSize size = QSize(-1, -1),
                  int px = 11, bool bold = false, bool enabled = true, int checked = -1) {
        // Here the arguments are put into column order: enabled and checked come before the size,
        // font size and weight. Swapping enabled and checked, or other values of different types,
        // breaks the row at run time, not when it compiles.
        QTest::newRow(name) << QString::fromLatin1(kind) << text << enabled << checked << size << px << bold;
    };
    // These names are compared with the exact class name of the control, so a subclass of
    // QCheckBox would not pass as "QCheckBox".
    const char* cb = "QCheckBox";
    const char* pb = "QPushButton";
    const char* lb = "QLabel";

    // Options page, left column.
    row("GroupBox3", "QGroupBox", QString(), {281, 137});
    row("Button4", pb, "Connect", {129, 33}, 16, true);
    row("Button5", pb, "Disconnect", {129, 33}, 16, true);
    row("chAutoDetectPort", cb, "Auto detect port number", any, 11, false, true, Qt::Checked);
    // The only check box in the table that starts disabled: the seventh argument is enabled, the
    // eighth the check state.
    row("chAutoConnect", cb, "Auto connect on plug", any, 11, false, false, Qt::Unchecked);
    row("lbComPortN", lb, "COM Port name:");
    // "COM1" is only the text in the edit field; comboBoxes_data() expects a list that does not
    // contain it.
    row("textComPortN", "QComboBox", "COM1");
    row("btnConnectOptions", pb, "...", {23, 23});
    row("GroupBox5", "QGroupBox", "Version:", {281, 247});
    row("textVersion", "QPlainTextEdit", QString());
    // Options page, right column.
    row("lbRobotTime2", lb, "Robot Time:", any, 16);
    row("lbRobotTime", lb, "00:00:00", any, 16);
    row("barFuelPercent", "QProgressBar", QString(), {83, 17});
    row("btnTimeUpdate", pb, "Set time to Neato from computer", {281, 25});
    row("GroupBox4", "QGroupBox", "Schedule", {281, 283});
    row("chEnableSchedule", cb, "Schedule enabled", any, 11, false, true, Qt::Unchecked);
    row("listSchedule", "QTableWidget", QString(), {265, 198}, 16);
    row("btnSetSchedule", pb, "Save Schedule", {132, 25});
    row("btnLoadSh", pb, "Load schedule", {128, 25});
    row("lblLang", lb, "Language:");
    // Half-fixed size: the width must be 169, while the -1 leaves the height to the style.
    row("cbLanguage", "QComboBox", QString(), {169, -1});
    row("chTestMode", cb, "Test mode enabled", any, 17, true, true, Qt::Unchecked);
    // Sensors.
    row("chButtonTest", cb, "Test mode enabled", any, 11, false, true, Qt::Unchecked);
    row("chSensorAuto", cb, "Auto update", any, 11, false, true, Qt::Checked);
    row("Button6", pb, "copy all");
    // For kinds without a caption, such as grids, memos, frames and progress bars, controls()
    // compares no text, so the empty string is just a filler.
    row("listSensors", "TSensorGrid", QString());
    // Scanner.
    row("Panel1", "QFrame", QString(), {600, 49});
    row("chkScanLDS", cb, "Scan LDS", any, 11, false, true, Qt::Unchecked);
    row("chRemoteControl", cb, "Remote Control (push arrows)", any, 11, false, true, Qt::Unchecked);
    row("chDrawRadialState", cb, "Show state", any, 11, false, true, Qt::Unchecked);
    row("paintSpectre", "TSpectreStrip", QString(), {598, 17});
    row("imgScan", "TScanView", QString(), {600, 504});
    // Motors.
    row("ScrollBox3", "QScrollArea", QString());
    row("lbWarning", lb, "WARNING: Rotate the robot so the wheels are facing up before enable wheels motor!",
        {576, 48}, 16, true);
    row("chLeftWheel", cb, "Left Wheel", {300, 29}, 11, false, true, Qt::Unchecked);
    row("chRightWheel", cb, "Right Wheel", {300, 29}, 11, false, true, Qt::Unchecked);
    row("chVacuum", cb, "Vacuum", {300, 29}, 11, false, true, Qt::Unchecked);
    row("chBrush", cb, "Brush", {300, 29}, 11, false, true, Qt::Unchecked);
    row("chLidar", cb, "Scan LDS", {300, 29}, 11, false, true, Qt::Unchecked);
    row("chSideBrush", cb, "Side Brush", {300, 29}, 11, false, true, Qt::Unchecked);
    // Recharge.
    for (int step = 1; step <= 5; ++step)
        row(qPrintable(QStringLiteral("lbStep%1").arg(step)), lb, QStringLiteral("Step %1:").arg(step));
    // Captions are compared letter by letter, so the spelling in these rows has to match the
    // form's.
    row("btnSet100PercentBattery", pb, "Set 100% Battery");
    row("btnEnableVaccum", pb, "Enable Vaccum Motor and Disconnect");
    row("btnEnableBrush", pb, "Enable Brush Motor and Disconnect");
    row("lbWarnLowVoltage", lb, "Batt V < 12 V", any, 16, true);
    // Commands (the six slots have a test of their own).
    row("Label13", lb, "Commands list:");
    row("GroupBox1", "QGroupBox", "Timers:");
    row("chSaveLogToFile", cb, "Save log to file", any, 11, false, true, Qt::Unchecked);
    // Disabled at the start together with its "..." button, while the chSaveLogToFile box above is
    // unchecked. The list of this box is empty, so "log.txt" stands in the edit field alone.
    row("edLogFileName", "QComboBox", "log.txt", any, 11, false, false);
    row("btnSelectLogFileName", pb, "...", any, 11, false, false);
    row("chSeparateCmd", cb, "Separate all cmd \"===\"", any, 11, false, true, Qt::Checked);
    row("memoConsole", "TConsole", QString());
    // LifeStatLog.
    row("BitBtn1", pb, "Get Log", {160, 30});
    row("btnCopyAll_Log", pb, "copy all", {139, 30});
    row("listLifeStatLog", "QListWidget", QString(), {577, 515});
    // About.
    row("MemoAbout", "QPlainTextEdit", QString(), {530, 319}, 16);
    row("edTranslateAuthor", "QLineEdit", "Translate author: ", {528, 33}, 20);
    row("Label8", lb, "Translate: ", {520, 24}, 20);
}

// Runs once per row of controls_data(). The checks go from existence to class to details, because
// the later ones cast the widget to the class the row promised.
void TestForm::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(int, checked);
    QFETCH(QSize, size);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    // The row's tag doubles as the object name, so a new control needs a new row and no new code.
    QWidget* w = widget(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // className() gives the most derived class with a Q_OBJECT macro, so the project's own widgets
    // such as TConsole are told apart from their Qt bases.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);

    // QAbstractButton covers push buttons and check boxes alike. Each class keeps its caption
    // under a different getter, hence the chain; a widget that matches no branch has its text left
    // unchecked.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), text);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        QCOMPARE(box->title(), text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        QCOMPARE(combo->currentText(), text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        QCOMPARE(edit->text(), text);

    // isEnabled() is also false when a parent is disabled, so this covers the containers as well.
    QCOMPARE(w->isEnabled(), enabled);
    // Qt::Unchecked is 0, which is why -1 and not 0 marks a row without a check state. A row with
    // a state must be a QCheckBox, since the cast result is used directly.
    if (checked >= 0)
        QCOMPARE(int(qobject_cast<QCheckBox*>(w)->checkState()), checked);
    // Width and height are tested apart so that a row can fix just one of them.
    if (size.width() >= 0)
        QCOMPARE(w->width(), size.width());
    if (size.height() >= 0)
        QCOMPARE(w->height(), size.height());
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->font().bold(), bold);
}

void TestForm::commandSlots_data()
{
    QTest::addColumn<int>("slot");
    // The slot number is the number of the function key as well: slot 4 is F4 and slot 9 is F9,
    // six rows in all.
    for (int slot = 4; slot <= 9; ++slot)
        QTest::addRow("slot %d", slot) << slot;
}

// Checks one command slot: four widgets whose names differ from those of the other slots only in
// the final number. They must agree in text, tag and position, so a mistake made while copying a
// slot in the form shows up here.
void TestForm::commandSlots()
{
    QFETCH(int, slot);
    auto* key = qobject_cast<QLabel*>(widget(QStringLiteral("LabelR%1").arg(slot)));
    auto* cmd = qobject_cast<QComboBox*>(widget(QStringLiteral("edCmd%1").arg(slot)));
    auto* run = qobject_cast<QPushButton*>(widget(QStringLiteral("btnCmd%1").arg(slot)));
    auto* repeat = qobject_cast<QComboBox*>(widget(QStringLiteral("cbRepeatTime%1").arg(slot)));
    // A cast gives null both for a missing widget and for one of the wrong class, so this one
    // check guards every use below.
    QVERIFY(key && cmd && run && repeat);

    QCOMPARE(key->text(), QStringLiteral("F%1").arg(slot));
    // The buddy link ties the label to its box; accessibleNames() relies on the same link from the
    // screen reader's side.
    QCOMPARE(key->buddy(), cmd);
    QVERIFY(cmd->isEditable());
    QCOMPARE(cmd->currentText(), QString());
    QCOMPARE(cmd->count(), 0);
    QCOMPARE(run->text(), QStringLiteral("Run"));
    QCOMPARE(run->focusPolicy(), Qt::ClickFocus); // the Tab key skips the Run buttons
    QVERIFY(repeat->isEditable());
    // The repeat box sits inside the "Timers:" group, so its own coordinates cannot be compared
    // directly with those of the command box.
    QCOMPARE(repeat->parentWidget(), m_ui.GroupBox1);
    QCOMPARE(repeat->toolTip(), QStringLiteral("in seconds"));
    QCOMPARE(repeat->currentText(), QStringLiteral("OFF"));
    QStringList items;
    for (int i = 0; i < repeat->count(); ++i)
        items << repeat->itemText(i);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments. Order counts too: "OFF" must be the first entry.
    QCOMPARE(items, (QStringList{"OFF", "1", "2", "3", "5", "60", "120"}));
    // The casts give the list one common element type. A widget without a "tag" property reads as
    // 0, which no slot uses, so a forgotten tag fails as surely as a wrong one.
    for (QWidget* w : {static_cast<QWidget*>(key), static_cast<QWidget*>(cmd), static_cast<QWidget*>(run),
                       static_cast<QWidget*>(repeat)})
        QCOMPARE(w->property("tag").toInt(), slot);

    // Each slot's row lines up: key label, command box, Run button and repeat box share a row.
    const int rowCentre = cmd->mapTo(&m_window, cmd->rect().center()).y();
    // Centres are compared, not top edges, because a label, a button and a combo box differ in
    // height. mapTo() brings all of them into window coordinates. With the command box centred at
    // y 100, centres from 98 to 102 pass, which leaves room for rounding.
    for (QWidget* w : {static_cast<QWidget*>(key), static_cast<QWidget*>(run), static_cast<QWidget*>(repeat)})
        QVERIFY(qAbs(w->mapTo(&m_window, w->rect().center()).y() - rowCentre) <= 2);
}

void TestForm::comboBoxes_data()
{
    QTest::addColumn<QStringList>("items");
    // The order of the entries matters, since the whole lists are compared. The other two boxes
    // must start empty.
    QTest::newRow("textComPortN") << QStringList{"TCP:192.168.1.21:2167", "TCP:127.0.0.1:21"};
    QTest::newRow("cbLanguage") << QStringList{};
    QTest::newRow("edLogFileName") << QStringList{};
}

void TestForm::comboBoxes()
{
    QFETCH(QStringList, items);
    auto* combo = qobject_cast<QComboBox*>(widget(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    // Enter must not add the typed text to the list.
    QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    QStringList actual;
    for (int i = 0; i < combo->count(); ++i)
        actual << combo->itemText(i);
    QCOMPARE(actual, items);
}

void TestForm::memos_data()
{
    QTest::addColumn<QStringList>("expected");
    // One entry per written line. Spaces at the end of a line and the spelling are part of the
    // expected text, so an edit here has to be made in the form as well, and the other way round.
    QTest::newRow("Memo2") << QStringList{
        "CAUTION:",
        "All actions are performed by you at your own risk, at your peril.",
        "If you do not want to risk DO NOT use this mode - just buy new batteries.",
        "Author of this program does not guarantee anything. This method does not ",
        "guarantee a successful outcome.",
        "The buildup of the batteries. Need if your robot is removed 10-20 minutes and ",
        "discharged.",
        "To restore akkumy consistently follow the steps instructions if there is a button in ",
        "step click it.",
        "You can try to repeat twice to strengthen the effect.",
        "If, after connecting in the window appeared red rectangle labeled \"Batt V <12 V\" ",
        "stop \"swinging\" and immediately ",
        "put the robot on charging."};
    QTest::newRow("Memo1") << QStringList{"Turn on the robot for cleaning and wait until discharge."};
    QTest::newRow("Memo3") << QStringList{"Click this button, then turn on the ",
                                          "cleaning robot, wait until discharge. (~ ", "10.5 minutes)"};
    QTest::newRow("Memo4") << QStringList{
        "Turn on the robot, and as quickly as ", "possible, click \"Connect.\"",
        "Then press the button - turns the vacuum ", "cleaner motor. Wait until the ",
        "robot switches itself off. (~ 30 minutes)"};
    QTest::newRow("Memo5") << QStringList{"Turn on the robot, and as quickly as ",
                                          "possible, click \"Connect.\"",
                                          "Press - turns on the motor brushes. Wait ",
                                          "until the robot switches itself off. ", "(~ 30 minutes)"};
    QTest::newRow("Memo6") << QStringList{
        "Connect the robot to the charge.",
        "Be sure to make \"Service\" -> \"New Battery\". Wait for a full charge.",
        "Make cleaning a few times before you judge the result."};
}

void TestForm::memos()
{
    QFETCH(QStringList, expected);
    auto* memo = qobject_cast<QPlainTextEdit*>(widget(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(memo);
    QCOMPARE(lines(memo), expected);
    QVERIFY(memo->isReadOnly());
    // A scroll bar that is always there keeps the text width constant, which the wrap check below
    // depends on.
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The lines are drawn as written: none of them wraps at the design width.
    QCOMPARE(memo->document()->documentLayout()->documentSize().height(), qreal(expected.size()));
}

void TestForm::aboutPage()
{
    // Checked first so that index 1 in the next line is sure to exist.
    QCOMPARE(lines(m_ui.MemoAbout).size(), 18);
    QCOMPARE(lines(m_ui.MemoAbout).at(1), QStringLiteral("Quorvel"));
    QVERIFY(m_ui.MemoAbout->isReadOnly());
    QCOMPARE(m_ui.MemoAbout->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(m_ui.MemoAbout->document()->defaultFont().pixelSize(), 16);
    QCOMPARE(m_ui.Label8->cursor().shape(), Qt::PointingHandCursor);
    // The hand cursor and the blue text make the label look like a link; what a click does is not
    // part of the form.
    QCOMPARE(m_ui.Label8->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

void TestForm::grids()
{
    // Held through the QTableView base, since everything checked here is standard view behaviour
    // and the cells come from a model.
    QTableView* sensors = m_ui.listSensors;
    const QAbstractItemModel* lines = sensors->model();
    QCOMPARE(lines->columnCount(), 2);
    QCOMPARE(lines->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sensor"));
    QCOMPARE(lines->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QCOMPARE(sensors->columnWidth(0), 181);
    QCOMPARE(sensors->columnWidth(1), 411);
    // Unlike the schedule table below, this grid starts with no rows.
    QCOMPARE(lines->rowCount(), 0);
    QVERIFY(!sensors->verticalHeader()->isVisible());
    QCOMPARE(sensors->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(sensors->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(sensors->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(sensors->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    QTableWidget* schedule = m_ui.listSchedule;
    QCOMPARE(schedule->columnCount(), 2);
    QCOMPARE(schedule->horizontalHeaderItem(0)->text(), QStringLiteral("Day"));
    QCOMPARE(schedule->horizontalHeaderItem(1)->text(), QStringLiteral("Time"));
    QCOMPARE(schedule->columnWidth(0), 91);
    QCOMPARE(schedule->columnWidth(1), 172);
    QVERIFY(!schedule->verticalHeader()->isVisible());
    // This row must exist before the item checks at the end, which dereference item(0, 0) and
    // item(0, 1). The form also has to create those items, because item() gives null for a cell
    // that was never filled.
    QCOMPARE(schedule->rowCount(), 1); // one empty row before the first load
    QCOMPARE(schedule->rowHeight(0), 24);
    QCOMPARE(schedule->verticalHeader()->defaultSectionSize(), 24);
    QCOMPARE(schedule->horizontalHeader()->font().pixelSize(), 16);
    // The triggers are flags, so each one is tested with a mask and others may be set besides.
    QVERIFY(schedule->editTriggers() & QAbstractItemView::DoubleClicked);
    QVERIFY(schedule->editTriggers() & QAbstractItemView::AnyKeyPressed);
    // The day is fixed text while the time next to it can be edited; the flags belong to each
    // item, not to the column.
    QVERIFY(!(schedule->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(schedule->item(0, 1)->flags() & Qt::ItemIsEditable);
    QVERIFY(schedule->item(0, 0)->text().isEmpty() && schedule->item(0, 1)->text().isEmpty());
}

// The tops of the three bars equal those of the check boxes they belong to in looks(): 56, 160 and
// 304.
void TestForm::scrollBars_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("scrLeftWheel") << QPoint(322, 56) << 300 << 150;
    QTest::newRow("scrRightWheel") << QPoint(322, 160) << 300 << 150;
    QTest::newRow("scrBrush") << QPoint(322, 304) << 1200 << 500;
}

void TestForm::scrollBars()
{
    QFETCH(QPoint, position);
    QFETCH(int, maximum);
    QFETCH(int, value);
    auto* bar = qobject_cast<QScrollBar*>(widget(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(bar);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), value);
    // With a page step of 0 a page action leaves the value where it is.
    QCOMPARE(bar->pageStep(), 0);
    // Position and size are relative to the scroll box's inner widget. For scrLeftWheel this is x
    // 322 to 562 and y 56 to 68, to the right of the check box, which starts at 8 and is 300 wide.
    QCOMPARE(bar->geometry(), QRect(position, QSize(241, 13)));
}

void TestForm::looks()
{
    // The Motors controls keep their places inside the borderless scroll box.
    QCOMPARE(m_ui.ScrollBox3->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_ui.lbWarning->pos(), QPoint(8, 8));
    QVERIFY(m_ui.lbWarning->wordWrap());
    // Each box with its expected top edge; the left edge is 8 for all of them.
    const QList<QPair<QWidget*, int>> motorBoxes = {{m_ui.chLeftWheel, 56}, {m_ui.chRightWheel, 160},
                                                    {m_ui.chVacuum, 272},   {m_ui.chBrush, 304},
                                                    {m_ui.chLidar, 336},    {m_ui.chSideBrush, 368}};
    for (const auto& [box, top] : motorBoxes) {
        // The parent is the scroll area's inner widget, not the scroll area itself, so the
        // positions below do not change when the page is scrolled.
        QCOMPARE(box->parentWidget(), m_ui.ScrollBox3->widget());
        QCOMPARE(box->pos(), QPoint(8, top));
    }

    QCOMPARE(m_ui.Button5->y(), m_ui.Button4->y());
    QVERIFY(m_ui.Button5->x() >= m_ui.Button4->geometry().right());
    QCOMPARE(m_ui.btnConnectOptions->y(), m_ui.textComPortN->y());
    // QRect::right() is the last column inside the rectangle, x + width - 1, so a strictly greater
    // x means that the two share no column.
    QVERIFY(m_ui.btnConnectOptions->x() > m_ui.textComPortN->geometry().right());
    // Tested with a mask because the alignment value can hold a vertical flag too.
    QVERIFY(m_ui.lbRobotTime2->alignment() & Qt::AlignRight);
    QVERIFY(m_ui.lbRobotTime->autoFillBackground());
    // The box starts unchecked in controls_data(), but it must be able to show the partial state
    // as well.
    QVERIFY(m_ui.chEnableSchedule->isTristate());
    // Load and Save side by side under the switch, above the days.
    QCOMPARE(m_ui.btnLoadSh->parentWidget(), m_ui.GroupBox4);
    QCOMPARE(m_ui.btnLoadSh->y(), m_ui.btnSetSchedule->y());
    QVERIFY(m_ui.btnLoadSh->geometry().right() < m_ui.btnSetSchedule->x());
    QVERIFY(m_ui.btnLoadSh->y() > m_ui.chEnableSchedule->geometry().bottom());
    QVERIFY(m_ui.btnLoadSh->geometry().bottom() < m_ui.listSchedule->y());
    // Plain text boxes: the user may edit the version text and the console.
    QVERIFY(!m_ui.textVersion->isReadOnly());
    QVERIFY(!m_ui.memoConsole->isReadOnly());
    QCOMPARE(m_ui.textVersion->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_ui.textVersion->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_ui.barFuelPercent->minimum(), 0);
    QCOMPARE(m_ui.barFuelPercent->maximum(), 100);
    QCOMPARE(m_ui.barFuelPercent->value(), 0);

    QCOMPARE(m_ui.chDrawRadialState->toolTip(),
             QStringLiteral("Blue - intensity, Green - length, Red - error, Black - not visible"));
    QCOMPARE(m_ui.btnLoadSh->toolTip(), QStringLiteral("Load schedule"));
    QVERIFY(!m_ui.imgScan->hasScaledContents());
    QCOMPARE(m_ui.imgScan->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);

    QCOMPARE(m_ui.memoConsole->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(m_ui.memoConsole->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_ui.memoConsole->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(m_ui.memoConsole->toPlainText().isEmpty());

    // The warning panel is red and lies over the step 2 to 4 buttons, above them.
    QCOMPARE(m_ui.lbWarnLowVoltage->palette().color(m_ui.lbWarnLowVoltage->backgroundRole()),
             QColor(Qt::red));
    for (QWidget* button :
         {static_cast<QWidget*>(m_ui.btnSet100PercentBattery), static_cast<QWidget*>(m_ui.btnEnableVaccum),
          static_cast<QWidget*>(m_ui.btnEnableBrush)}) {
        QCOMPARE(button->parentWidget(), m_ui.lbWarnLowVoltage->parentWidget());
        // Only the centre of each button has to be covered, so the panel may leave their edges in
        // view.
        QVERIFY(m_ui.lbWarnLowVoltage->geometry().contains(button->geometry().center()));
        // The step buttons stand to the left of their memos.
        QVERIFY(button->geometry().right() < m_ui.Memo3->x());
    }
    // Qt keeps sibling widgets in stacking order in the children list, with the topmost last. If
    // another child came after the panel, it would be painted over the panel wherever they meet.
    const QObjectList siblings = m_ui.lbWarnLowVoltage->parentWidget()->children();
    QCOMPARE(siblings.indexOf(m_ui.lbWarnLowVoltage), siblings.size() - 1);

    const QIcon icon = m_ui.BitBtn1->icon();
    // An icon whose file is not found is no error in Qt, it just yields a null pixmap, so this is
    // where an unregistered resource would show.
    QVERIFY(!icon.pixmap(16, 16).isNull());
    QCOMPARE(m_ui.BitBtn1->iconSize(), QSize(16, 16));
}

// Grows the window by a fixed amount and expects each filling control to grow by just that amount
// in both directions, then restores the design size and checks the exact geometry again.
void TestForm::fillingControlsGrowWithTheWindow()
{
    struct Filler
    {
        QWidget* widget;
        QSize design;
    };
    const QList<Filler> fillers = {{m_ui.imgScan, {600, 504}},
                                   {m_ui.listSensors, {-1, -1}},
                                   {m_ui.memoConsole, {-1, -1}},
                                   {m_ui.listLifeStatLog, {577, 515}}};
    // Same order as fillers, so both lists can be read with one index.
    QList<QSize> before;
    for (const Filler& f : fillers)
        before << f.widget->size();

    const QSize grow(200, 120);
    m_window.resize(m_window.size() + grow);
    // Without this pass the controls on hidden pages would still have their old sizes.
    layOutAllPages();
    // For imgScan, 600 x 504 has to become 800 x 624.
    for (int i = 0; i < fillers.size(); ++i)
        QCOMPARE(fillers[i].widget->size(), before[i] + grow);
    // The panel's frame takes one pixel on each side, so a panel 800 wide holds a strip of 798.
    QCOMPARE(m_ui.paintSpectre->width(), m_ui.Panel1->width() - 2);
    QCOMPARE(m_ui.paintSpectre->height(), 17);
    // The panel gets wider but not taller; the extra height goes to the picture below it.
    QCOMPARE(m_ui.Panel1->height(), 49);
    // bottom() is the last row inside the panel, so + 1 means that the picture starts right under
    // it, with no gap and no overlap.
    QCOMPARE(m_ui.imgScan->y(), m_ui.Panel1->geometry().bottom() + 1);
    // The strip sits on the panel's bottom edge, whatever height the boxes above it take.
    QCOMPARE(m_ui.paintSpectre->geometry().bottom(), m_ui.Panel1->contentsRect().bottom());

    // Back to the size window() checks, for the tests that follow on the same window.
    m_window.resize(604, 580);
    layOutAllPages();
    QCOMPARE(m_ui.imgScan->size(), QSize(600, 504));
    // Inside the panel's 1-px frame: the last 17 of its 47 inner rows, its whole inner width.
    QCOMPARE(m_ui.paintSpectre->geometry(), QRect(1, 31, 598, 17));
}

void TestForm::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // the buddy label, if the input has one

    QTest::newRow("textComPortN") << "COM Port name:"
                                  << "lbComPortN";
    QTest::newRow("cbLanguage") << "Language:"
                                << "lblLang";
    for (int slot = 4; slot <= 9; ++slot) {
        // The spoken name is fuller than the label: "Command F4" against "F4". The label must
        // still be linked to the box, so both columns are filled.
        QTest::addRow("edCmd%d", slot)
            << QStringLiteral("Command F%1").arg(slot) << QStringLiteral("LabelR%1").arg(slot);
        // No label of their own, so the name has to be set on the box itself; an empty label ends
        // the test after the name check.
        QTest::addRow("cbRepeatTime%d", slot) << QStringLiteral("Repeat F%1").arg(slot) << QString();
    }
    QTest::newRow("edLogFileName") << "Log file name" << QString();
    QTest::newRow("textVersion") << "Version" << QString();
    QTest::newRow("barFuelPercent") << "Battery charge" << QString();
    QTest::newRow("listSchedule") << "Schedule" << QString();
    QTest::newRow("listSensors") << "Sensor values" << QString();
    QTest::newRow("imgScan") << "Scan picture" << QString();
    QTest::newRow("memoConsole") << "Console" << QString();
    QTest::newRow("listLifeStatLog") << "Life statistics log" << QString();
    QTest::newRow("MemoAbout") << "About Quorvel" << QString();
    QTest::newRow("edTranslateAuthor") << "Translator" << QString();
    QTest::newRow("scrLeftWheel") << "Left wheel speed" << QString();
    QTest::newRow("scrRightWheel") << "Right wheel speed" << QString();
    QTest::newRow("scrBrush") << "Brush speed" << QString();
    QTest::newRow("Memo2") << "Caution" << QString();
    QTest::newRow("Memo1") << "Step 1 instructions"
                           << "lbStep1";
    QTest::newRow("Memo3") << "Step 2 instructions"
                           << "lbStep2";
    QTest::newRow("Memo4") << "Step 3 instructions"
                           << "lbStep3";
    QTest::newRow("Memo5") << "Step 4 instructions"
                           << "lbStep4";
    QTest::newRow("Memo6") << "Step 5 instructions"
                           << "lbStep5";
    // The two buttons captioned "..." need a name set by hand, as their caption tells a listener
    // nothing.
    QTest::newRow("btnConnectOptions") << "Connection options" << QString();
    QTest::newRow("btnSelectLogFileName") << "Choose log file" << QString();
}

void TestForm::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QWidget* w = widget(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // Covers both ways to name an input, by its own accessible name or by its buddy label.
    QCOMPARE(spokenName(w), name);
    // Rows without a buddy label are done here; the rest of the test is about the label link.
    if (label.isEmpty())
        return;
    auto* buddy = qobject_cast<QLabel*>(widget(label));
    QVERIFY(buddy);
    QCOMPARE(buddy->buddy(), w);
    // The screen reader sees the label as labelling the input.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    // There can be several relations for one widget, so a single match with the expected label is
    // enough.
    bool labelled = false;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        labelled = labelled || other->object() == buddy;
    QVERIFY(labelled);
}

// A safety net for controls added later: accessibleNames() knows only the rows it lists, while
// this walks the real widget tree.
void TestForm::everyInputHasAName()
{
    // Names are gathered first, so that one failure reports all the silent inputs and not just the
    // first.
    QStringList unnamed;
    for (QWidget* w : m_window.findChildren<QWidget*>()) {
        // QAbstractScrollArea takes in the text boxes, tables and lists, since these Qt classes
        // derive from it; QAbstractSlider takes in the scroll bars.
        const bool input = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w) ||
                           qobject_cast<QProgressBar*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                           qobject_cast<QLineEdit*>(w);
        // Leaves out the parts Qt builds into its controls, such as a memo's own scroll bars,
        // which are unnamed or have a "qt_" name.
        const bool own = !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
        // Scroll areas that only hold a page's controls, and a combo box's own line edit, are no inputs.
        if (!input || !own || w->inherits("QScrollArea") || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (spokenName(w).isEmpty())
            unnamed << w->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));

    // Buttons and check boxes are announced by their own captions, except the "..." buttons
    // named above.
    for (QAbstractButton* b : m_window.findChildren<QAbstractButton*>()) {
        // Other button classes are passed over, because Qt's own views contain some without a
        // caption, such as the corner button of a table.
        if (qobject_cast<QPushButton*>(b) || qobject_cast<QCheckBox*>(b))
            QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
    }
}

void TestForm::optionsDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // The names belong to the dialog alone: its BitBtn1 is Cancel, while the main window's BitBtn1
    // is "Get Log".
    QTest::newRow("OK") << "BitBtn2" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "BitBtn1" << int(QDialog::Rejected);
}

// Builds a fresh dialog for each row, because the click at the end closes it.
void TestForm::optionsDialog()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    // A plain QDialog without handlers, so the buttons can only work through connections made by
    // setupUi().
    QDialog dialog;
    Ui::TfrmConnectionOptions ui;
    ui.setupUi(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.objectName(), QStringLiteral("frmConnectionOptions"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog.size(), QSize(320, 320));
    QCOMPARE(dialog.font().family(), designFamily);
    QCOMPARE(dialog.font().pixelSize(), 11);
    // Two buttons in the whole dialog: a third one would have to be added here on purpose.
    QCOMPARE(dialog.findChildren<QAbstractButton*>().size(), 2);
    // The serial line's options, at the defaults of a settings file that has none, and what the
    // port box takes.
    QCOMPARE(ui.gbSerialDevice->title(), QStringLiteral("Serial device"));
    QCOMPARE(ui.cbBaudRate->isEditable(), false);
    QCOMPARE(ui.edSerialDeadline->value(), 1000);
    // The address kind is also the failure message, so the output names the one the help text
    // lacks.
    for (const char* kind : {"/dev/ttyACM0", "TCP:host:port", "ws://host:port"})
        QVERIFY2(ui.lbAddressHelp->text().contains(QLatin1String(kind)), kind);
    QCOMPARE(ui.lbBaudRate->buddy(), ui.cbBaudRate);
    QCOMPARE(ui.lbSerialDeadline->buddy(), ui.edSerialDeadline);

    QCOMPARE(ui.BitBtn2->text(), QStringLiteral("OK"));
    QCOMPARE(ui.BitBtn2->size(), QSize(137, 25));
    QCOMPARE(ui.BitBtn1->text(), QStringLiteral("Cancel"));
    QCOMPARE(ui.BitBtn1->size(), QSize(91, 25));
    const QRect client = dialog.rect();
    // The bounds are loose on purpose: in the 320 x 320 dialog OK must start left of x 80 and end
    // below y 300, and Cancel must end right of x 240.
    QVERIFY(ui.BitBtn2->x() < client.width() / 4 && ui.BitBtn2->geometry().bottom() > client.height() - 20);
    QVERIFY(ui.BitBtn1->geometry().right() > client.width() * 3 / 4 &&
            ui.BitBtn1->geometry().bottom() > client.height() - 20);
    // Makes Enter accept the dialog when the focus is not on another button.
    QVERIFY(ui.BitBtn2->isDefault());

    auto* pressed = dialog.findChild<QPushButton*>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    // The click is handled before mouseClick() returns, so the result can be read at once.
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

// Controls placed by hand: one moved or grown must not land on another.
void TestForm::optionsPageHasNoOverlaps()
{
    QList<QWidget*> placed;
    // Direct children only: their geometries share the page's coordinates, while the contents of a
    // group box are measured from that box and lie inside it anyway.
    for (QWidget* w : m_ui.TabSheet3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() is true only for widgets hidden explicitly, so the result does not depend on
        // which page is in front.
        if (!w->isHidden())
            placed << w;
    }
    // Keeps the test from passing on an empty or nearly empty list; at least nine controls must be
    // found.
    QVERIFY(placed.size() > 8);
    for (int i = 0; i < placed.size(); ++i) {
        // A control that sticks out of the page is reported as well, even if it touches no other.
        QVERIFY2(m_ui.TabSheet3->rect().contains(placed[i]->geometry()), qPrintable(placed[i]->objectName()));
        // Starting at i + 1 visits each pair once and never compares a control with itself; ten
        // controls make 45 pairs. Rectangles that merely touch do not intersect, so neighbours may
        // stand edge to edge.
        for (int j = i + 1; j < placed.size(); ++j)
            QVERIFY2(
                !placed[i]->geometry().intersects(placed[j]->geometry()),
                qPrintable(placed[i]->objectName() + QStringLiteral(" over ") + placed[j]->objectName()));
    }
}

// Creates the QApplication before the test object, which is needed because the object holds a
// QWidget as a member.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
