// The Motors page's rules without widgets: the GetMotors reply read per motor over real replies
// of both families, the texts beside the boxes and in the list of other lines, the warning
// thresholds, the bars' values and the drive state line.
#include "TestSupport.h"
#include "robot/uMotorsReply.h"
#include "rules/uMotorReadings.h"

#include <QTest>

// Lets TMotor sit in a column of the test tables and come back through QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(TMotor)

namespace {

const QString kXv = QStringLiteral("GetMotors.xv28-brannonvann.txt");
const QString kD7 = QStringLiteral("GetMotors.d7-openneato-issue26-driving.txt");

// The parser passes over the first two lines of a reply without reading them. A capture without
// its echo would therefore lose its first reading, so the command name is given along for the XV
// one.
QString reply(const QString& fixture)
{
    // The XV capture lost its echo; the D7 capture has it.
    return fixture == kXv ? fixtureReply(fixture, QStringLiteral("GetMotors")) : fixtureReply(fixture);
}

// Keeps the order in which the parser stored the readings. The lists are compared element by
// element, so a change of order fails a test just as a missing quantity does.
QStringList quantities(const TMotorReadings& r, TMotor motor)
{
    QStringList names;
    for (const TMotorReading& reading : r.of(motor))
        names << reading.quantity;
    return names;
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot without that ending once for
// each row, so the column names and types in a pair must agree.
class TestMotorReadings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsePerMotor_data();
    void parsePerMotor();
    void boxTexts_data();
    void boxTexts();
    void otherLines_data();
    void otherLines();
    void thresholds_data();
    void thresholds();
    void barsAndDriveState();
};

void TestMotorReadings::parsePerMotor_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<TMotor>("motor");
    QTest::addColumn<QStringList>("quantities");
    // Counts the lines of the whole reply that belong to no motor, not those of the motor in the
    // row. It is 1 for each XV row (Charger_mAH) and 1 for each D7 row (ROTATION_SPEED).
    QTest::addColumn<int>("others");
    const QStringList wheelXv{"RPM", "Load%", "PositionInMM", "Speed"};
    // The D7 sends one quantity more per wheel than the XV, and the parser keeps it under the
    // robot's own spelling, lower case included.
    const QStringList wheelD{"RPM", "Load%", "PositionInMM", "Speed", "direction"};
    QTest::newRow("XV brush") << reply(kXv) << TMotor::Brush << QStringList{"RPM", "mA"} << 1;
    QTest::newRow("XV left wheel") << reply(kXv) << TMotor::LeftWheel << wheelXv << 1;
    QTest::newRow("XV side brush") << reply(kXv) << TMotor::SideBrush << QStringList{"mA"} << 1;
    QTest::newRow("D7 vacuum") << reply(kD7) << TMotor::Vacuum << QStringList{"RPM", "mA"} << 1;
    QTest::newRow("D7 right wheel") << reply(kD7) << TMotor::RightWheel << wheelD << 1;
    // The prefix is matched ignoring case; "Brush" is not taken for "SideBrush" nor the reverse.
    QTest::newRow("letter case") << crlfLines(
                                        {"GetMotors", "Parameter,Value", "sidebrush_mA,5", "BRUSH_RPM,7"})
                                 << TMotor::Brush << QStringList{"RPM"} << 0;
    // Empty lines are skipped, a line without a comma is kept as another line.
    QTest::newRow("odd lines") << crlfLines({"GetMotors", "Parameter,Value", "", "Vacuum_mA,3", "garbage"})
                               << TMotor::Vacuum << QStringList{"mA"} << 1;
    // No lines at all must give an empty result, not a failure on the missing echo and title.
    QTest::newRow("empty reply") << QString() << TMotor::Brush << QStringList{} << 0;
    // The echo and the title are never readings, whatever they hold.
    QTest::newRow("two lines only") << crlfLines({"Brush_RPM,1", "Brush_mA,2"}) << TMotor::Brush
                                    << QStringList{} << 0;
}

