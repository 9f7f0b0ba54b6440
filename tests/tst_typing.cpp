// What the user types is what runs: the editable boxes of the main window never complete a typed
// text to an item of their list, F4 never opens a list, and the text boxes the user may edit are
// editable. Through the real window against the simulator.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QtTest>

namespace {

// Types text over whatever the box holds, key by key, on the widget that has the focus.
bool typeInto(QComboBox* box, const QString& text)
{
    if (!focus(box))
        return false;
    box->lineEdit()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

bool listOpen(const QComboBox* box)
{
    return box->view()->isVisible() || QApplication::activePopupWidget();
}

} // namespace

class TestTyping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedTextIsUsed_data();
    void typedTextIsUsed();
    void editableBoxesNeverComplete();
    void f4OpensNoList_data();
    void f4OpensNoList();
    void consoleAndVersionAreEditable();
    void silentRobotAtConnect();
};

void TestTyping::typedTextIsUsed_data()
{
    QTest::addColumn<QString>("kind"); // "command", "repeat" or "port"
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    // command: the command that reached the robot, or, when it is the program's own, the last
    // console line; repeat: the period in force.
    QTest::addColumn<QString>("used");
    QTest::newRow("command: own answer, longer item listed")
        << "command" << QStringList{"!testing"} << "!test"
        << "console:TEST3";
    QTest::newRow("command: robot command, longer item listed")
        << "command" << QStringList{"SetFuelGauge 90"} << "SetFuelGauge 9"
        << "SetFuelGauge 9";
    const QStringList design{"OFF", "1", "2", "3", "5", "60", "120"};
    QTest::newRow("repeat: 6 with 60 listed") << "repeat" << design << "6"
                                              << "6";
    QTest::newRow("repeat: 12 with 120 listed") << "repeat" << design << "12"
                                                << "12";
    QTest::newRow("repeat: listed item typed") << "repeat" << design << "60"
                                               << "60";
    // {link}: the simulator's device; a longer name beginning with it comes first in the list.
    QTest::newRow("port: shorter of two names") << "port" << QStringList{"{link}0", "{link}"} << "{link}"
                                                << "GetVersion";
}

void TestTyping::typedTextIsUsed()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(QString, used);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    items.replaceInStrings(QStringLiteral("{link}"), sim.linkPath());
    typed.replace(QStringLiteral("{link}"), sim.linkPath());
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());

    if (kind == QLatin1String("command")) {
        QVERIFY(connectTo(sim));
        const int before = sim.loggedCommands().size();
        frmMain->ShareCommandHistory(items, 4);
        QVERIFY(typeInto(frmMain->CmdBoxes[5], typed));
        QCOMPARE(frmMain->CmdBoxes[5]->currentText(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(itemsOf(frmMain->CmdBoxes[4]).value(0), typed);
        if (used.startsWith(QLatin1String("console:"))) {
            QCOMPARE(consoleLines().mid(0, 3), (QStringList{"TEST1", "TEST2", "TEST3"}));
            ProgramFixture::idle(100);
            QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList());
        } else {
            QCOMPARE(withoutClock(sim.waitForLoggedCommands(before + 1).mid(before)).value(0), used);
        }
    } else if (kind == QLatin1String("repeat")) {
        QComboBox* box = frmMain->RepeatBoxes[6];
        QCOMPARE(itemsOf(box), items);
        QVERIFY(typeInto(box, typed));
        QCOMPARE(box->currentText(), typed);
        QCOMPARE(frmMain->RepeatPeriods[6], used.toInt());
        // Leaving the box keeps the text and the period.
        QVERIFY(focus(frmMain->CmdBoxes[4]));
        QCOMPARE(box->currentText(), typed);
        QCOMPARE(frmMain->RepeatPeriods[6], used.toInt());
    } else {
        frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
        QComboBox* box = frmMain->ui.textComPortN;
        box->clear();
        box->addItems(items);
        QVERIFY(typeInto(box, typed));
        QCOMPARE(box->currentText(), typed);
        QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
        ProgramFixture::idle();
        QVERIFY2(program.messages.isEmpty(), qPrintable(program.messages.join(QLatin1Char('|'))));
        QVERIFY(RobotConnect->Connected);
        QCOMPARE(sim.waitForLoggedCommands(1).value(0), used);
    }
}

