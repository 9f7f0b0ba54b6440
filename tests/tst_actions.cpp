// Actions: the update rule, execution, auto-check and the controls bound to an action.

#include "platform/core/Errors.h"
#include "platform/widgets/Actions.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Lets the event loop go idle once, as it does between user events.
void goIdle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// An action list with one action, a handler that counts its runs and two bound check boxes.
struct Fixture
{
    TActionList list{QStringLiteral("ActionList1")};
    TAction* action = new TAction(QStringLiteral("actTest"), &list);
    QCheckBox box1;
    QCheckBox box2;
    int runs = 0;
    QList<bool> boxStateSeen; // box1's state as the handler saw it

    explicit Fixture(bool autoCheck)
    {
        action->setAutoCheck(autoCheck);
        action->setCaption(QStringLiteral("Test mode enabled"));
        action->onExecute = [this] {
            ++runs;
            boxStateSeen.append(box1.isChecked());
        };
        action->bind(&box1);
        action->bind(&box2);
    }
};

} // namespace

class TstActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Dialogs::clearResponder(); }

    void updateRule_data();
    void updateRule();
    void updatedWhenIdle();
    void focusGoesToTheControlEnabledInTheSamePass();
    void execute_data();
    void execute();
    void boundControlsFollowAction();
    void checkBoxUserClick();
    void checkBoxSetByProgramRunsOnce();
    void actionPushingCheckedDoesNotRerun();
    void disabledActionRevertsToggledBox();
    void handlerlessActionOnlyLendsState();
    void failingHandlerIsReported();
};

void TstActions::updateRule_data()
{
    QTest::addColumn<bool>("withListHandler");
    QTest::addColumn<bool>("listHandles");
    QTest::addColumn<bool>("ownRuns");
    QTest::addColumn<bool>("enabled");

    // The list handler disables when it handles; the own handler enables.
    QTest::newRow("list handles: own skipped") << true << true << false << false;
    QTest::newRow("list passes: own decides") << true << false << true << true;
    QTest::newRow("no list handler: own decides") << false << false << true << true;
}

void TstActions::updateRule()
{
    QFETCH(bool, withListHandler);
    QFETCH(bool, listHandles);
    QFETCH(bool, ownRuns);
    QFETCH(bool, enabled);

    TActionList list(QStringLiteral("ActionList1"));
    auto* action = new TAction(QStringLiteral("actConnect"), &list);
    action->setEnabled(false);
    int listCalls = 0;
    int ownCalls = 0;
    if (withListHandler) {
        list.onUpdate = [&](TAction* a, bool& handled) {
            ++listCalls;
            QCOMPARE(a, action);
            if (listHandles) {
                a->setEnabled(false);
                handled = true;
            }
        };
    }
    action->onUpdate = [&] {
        ++ownCalls;
        action->setEnabled(true);
    };

    action->update();
    QCOMPARE(listCalls, withListHandler ? 1 : 0);
    QCOMPARE(ownCalls, ownRuns ? 1 : 0);
    QCOMPARE(action->enabled(), enabled);
}

void TstActions::focusGoesToTheControlEnabledInTheSamePass()
{
    // Connect, Disconnect and a text box, in this focus order: connecting greys Connect while
    // Disconnect is still grey, and Qt hands the focus to the text box at once.
    QWidget window;
    auto* connect = new QPushButton(QStringLiteral("Connect"), &window);
    auto* disconnect = new QPushButton(QStringLiteral("Disconnect"), &window);
    auto* port = new QLineEdit(&window);
    disconnect->move(0, 40);
    port->move(0, 80);
    TActionList list(QStringLiteral("ActionList1"));
    auto* actConnect = new TAction(QStringLiteral("actConnect"), &list);
    auto* actDisconnect = new TAction(QStringLiteral("actDisconnect"), &list);
    bool connected = false;
    actConnect->onUpdate = [&] { actConnect->setEnabled(!connected); };
    actDisconnect->onUpdate = [&] { actDisconnect->setEnabled(connected); };
    actConnect->bind(connect);
    actDisconnect->bind(disconnect);
    list.updateAll();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    connect->setFocus();
    QCOMPARE(QApplication::focusWidget(), connect);

    connected = true;
    list.updateAll();
    QCOMPARE(QApplication::focusWidget(), disconnect);
    // And back, though Connect comes before Disconnect in the chain and Qt would pick the box.
    connected = false;
    list.updateAll();
    QCOMPARE(QApplication::focusWidget(), connect);
    // A pass that greys nothing leaves the focus where the user put it.
    connect->setFocus();
    list.updateAll();
    QCOMPARE(QApplication::focusWidget(), connect);
}