void TestMotorReadings::parsePerMotor()
{
    QFETCH(QString, reply);
    QFETCH(TMotor, motor);
    QFETCH(QStringList, quantities);
    QFETCH(int, others);
    const TMotorReadings r = MotorsReply::parse(reply);
    // The leading :: is needed: QFETCH has just declared a local list named quantities, which
    // hides the helper function of the same name.
    QCOMPARE(::quantities(r, motor), quantities);
    QCOMPARE(r.others.size(), others);
    // A reply with no more than two line ends holds at most the echo and the title, so it must
    // count as empty. The "two lines only" row is empty although both lines look like readings;
    // the "letter case" row, with four lines, is not.
    QCOMPARE(r.isEmpty(), reply.count(QLatin1Char('\n')) <= 2);
}

void TestMotorReadings::boxTexts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<TMotor>("motor");
    QTest::addColumn<QString>("text");
    QTest::newRow("D7 brush") << reply(kD7) << TMotor::Brush << "1168 rpm, 431 mA";
    // A wheel shows its speed of rotation, load and travel speed. The position and the direction
    // in the same reply are left to the list of other lines.
    QTest::newRow("D7 left wheel") << reply(kD7) << TMotor::LeftWheel << "900 rpm, load 40 %, 51 mm/s";
    QTest::newRow("D7 right wheel") << reply(kD7) << TMotor::RightWheel << "300 rpm, load 35 %, 17 mm/s";
    QTest::newRow("D7 vacuum") << reply(kD7) << TMotor::Vacuum << "4200 rpm, 378 mA";
    QTest::newRow("D7 side brush") << reply(kD7) << TMotor::SideBrush << "47 mA";
    QTest::newRow("XV idle wheel") << reply(kXv) << TMotor::RightWheel << "0 rpm, load 0 %, 0 mm/s";
    // A name the robot does not send leaves its place empty, an empty value as well.
    QTest::newRow("missing current") << crlfLines(
                                            {"GetMotors", "Parameter,Value", "Brush_RPM,900", "Vacuum_mA,"})
                                     << TMotor::Brush << "900 rpm";
    // With no reading for the motor the text is empty, with no units or commas left over.
    QTest::newRow("motor not sent") << crlfLines({"GetMotors", "Parameter,Value", "Brush_RPM,900"})
                                    << TMotor::Vacuum << "";
    // Values as the robot wrote them, a blank after the comma dropped.
    QTest::newRow("value kept") << crlfLines({"GetMotors", "Parameter,Value", "SideBrush_mA, -3.5"})
                                << TMotor::SideBrush << "-3.5 mA";
}

void TestMotorReadings::boxTexts()
{
    QFETCH(QString, reply);
    QFETCH(TMotor, motor);
    QFETCH(QString, text);
    // Only the text is compared here; the warning that boxText returns with it is the matter of
    // thresholds().
    QCOMPARE(MotorReadings::boxText(MotorsReply::parse(reply), motor).text, text);
}

void TestMotorReadings::otherLines_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("lines");
    // What the boxes leave out of a motor's readings comes first, then the lines of no motor. The
    // comma of the reply turns into a colon and a blank.
    QTest::newRow("XV") << reply(kXv)
                        << QStringList{"LeftWheel_PositionInMM: 0", "RightWheel_PositionInMM: 0",
                                       "Charger_mAH: 0"};
    QTest::newRow("D7") << reply(kD7)
                        << QStringList{"LeftWheel_PositionInMM: 2", "LeftWheel_direction: 0",
                                       "RightWheel_PositionInMM: 0", "RightWheel_direction: 0",
                                       "ROTATION_SPEED: 5.03"};
    // Fan_RPM comes first in the reply but second in the list: Brush_Temp belongs to a known
    // motor, so it goes ahead of the lines that have none. A line without a comma is shown as it
    // stands.
    QTest::newRow("unknown family") << crlfLines({"GetMotors", "Parameter,Value", "Fan_RPM,12",
                                                  "Brush_Temp,40", "no comma"})
                                    << QStringList{"Brush_Temp: 40", "Fan_RPM: 12", "no comma"};
}

