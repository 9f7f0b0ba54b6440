// Driving with the arrow keys: every row of the state table, and held keys.
#include "platform/core/VirtualKeys.h"
#include "robot/uNeatoRobot.h"
#include "rules/uDriveRules.h"

#include <QtTest>

using DriveRules::handleKey;

// addColumn and QFETCH store values in a QVariant-like table, which needs the enum declared as a
// metatype. The macro has to stand at global scope, before the first use of the type in a table.
Q_DECLARE_METATYPE(TDriveState)

namespace {
const QString off = QStringLiteral("SetMotor LWheelDisable RWheelDisable");
const QString on = QStringLiteral("SetMotor RWheelEnable LWheelEnable");
QString ahead(int speed)
{
    return QStringLiteral("SetMotor LWheelDist 5000 RWheelDist 5000 Speed %1").arg(speed);
}
const QString back = QStringLiteral("SetMotor LWheelDist -5000 RWheelDist -5000 Speed 100");
const QString left = QStringLiteral("SetMotor LWheelDist -2500 RWheelDist 2500 Speed 100");
const QString right = QStringLiteral("SetMotor LWheelDist 2500 RWheelDist -2500 Speed 100");
// What the controller sends for a step, in its order; the wheel travel through the robot model's
// own text, whose other commands tst_queries checks word for word.
QStringList commandsOf(const DriveRules::Step& step)
{
    // The order matters for the comparison: wheels off, wheels on, then the travel. A step that
    // starts the robot therefore gives the enable command first and the distance second.
    QStringList commands;
    if (step.wheelsOff)
        commands << off;
    if (step.wheelsOn)
        commands << on;
    // The travel is optional and may be read only when it is set; a step that stops or ignores the
    // key has none.
    if (step.travel)
        commands << TRobotNeato::wheelsDistanceCommand(step.travel->left, step.travel->right,
                                                       step.travel->speed);
    return commands;
}
const TDriveState all[] = {Stopped, Forward, TurningLeft, TurningRight, Backward};
const char* nameOf(TDriveState s)
{
    // The state is used directly as the index, so these names must follow the order of the
    // enumerators, counted from 0.
    static const char* names[] = {"Stopped", "Forward", "TurningLeft", "TurningRight", "Backward"};
    return names[s];
}
} // namespace

class TestDriveRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
    void holdingUpSpeedsUpToTheTop();
    void holdingDownAlternates();
};

void TestDriveRules::table_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<TDriveState>("before");
    QTest::addColumn<int>("speedBefore");
    QTest::addColumn<TDriveState>("after");
    QTest::addColumn<int>("speedAfter");
    QTest::addColumn<QStringList>("commands");
    // Key, state and speed together make the row's name, so a failure tells which line of the
    // table broke.
    const auto row = [](const char* key, int code, TDriveState before, int speed, TDriveState after,
                        int speedAfter, const QStringList& commands) {
        QTest::addRow("%s from %s at %d", key, nameOf(before), speed)
            << code << before << speed << after << speedAfter << commands;
    };
    for (TDriveState s : all)
        row("Backspace", VK::Back, s, 100, Stopped, 100, {off});
    // Up while backing only stops; it takes a second press to go forward.
    row("Up", VK::Up, Backward, 0, Stopped, 0, {off});
    row("Up", VK::Up, Forward, 50, Forward, 100, {ahead(100)});
    row("Up", VK::Up, Forward, 250, Forward, 300, {ahead(300)});
    // At the top speed of 300 the state and speed stay, but the command is still sent again.
    row("Up", VK::Up, Forward, 300, Forward, 300, {ahead(300)});
    // Starting forward from another state ignores the old speed: 200 becomes 50, and the wheels
    // are enabled first.
    for (TDriveState s : {Stopped, TurningLeft, TurningRight})
        row("Up", VK::Up, s, 200, Forward, 50, {on, ahead(50)});
    // Backing leaves the stored speed at 0, while the command itself carries a fixed 100.
    row("Down", VK::Down, Stopped, 0, Backward, 0, {on, back});
    for (TDriveState s : {Forward, TurningLeft, TurningRight, Backward})
        row("Down", VK::Down, s, 150, Stopped, 150, {off});
    row("Left", VK::Left, TurningRight, 0, Stopped, 0, {off});
    // Left pressed again during a left turn sends both commands again. Only the opposite turn, in
    // the row above, stops instead.
    for (TDriveState s : {Stopped, Forward, TurningLeft, Backward})
        row("Left", VK::Left, s, 150, TurningLeft, 150, {on, left});
    row("Right", VK::Right, TurningLeft, 0, Stopped, 0, {off});
    for (TDriveState s : {Stopped, Forward, TurningRight, Backward})
        row("Right", VK::Right, s, 150, TurningRight, 150, {on, right});
    // Keys with no part in driving change neither state nor speed and send nothing, whatever the
    // state.
    for (TDriveState s : all) {
        row("Enter", VK::Return, s, 100, s, 100, {});
        row("A", VK::KeyA, s, 100, s, 100, {});
        row("Escape", VK::Escape, s, 100, s, 100, {});
    }
}

void TestDriveRules::table()
{
    QFETCH(int, key);
    QFETCH(TDriveState, before);
    QFETCH(int, speedBefore);
    QFETCH(TDriveState, after);
    QFETCH(int, speedAfter);
    QFETCH(QStringList, commands);
    const DriveRules::Step step = handleKey(before, speedBefore, key);
    QCOMPARE(step.state, after);
    QCOMPARE(step.speed, speedAfter);
    QCOMPARE(commandsOf(step), commands);
}

void TestDriveRules::holdingUpSpeedsUpToTheTop()
{
    TDriveState state = Stopped;
    int speed = 0;
    QStringList sent;
    for (int i = 0; i < 8; ++i) {
        // Each result feeds the next press, as with a held key. Presses 1 to 6 climb from 50 to
        // 300 in steps of 50, and presses 7 and 8 repeat 300.
        const auto step = handleKey(state, speed, VK::Up);
        state = step.state;
        speed = step.speed;
        sent += commandsOf(step);
    }
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(sent, (QStringList{on, ahead(50), ahead(100), ahead(150), ahead(200), ahead(250), ahead(300),
                                ahead(300), ahead(300)}));
}

void TestDriveRules::holdingDownAlternates()
{
    TDriveState state = Stopped;
    QStringList sent;
    // Presses 1 and 3 start backing and presses 2 and 4 stop it, so an even number ends at
    // Stopped.
    for (int i = 0; i < 4; ++i) {
        const auto step = handleKey(state, 0, VK::Down);
        state = step.state;
        sent += commandsOf(step);
    }
    QCOMPARE(state, Stopped);
    QCOMPARE(sent, (QStringList{on, back, off, on, back, off}));
}

QTEST_GUILESS_MAIN(TestDriveRules)
#include "tst_driverules.moc"