void TstActions::updatedWhenIdle()
{
    TActionList list(QStringLiteral("ActionList1"));
    auto* robot = new TAction(QStringLiteral("actDisconnect"), &list);
    robot->setCategory(QStringLiteral("robot"));
    auto* gui = new TAction(QStringLiteral("actCopySensorData"), &list);
    gui->setCategory(QStringLiteral("gui"));
    QPushButton button;
    robot->bind(&button);
    bool connected = false;
    list.onUpdate = [&](TAction* a, bool& handled) {
        if (a->category() == QLatin1String("robot")) {
            a->setEnabled(connected);
            handled = true;
        }
    };

    goIdle();
    QVERIFY(!robot->enabled());
    QVERIFY(!button.isEnabled());
    QVERIFY(gui->enabled());

    connected = true;
    goIdle();
    QVERIFY(robot->enabled());
    QVERIFY(button.isEnabled());
}

void TstActions::execute_data()
{
    QTest::addColumn<bool>("enabledByUpdate");
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<bool>("checkedAfter");

    QTest::newRow("enabled") << true << false << true << true << false;
    QTest::newRow("enabled, auto-check") << true << true << true << true << true;
    QTest::newRow("disabled by its update") << false << false << true << false << false;
    QTest::newRow("disabled, auto-check stays") << false << true << true << false << false;
    QTest::newRow("no handler, auto-check toggles") << true << true << false << false << true;
}

void TstActions::execute()
{
    QFETCH(bool, enabledByUpdate);
    QFETCH(bool, autoCheck);
    QFETCH(bool, withHandler);
    QFETCH(bool, executed);
    QFETCH(bool, checkedAfter);

    TActionList list(QStringLiteral("ActionList1"));
    auto* action = new TAction(QStringLiteral("actScan"), &list);
    action->setAutoCheck(autoCheck);
    // Enabled until the update right before execution says otherwise.
    list.onUpdate = [&](TAction* a, bool& handled) {
        a->setEnabled(enabledByUpdate);
        handled = true;
    };
    QList<bool> checkedInHandler;
    if (withHandler)
        action->onExecute = [&] { checkedInHandler.append(action->checked()); };

    QCOMPARE(action->execute(), executed);
    QCOMPARE(checkedInHandler.size(), executed ? 1 : 0);
    if (executed)
        QCOMPARE(checkedInHandler.first(), checkedAfter); // toggled before the handler ran
    QCOMPARE(action->checked(), checkedAfter);
}

void TstActions::boundControlsFollowAction()
{
    TActionList list(QStringLiteral("ActionList1"));
    auto* action = new TAction(QStringLiteral("actGetSchedule"), &list);
    action->setCaption(QStringLiteral("Load schedule"));
    action->setHint(QStringLiteral("Load schedule"));
    action->setChecked(true);
    QPushButton button(QStringLiteral("Button"));
    QCheckBox box(QStringLiteral("Box"));
    action->bind(&button);
    action->bind(&box);

    // Binding copies the state at once.
    QCOMPARE(button.text(), QStringLiteral("Load schedule"));
    QCOMPARE(button.toolTip(), QStringLiteral("Load schedule"));
    QVERIFY(box.isChecked());
    QVERIFY(!button.isChecked());

    // Changes reach the controls at once, captions as they are.
    action->setCaption(QStringLiteral("Save & load"));
    action->setHint(QStringLiteral("Hint"));
    action->setEnabled(false);
    action->setChecked(false);
    for (QAbstractButton* control :
         {static_cast<QAbstractButton*>(&button), static_cast<QAbstractButton*>(&box)}) {
        QCOMPARE(control->text(), QStringLiteral("Save & load"));
        QCOMPARE(control->toolTip(), QStringLiteral("Hint"));
        QVERIFY(!control->isEnabled());
    }
    QVERIFY(!box.isChecked());
    QCOMPARE(action->boundControls().size(), 2);
}