void TestMotorReadings::otherLines()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, lines);
    QCOMPARE(MotorReadings::otherLines(MotorsReply::parse(reply)), lines);
}

void TestMotorReadings::thresholds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<TMotor>("motor");
    QTest::addColumn<bool>("warning");
    // The limit itself is still allowed: 800 gives no warning and 801 does. The wheel load works
    // the same way, with 80 against 81.
    QTest::newRow("brush at its limit") << "Brush_mA,800" << TMotor::Brush << false;
    QTest::newRow("brush above") << "Brush_mA,801" << TMotor::Brush << true;
    QTest::newRow("brush RPM is no current") << "Brush_RPM,5000" << TMotor::Brush << false;
    // These two rows only place the vacuum's limit somewhere from 1100 up to below 1300; they do
    // not pin it to one value.
    QTest::newRow("vacuum above") << "Vacuum_mA,1300" << TMotor::Vacuum << true;
    QTest::newRow("vacuum below") << "Vacuum_mA,1100" << TMotor::Vacuum << false;
    QTest::newRow("left wheel load") << "LeftWheel_Load%,81" << TMotor::LeftWheel << true;
    // The name is matched ignoring case for the warning as well, so a lower-case load line still
    // counts.
    QTest::newRow("right wheel load") << "rightwheel_load%,95" << TMotor::RightWheel << true;
    QTest::newRow("wheel load at limit") << "RightWheel_Load%,80" << TMotor::RightWheel << false;
    // The whole value has to be a number. 9000 would be far above the limit, but the trailing
    // letter makes it unreadable, and that gives no warning.
    QTest::newRow("unreadable value") << "Brush_mA,9000x" << TMotor::Brush << false;
    QTest::newRow("side brush has none") << "SideBrush_mA,5000" << TMotor::SideBrush << false;
}

void TestMotorReadings::thresholds()
{
    QFETCH(QString, line);
    QFETCH(TMotor, motor);
    QFETCH(bool, warning);
    // The line under test goes third, because the parser does not read the first two as readings.
    const TMotorReadings r = MotorsReply::parse(crlfLines({"GetMotors", "Parameter,Value", line}));
    QCOMPARE(MotorReadings::boxText(r, motor).warning, warning);
    // The real replies are healthy, the D7's driving included.
    for (const QString& fixture : {kXv, kD7}) {
        // The cast relies on the motors being numbered from 0 without gaps up to kMotorCount - 1.
        for (int m = 0; m < kMotorCount; ++m)
            QVERIFY(!MotorReadings::boxText(MotorsReply::parse(reply(fixture)), TMotor(m)).warning);
    }
}

void TestMotorReadings::barsAndDriveState()
{
    QCOMPARE(MotorReadings::wheelSpeedText(155), QStringLiteral("155 mm/s"));
    QCOMPARE(MotorReadings::brushSpeedText(1200), QStringLiteral("1200 rpm"));
    // The speed handed over is ignored when stopped: 150 does not show up in the text.
    QCOMPARE(MotorReadings::driveStateText(Stopped, 150), QStringLiteral("Stopped"));
    QCOMPARE(MotorReadings::driveStateText(Forward, 150), QStringLiteral("Forward, 150 mm/s"));
    // Backing and turning go at the drive table's own speed, whatever the forward speed is.
    QCOMPARE(MotorReadings::driveStateText(Backward, 300), QStringLiteral("Backward, 100 mm/s"));
    QCOMPARE(MotorReadings::driveStateText(TurningLeft, 50), QStringLiteral("Turning left, 100 mm/s"));
    // Even a forward speed of 0, as it is before the first Up, leaves the turning speed at 100.
    QCOMPARE(MotorReadings::driveStateText(TurningRight, 0), QStringLiteral("Turning right, 100 mm/s"));
}

QTEST_GUILESS_MAIN(TestMotorReadings)
#include "tst_motorreadings.moc"