// Every editable drop-down box of the main window, the language box included: none completes.
void TestTyping::editableBoxesNeverComplete()
{
    ProgramFixture program;
    program.start();
    QStringList editable;
    for (QComboBox* box : frmMain->findChildren<QComboBox*>()) {
        if (!box->isEditable())
            continue;
        editable << box->objectName();
        QVERIFY2(!box->completer() && !box->lineEdit()->completer(), qPrintable(box->objectName()));
    }
    for (const char* name :
         {"edCmd4", "edCmd9", "cbRepeatTime4", "cbRepeatTime9", "textComPortN", "cbLanguage"})
        QVERIFY2(editable.contains(QLatin1String(name)), name);
}

void TestTyping::f4OpensNoList_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("command box with a history") << "edCmd4";
    QTest::newRow("other command box") << "edCmd7";
    QTest::newRow("repeat box") << "cbRepeatTime5";
}

// F4 runs slot 4 wherever the focus is and leaves every list closed; Alt+Down still opens one.
void TestTyping::f4OpensNoList()
{
    QFETCH(QString, box);
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    frmMain->ShareCommandHistory({QStringLiteral("GetVersion"), QStringLiteral("!time")}, 4);
    frmMain->CmdBoxes[4]->setEditText(QStringLiteral("!test"));
    QComboBox* focused = frmMain->findChild<QComboBox*>(box);
    QVERIFY(focused);
    QVERIFY(focus(focused));
    const QString text = focused->currentText();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QVERIFY(!listOpen(focused));
    QCOMPARE(consoleLines(), (QStringList{"TEST1", "TEST2", "TEST3", QString(48, QLatin1Char('='))}));
    // The keys that follow go to the box, not to a list: Enter in a command box runs its own text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(!listOpen(focused));
    QCOMPARE(focused->currentText(), text);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(focused->view()->isVisible());
    QTest::keyClick(focused->view(), Qt::Key_Escape);
    QTRY_VERIFY(!focused->view()->isVisible());
}

// The console and the version box are plain text boxes: the user may edit and clear them, and the
// program goes on appending answers to the console.
void TestTyping::consoleAndVersionAreEditable()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QPlainTextEdit* console = frmMain->ui.memoConsole;
    QVERIFY(!console->isReadOnly());
    QVERIFY(!frmMain->ui.textVersion->isReadOnly());
    QVERIFY(frmMain->ui.textVersion->textInteractionFlags() & Qt::TextEditable);

    QVERIFY(enterCommand(4, QStringLiteral("!test")));
    QCOMPARE(consoleLines().size(), 4);
    QVERIFY(focus(console));
    QTest::keyClick(console, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(console, Qt::Key_Delete);
    QCOMPARE(console->toPlainText(), QString());
    QTest::keyClicks(console, QStringLiteral("note"));
    QCOMPARE(console->toPlainText(), QStringLiteral("note"));

    // The next answer starts after what is there, whatever the console's cursor.
    console->moveCursor(QTextCursor::Start);
    QVERIFY(enterCommand(4, QStringLiteral("!test")));
    QCOMPARE(consoleLines().mid(0, 2), (QStringList{"noteTEST1", "TEST2"}));
}

// A robot that never answers: the greeting waits out its deadline, the link closes, nothing else
// is sent, the box says so, the version box is emptied and the charge bar and warning show nothing.
void TestTyping::silentRobotAtConnect()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--silent")}), qPrintable(sim.errorText()));
    ProgramFixture program(
        QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(sim.linkPath()));
    program.start();
    frmMain->ui.textVersion->setPlainText(QStringLiteral("an earlier robot's version"));
    frmMain->ui.barFuelPercent->setValue(55);
    frmMain->BatteryVoltageOk = true;

    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    ProgramFixture::idle(100);
    QVERIFY(!RobotConnect->Connected);
    QCOMPARE(frmMain->ui.textVersion->toPlainText(), QString());
    QCOMPARE(frmMain->ui.barFuelPercent->value(), frmMain->ui.barFuelPercent->minimum() - 1);
    QVERIFY(!frmMain->BatteryVoltageOk);
    QVERIFY(frmMain->ui.lbWarnLowVoltage->isHidden());
    QCOMPARE(program.errors.size(), 1);
    QCOMPARE(sim.loggedCommands(), QStringList{QStringLiteral("GetVersion")});
    QVERIFY(ModuleMain->actConnect->enabled());
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