void TstActions::checkBoxUserClick()
{
    Fixture f(true);
    f.box1.click();
    QCOMPARE(f.runs, 1);
    QVERIFY(f.action->checked());
    QVERIFY(f.box1.isChecked());
    QVERIFY(f.box2.isChecked()); // the other bound box follows the action
    QCOMPARE(f.boxStateSeen, QList<bool>{true});

    f.box2.click();
    QCOMPARE(f.runs, 2);
    QVERIFY(!f.action->checked());
    QVERIFY(!f.box1.isChecked());
}

void TstActions::checkBoxSetByProgramRunsOnce()
{
    // A box whose state the program changes runs the action as a click would, once per change
    // (a window clearing its remote-control box when it loses focus, say).
    Fixture f(false);
    f.box1.setChecked(true);
    QCOMPARE(f.runs, 1);
    QCOMPARE(f.boxStateSeen, QList<bool>{true});
    f.box1.setChecked(true); // no change, no run
    QCOMPARE(f.runs, 1);
    f.box1.setChecked(false);
    QCOMPARE(f.runs, 2);
    QCOMPARE(f.boxStateSeen, (QList<bool>{true, false}));
}

void TstActions::actionPushingCheckedDoesNotRerun()
{
    // An auto-check action whose handler sets its checked state to what really happened (here:
    // nothing, so the tick goes back) runs once and leaves both boxes showing that state.
    Fixture f(true);
    f.action->onExecute = [&f] {
        ++f.runs;
        f.action->setChecked(false);
    };
    f.box1.click();
    QCOMPARE(f.runs, 1);
    QVERIFY(!f.action->checked());
    QVERIFY(!f.box1.isChecked());
    QVERIFY(!f.box2.isChecked());

    // Pushed from outside a handler, too.
    f.action->setChecked(true);
    QCOMPARE(f.runs, 1);
    QVERIFY(f.box1.isChecked());
    QVERIFY(f.box2.isChecked());
}

void TstActions::disabledActionRevertsToggledBox()
{
    Fixture f(true);
    f.action->onUpdate = [&f] { f.action->setEnabled(false); };
    f.box1.setChecked(true);
    QCOMPARE(f.runs, 0);
    QVERIFY(!f.box1.isChecked());
    QVERIFY(!f.box2.isChecked());
    QVERIFY(!f.action->checked());
}

void TstActions::handlerlessActionOnlyLendsState()
{
    TActionList list(QStringLiteral("ActionList1"));
    auto* action = new TAction(QStringLiteral("actBtnSendCmd"), &list);
    action->setCaption(QStringLiteral("Run"));
    QPushButton button;
    action->bind(&button);
    int ownClicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++ownClicks; });

    button.click();
    QCOMPARE(ownClicks, 1);
    QVERIFY(!action->execute());
    QCOMPARE(button.text(), QStringLiteral("Run"));
    action->setEnabled(false);
    QVERIFY(!button.isEnabled());
}

void TstActions::failingHandlerIsReported()
{
    QStringList errors;
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        if (r.kind == Dialogs::Kind::Error)
            errors.append(r.text);
        return Dialogs::Reply{};
    });
    TActionList list(QStringLiteral("ActionList1"));
    auto* action = new TAction(QStringLiteral("actScan"), &list);
    action->onExecute = [] { throw EConvertError(QStringLiteral("\"x\" is an invalid integer")); };
    QPushButton button;
    action->bind(&button);

    button.click(); // must not unwind through the button
    QCOMPARE(errors, QStringList{QStringLiteral("\"x\" is an invalid integer")});
    QVERIFY(action->execute());
    QCOMPARE(errors.size(), 2);
}

QTEST_MAIN(TstActions)
#include "tst_actions.moc"
