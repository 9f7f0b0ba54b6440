// The robot check's rules, one table per step: real replies of several families and the
// simulator's, each to its verdict, the value measured and the range it was judged against.
#include "TestSupport.h"
#include "robot/uMotorsReply.h"
#include "robot/uNeatoRobot.h"
#include "rules/uRobotCheck.h"
#include "rules/ustrres.h"

#include <QtTest>

using RobotCheck::Verdict;
// Lets a Verdict travel in a QVariant, which is how Qt Test keeps the cells of its rows and how
// QFETCH reads them back.
Q_DECLARE_METATYPE(RobotCheck::Verdict)

namespace {

// The simulator's GetVersion, as it answers.
const char* const kSimVersion =
    "GetVersion\r\nComponent,Major,Minor,Build\r\nModelID,-1,XV28,\r\nConfigID,1,,\r\n"
    "Serial Number,SIM00000AA,0000000,P\r\nSoftware,3,4,24079\r\n"
    "BatteryType,1,NIMH_12CELL,\r\nBrushSpeed,1200,,\r\n"
    "SideBrushType,1,SIDE_BRUSH_NONE,\r\nLDS Software,V2.6.15295,0000000000,\r\n"
    "LDS Serial,SIM00000AA-0000001,,\r\nMainBoard Serial Number,2718281,,\r\n"
    "MainBoard Version,4,0,\r\n";
// A D-series robot's GetVersion as its service-port documentation shows it (no type lines).
const char* const kD7Version =
    "GetVersion\r\nComponent,Major,Minor,Build,Aux\r\nBlowerType,1,BLOWER_ORIG,\r\n"
    "MainBoard Serial Number,GPC36320,d003eb305754,\r\nMainBoard Version,5,,\r\n"
    "Model,BotVacD7Connected,905-0415,\r\nSerial Number,GPC36520,d003eb305754,P\r\n"
    "Software,4,6,0,72,0\r\nLDS Software,V2.6.15295,,\r\nLDS Serial,KSH13315AA-0000153,,\r\n";

// A scan at distance; with validEvery, only every validEvery-th angle gives one and the others
// the error code (-1: none does).
QString scanReply(int distance, const QString& error, const QString& speed, int validEvery = 1)
{
    // The echo and the column heading come first, as in a real reply, so the parser has to get
    // past both.
    QStringList lines{QStringLiteral("GetLDSScan"),
                      QStringLiteral("AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX")};
    for (int a = 0; a < 360; ++a) {
        // With validEvery 1 no angle is in error; with 5, angles 0, 5, 10 and so on are good, 72
        // of 360. A negative value is tested first and spares the remainder. 0 must not be passed,
        // since it would divide by zero.
        const bool err = validEvery < 0 || a % validEvery != 0;
        // An angle in error has distance and intensity 0 and the code in the last field; a good
        // one has code 0.
        lines << QStringLiteral("%1,%2,%3,%4")
                     .arg(a)
                     .arg(err ? 0 : distance)
                     .arg(err ? 0 : 120)
                     .arg(err ? error : QStringLiteral("0"));
    }
    // The speed is text, so a row gives it with the decimals it wants to see, 5.05 for instance.
    lines << QStringLiteral("ROTATION_SPEED,") + speed;
    return crlfLines(lines);
}

// Only the cleaning motors' rows, without any for the wheels. The side brush has a current but no
// speed, so its step has to judge by the current alone.
QString motorsReply(int brushRpm, int brushMa, int vacuumRpm, int vacuumMa, int sideBrushMa)
{
    return crlfLines(
        {QStringLiteral("GetMotors"), QStringLiteral("Parameter,Value"),
         QStringLiteral("Brush_RPM,%1").arg(brushRpm), QStringLiteral("Brush_mA,%1").arg(brushMa),
         QStringLiteral("Vacuum_RPM,%1").arg(vacuumRpm), QStringLiteral("Vacuum_mA,%1").arg(vacuumMa),
         QStringLiteral("SideBrush_mA,%1").arg(sideBrushMa)});
}

// The left wheel only. The bare percent sign in LeftWheel_Load% is part of the row's name; arg()
// leaves it alone because no digit follows.
QString wheelReply(int rpm, int load, int position)
{
    return crlfLines({QStringLiteral("GetMotors"), QStringLiteral("Parameter,Value"),
                      QStringLiteral("LeftWheel_RPM,%1").arg(rpm),
                      QStringLiteral("LeftWheel_Load%,%1").arg(load),
                      QStringLiteral("LeftWheel_PositionInMM,%1").arg(position)});
}

// The one judge of all the step tests. Value and range are looked for inside the line's texts, so
// a row need give only the part it cares about, and an empty string matches anything: such a row
// leaves that column unchecked.
void compareLine(const RobotCheck::Line& got, Verdict verdict, const QString& value, const QString& range)
{
    QVERIFY2(got.verdict == verdict,
             qPrintable(QStringLiteral("verdict %1, value %2, hint %3")
                            .arg(RobotCheck::verdictText(got.verdict), got.value, got.hint)));
    QVERIFY2(got.value.contains(value), qPrintable(got.value));
    QVERIFY2(got.range.contains(range), qPrintable(got.range));
    // WARN and FAIL say what to look at; PASS and SKIPPED have nothing to say.
    QCOMPARE(got.hint.isEmpty(), verdict == Verdict::Pass || verdict == Verdict::Skipped);
}

// The three columns all single-line steps end with. Cells are filled in the order the columns were
// added, so a _data slot adds its input columns first and calls this after them.
void addColumns()
{
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("range");
}

} // namespace

// Every step follows one pattern: the _data slot lists replies, the slot parses the reply if the
// rule wants readings, calls the rule and hands the line to compareLine(). No robot, window or
// timer is involved, so the rules are plain functions of their input.
class TestRobotCheckRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows hold English words, so the texts are set to English before the first test runs.
    void initTestCase() { ustrres::resetToEnglish(); }
    void identity_data();
    void identity();
    void errors_data();
    void errors();
    void everyWordHasPlainWords();
    void battery_data();
    void battery();
    void wear_data();
    void wear();
    void tilt_data();
    void tilt();
    void clock_data();
    void clock();
    void laser_data();
    void laser();
    void motors_data();
    void motors();
    void switches_data();
    void switches();
    void wheel_data();
    void wheel();
    void summary_data();
    void summary();
};

void TestRobotCheckRules::identity_data()
{
    QTest::addColumn<QString>("reply");
    addColumns();
    // Software,3,4,24079 is joined with dots to 3.4.24079. The serial's second field is all zeros
    // and is left out of the value.
    QTest::newRow("simulator") << QString::fromLatin1(kSimVersion) << Verdict::Pass
                               << "model XV28, serial SIM00000AA, software 3.4.24079, laser V2.6.15295"
                               << "serial";
    // Here the second field of the serial says something and is joined on with a dash. The model
    // comes from the Model row, as this reply has no ModelID, and all five fields of the software
    // row are kept.
    QTest::newRow("D7 by its documentation")
        << QString::fromLatin1(kD7Version) << Verdict::Pass
        << "model BotVacD7Connected, serial GPC36520-d003eb305754, software 4.6.0.72.0"
        << "version";
    // The capture script dropped the serial rows; no row says nothing.
    QTest::newRow("XV28 capture without serials")
        << fixtureReply(QStringLiteral("GetVersion.xv28-brannonvann.txt")) << Verdict::Pass
        << "model XV28, serial ?, software 3.4.24079"
        << "serial";
    // A good reply with one row changed, so the verdict can only come from that row. If the text
    // to replace were not found, the reply would stay good and the row would fail on its verdict.
    QString zero = QString::fromLatin1(kSimVersion);
    zero.replace(QStringLiteral("MainBoard Serial Number,2718281"),
                 QStringLiteral("MainBoard Serial Number,000000000000"));
    // A row that is there but holds zeros is a warning, unlike the missing rows of the capture
    // above, which still pass.
    QTest::newRow("main board lost its serial")
        << zero << Verdict::Warn << "blank or zero: MainBoard Serial Number"
        << "serial";
    // The word ILLEGAL in a type row is the robot's own statement that it does not know the part.
    QString illegal = QString::fromLatin1(kSimVersion);
    illegal.replace(QStringLiteral("SIDE_BRUSH_NONE"), QStringLiteral("SIDE_BRUSH_ILLEGAL"));
    QTest::newRow("illegal part type") << illegal << Verdict::Warn << "SideBrushType reported as illegal"
                                       << "type";
    // Without a reply there is nothing to name, and a robot that does not answer this fails the
    // step.
    QTest::newRow("nothing came") << QString() << Verdict::Fail << "no reply"
                                  << "";
}

void TestRobotCheckRules::identity()
{
    QFETCH(QString, reply);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    compareLine(RobotCheck::identity(reply), verdict, value, range);
}

void TestRobotCheckRules::errors_data()
{
    QTest::addColumn<QString>("reply");
    // errors() gives a line for each thing pending, so the three columns are lists that run side
    // by side, one entry per expected line.
    QTest::addColumn<QList<Verdict>>("verdicts");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("XV28 capture: nothing pending")
        << fixtureReply(QStringLiteral("GetErr.xv28-brannonvann.txt"), QStringLiteral("GetErr"))
        << QList<Verdict>{Verdict::Pass} << QStringList{"nothing pending"} << QStringList{""};
    // An echo with nothing after it is the good case, not a missing reply.
    QTest::newRow("simulator: echo only")
        << "GetErr\r\n"
        << QList<Verdict>{Verdict::Pass} << QStringList{"nothing pending"} << QStringList{""};
    // An error word fails and an alert word only warns. The number and dash before the first word
    // do not keep it from being found.
    QTest::newRow("an error and an alert, numbered")
        << "GetErr\r\n265 - UI_ERROR_BRUSH_STUCK\r\nUI_ALERT_DUST_BIN_FULL\r\n"
        << QList<Verdict>{Verdict::Fail, Verdict::Warn}
        << QStringList{"UI_ERROR_BRUSH_STUCK", "UI_ALERT_DUST_BIN_FULL"}
        << QStringList{"The main brush is stuck: take it out", "The dust bin is full: empty it."};
    // Three lines become one: the second is the same word in other letters, the first spelling is
    // the one shown, and UI_ALERT_INVALID stands for no alert.
    QTest::newRow("lower case, repeated, no-alert word")
        << "GetErr\r\nui_error_lds_jammed\r\nUI_ERROR_LDS_JAMMED\r\nUI_ALERT_INVALID\r\n"
        << QList<Verdict>{Verdict::Fail} << QStringList{"ui_error_lds_jammed"}
        << QStringList{"The laser turret is jammed"};
    // A word the program does not know is not swallowed: its UI_ERROR beginning still makes it a
    // failure, and the hint says that it is not in the list.
    QTest::newRow("an unknown word as printed")
        << "GetErr\r\nUI_ERROR_FLUX_CAPACITOR\r\n"
        << QList<Verdict>{Verdict::Fail} << QStringList{"UI_ERROR_FLUX_CAPACITOR"}
        << QStringList{"Not in this program's list"};
    // Text in no known form is shown as it came and warns, as there is no word to tell an error
    // from an alert.
    QTest::newRow("a line without a word as printed")
        << "GetErr\r\nError 2004: drop sensor\r\n"
        << QList<Verdict>{Verdict::Warn} << QStringList{"Error 2004: drop sensor"}
        << QStringList{"Not in this program's list"};
}

void TestRobotCheckRules::errors()
{
    QFETCH(QString, reply);
    QFETCH(QList<Verdict>, verdicts);
    QFETCH(QStringList, values);
    QFETCH(QStringList, hints);
    const QList<RobotCheck::Line> lines = RobotCheck::errors(reply);
    // Checked first, because the loop indexes the other lists by the number of lines.
    QCOMPARE(lines.size(), verdicts.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        compareLine(lines[i], verdicts[i], values[i], QStringLiteral("nothing pending"));
        // Compared by the beginning, so a hint may go on with advice. An empty expected hint needs
        // no check here, since compareLine() already ties an empty hint to the verdict.
        QVERIFY2(hints[i].isEmpty() || lines[i].hint.startsWith(hints[i]), qPrintable(lines[i].hint));
    }
}

// Ties two lists together: a word added to knownWords() without its explanation in wordText()
// fails here and is named in the message.
void TestRobotCheckRules::everyWordHasPlainWords()
{
    for (const QString& word : RobotCheck::knownWords())
        QVERIFY2(!RobotCheck::wordText(word).isEmpty(), qPrintable(word));
}

void TestRobotCheckRules::battery_data()
{
    QTest::addColumn<QString>("charger");
    QTest::addColumn<QString>("version");
    addColumns();
    const QString xv = fixtureReply(QStringLiteral("GetVersion.xv28-brannonvann.txt"));
    const QString xvCharger =
        fixtureReply(QStringLiteral("GetCharger.xv28-brannonvann.txt"), QStringLiteral("GetCharger"));
    const QString botvac =
        fixtureReply(QStringLiteral("GetCharger.botvac-connected-2016-griswaldbrooks.txt"));
    // The kind of pack is read from GetVersion and sets the limits: twelve NiMH cells at 12.0 to
    // 17.4 V are 1.0 to 1.45 V a cell.
    QTest::newRow("XV28 on its dock")
        << xvCharger << xv << Verdict::Pass << "charge 93 %, 16.34 V, 30 \u00b0C, on external power"
        << "NiMH, 12 cells: 12.0 to 17.4 V";
    // This GetVersion has no BatteryType row, and the pack is taken as lithium-ion with four
    // cells: 12.0 to 16.8 V is 3.0 to 4.2 V a cell.
    QTest::newRow("Botvac Connected on its dock")
        << botvac << QString::fromLatin1(kD7Version) << Verdict::Pass << "charge 97 %, 16.59 V, 23 \u00b0C"
        << "lithium-ion, 4 cells: 12.0 to 16.8 V";
    // Just the voltage is changed in a reply that passes above: 11.50 V is under the lower limit
    // of 12.0 V and fails.
    QString weak = xvCharger;
    weak.replace(QStringLiteral("VBattV,16.34"), QStringLiteral("VBattV,11.50"));
    QTest::newRow("weak NiMH pack above the motors' cutoff") << weak << xv << Verdict::Fail << "11.50 V"
                                                             << "12.0";
    // 12.90 V lies inside the range and still warns, so there is a margin above the lower limit
    // where the pack counts as nearly empty.
    QString low = xvCharger;
    low.replace(QStringLiteral("VBattV,16.34"), QStringLiteral("VBattV,12.90"));
    QTest::newRow("nearly empty") << low << xv << Verdict::Warn << "12.90 V"
                                  << "";
    // The reading changed here was 28 while the unchanged reply shows 30, so that figure came from
    // another one; at 61 this one is the hotter and takes its place. The robot's own
    // over-temperature flag is set along with it.
    QString hot = xvCharger;
    hot.replace(QStringLiteral("BattTempCAvg[1],28"), QStringLiteral("BattTempCAvg[1],61"))
        .replace(QStringLiteral("BatteryOverTemp,0"), QStringLiteral("BatteryOverTemp,1"));
    QTest::newRow("hot pack, the hotter thermistor counts") << hot << xv << Verdict::Fail << "61 \u00b0C"
                                                            << "45";
    // Only the temperature is changed. 48 degrees warn, while the row above, hotter and with the
    // flag set, fails.
    QString warm = botvac;
    warm.replace(QStringLiteral("BattTempCAvg,23"), QStringLiteral("BattTempCAvg,48"));
    QTest::newRow("warm lithium pack")
        << warm << QString::fromLatin1(kD7Version) << Verdict::Warn << "48 \u00b0C"
        << "";
    // Voltage and charge are those of the passing row, so the robot's failure flag is enough by
    // itself to fail the pack.
    QString failed = botvac;
    failed.replace(QStringLiteral("BatteryFailure,0"), QStringLiteral("BatteryFailure,1"));
    QTest::newRow("failure flag") << failed << QString::fromLatin1(kD7Version) << Verdict::Fail << "16.59 V"
                                  << "";
    // 17.20 V over four cells is 4.30 V each. The same voltage would lie inside the NiMH range,
    // which goes to 17.4 V, so the limit has to follow the kind of pack.
    QString overcharged = botvac;
    overcharged.replace(QStringLiteral("VBattV,16.59"), QStringLiteral("VBattV,17.20"));
    QTest::newRow("lithium pack above 4.2 V a cell")
        << overcharged << QString::fromLatin1(kD7Version) << Verdict::Warn << "17.20 V"
        << "16.8";
    // The refusal holds no charger rows, so the step must say no reply and not judge a pack of 0
    // V.
    QTest::newRow("refused") << "GetCharger\r\nUnknown Cmd: 'GetCharger'\r\n"
                             << xv << Verdict::Fail << "no reply"
                             << "";
}

void TestRobotCheckRules::battery()
{
    QFETCH(QString, charger);
    QFETCH(QString, version);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    // The charger's reply goes in as parsed readings, the version as raw text from which the rule
    // finds the kind of pack.
    compareLine(RobotCheck::battery(TRobotNeato::parseChargerList(charger), version), verdict, value, range);
}

void TestRobotCheckRules::wear_data()
{
    QTest::addColumn<QString>("reply");
    addColumns();
    // The capture has values without labels, so they are told apart by their order. 291 cycles are
    // under the limit of 500.
    QTest::newRow("XV28 capture, unlabelled")
        << fixtureReply(QStringLiteral("GetWarranty.xv28-brannonvann.txt")) << Verdict::Pass
        << "cleaning 198.5 h, 291 charge cycles, validation code cc2dca46"
        << "500";
    // The counters are hexadecimal: 05c2 is 5 x 256 + 194 = 1474 cycles, over 500, and 000ae7e8 is
    // 714728 s or 198.5 h.
    QTest::newRow("labelled, worn")
        << "GetWarranty\r\nCumulativeCleaningTimeInSecs,000ae7e8\r\nCumulativeBatteryCycles,05c2\r\n"
           "ValidationCode,cc2dca46\r\n"
        << Verdict::Warn << "1474 charge cycles, validation code cc2dca46"
        << "500";
    // Skipped and not failed: a firmware that does not know the command says nothing about the
    // battery.
    QTest::newRow("older firmware") << "GetWarranty\r\nUnknown Cmd: 'GetWarranty'\r\n"
                                    << Verdict::Skipped << "no reply"
                                    << "";
}

void TestRobotCheckRules::wear()
{
    QFETCH(QString, reply);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    compareLine(RobotCheck::wear(reply), verdict, value, range);
}

void TestRobotCheckRules::tilt_data()
{
    QTest::addColumn<QString>("reply");
    addColumns();
    // Both angles are within 5 degrees, the negative roll included, so the limit holds for either
    // direction.
    QTest::newRow("XV28 capture, level") << fixtureReply(QStringLiteral("GetAccel.xv28-brannonvann.txt"))
                                         << Verdict::Pass << "1.012 g, pitch 2.0\u00b0, roll -0.8\u00b0"
                                         << "0.9 to 1.1 g";
    // The sum of 1.004 g is in range, so it is the pitch of 9.5 degrees alone that warns: the
    // robot may just stand on a slope.
    QTest::newRow("leaning")
        << "GetAccel\r\nLabel,Value\r\nPitchInDegrees, 9.50\r\nRollInDegrees, 0.10\r\nSumInG, 1.004\r\n"
        << Verdict::Warn << "pitch 9.5"
        << "level within 5";
    // There is no SumInG row, so the sum is worked out from the axes: the root of 0.0001 + 0.0004
    // + 0.09 is 0.301 g, far below 0.9.
    QTest::newRow("sensor reads no gravity, sum from the axes")
        << "GetAccel\r\nLabel,Value\r\nXInG, 0.010\r\nYInG, 0.020\r\nZInG, 0.300\r\n"
        << Verdict::Fail << "0.301 g"
        << "";
    // Unlike the warranty counters, a refused tilt reading is a failure.
    QTest::newRow("refused") << "GetAccel\r\nUnknown Cmd: 'GetAccel'\r\n"
                             << Verdict::Fail << "no reply"
                             << "";
}

void TestRobotCheckRules::tilt()
{
    QFETCH(QString, reply);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    compareLine(RobotCheck::tilt(reply), verdict, value, range);
}

void TestRobotCheckRules::clock_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QTime>("computer");
    addColumns();
    const QString capture =
        fixtureReply(QStringLiteral("GetTime.xv28-brannonvann.txt"), QStringLiteral("GetTime"));
    // 6:28:22 on the robot against 6:27:22 on the computer is 60 s ahead, inside the 120 s
    // allowed.
    QTest::newRow("XV28 capture, a minute off")
        << capture << QTime(6, 27, 22) << Verdict::Pass << "6:28:22 (60 s off)"
        << "within 120 s";
    // 30 s less 86390 s is -86360, and a day of 86400 s added gives 40. Without the short way
    // round the clock would look almost a day wrong.
    QTest::newRow("across midnight") << "GetTime\r\nMonday 0:00:30\r\n"
                                     << QTime(23, 59, 50) << Verdict::Pass << "0:00:30 (40 s off)"
                                     << "";
    // 300 s behind is outside the 120 s, which count in both directions, and a wrong clock is only
    // a warning.
    QTest::newRow("five minutes behind") << capture << QTime(6, 33, 22) << Verdict::Warn << "(-300 s off)"
                                         << "";
    // An echo without a time leaves nothing to compare, which is a failure and not a difference of
    // zero.
    QTest::newRow("no time") << "GetTime\r\n"
                             << QTime(6, 0) << Verdict::Fail << "no reply"
                             << "";
}

void TestRobotCheckRules::clock()
{
    QFETCH(QString, reply);
    QFETCH(QTime, computer);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    compareLine(RobotCheck::clock(TRobotNeato::timeOfReply(reply), computer), verdict, value, range);
}

void TestRobotCheckRules::laser_data()
{
    QTest::addColumn<QStringList>("scans");
    addColumns();
    const QString botvac =
        fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"));
    const QString still = fixtureReply(QStringLiteral("GetLDSScan.xv28-brannonvann-not-spinning.txt"));
    // The same scan five times: the share of good angles stays that of one scan, while the code
    // counts add up, so 1125 means 225 in each.
    QTest::newRow("Botvac capture on a desk")
        << QStringList(5, botvac) << Verdict::Pass << "5.07 turns/s, 30 % valid, 8035 x1125"
        << "4.5 to 5.5 turns/s";
    // Speed is the first thing wrong here: a turret at 0.00 turns/s fails whatever the angles
    // hold.
    QTest::newRow("XV28 capture not turning") << QStringList(5, still) << Verdict::Fail << "0.00 turns/s"
                                              << "";
    QTest::newRow("simulator room") << QStringList(5, scanReply(1500, QString(), QStringLiteral("5.05")))
                                    << Verdict::Pass << "5.05 turns/s, 100 % valid, no error codes"
                                    << "";
    // Every angle is good, yet 3.20 turns/s is under 4.5 and fails, so good distances do not make
    // up for a slow turret.
    QTest::newRow("turning slowly") << QStringList(5, scanReply(1500, QString(), QStringLiteral("3.20")))
                                    << Verdict::Fail << "3.20 turns/s"
                                    << "";
    // Every fifth angle is good: 72 of 360 is 20 %, under the 25 % asked for. The other 288 carry
    // the code, 1440 over five scans. The speed is right, so this is a warning.
    QTest::newRow("turning, mostly errors")
        << QStringList(5, scanReply(1500, QStringLiteral("8021"), QStringLiteral("5.00"), 5)) << Verdict::Warn
        << "5.00 turns/s, 20 % valid, 8021 x1440"
        << "at least 25 %";
    // With -1 no angle is good. Turning at the right speed but seeing nothing is a failure, not
    // the warning of the row above.
    QTest::newRow("turning, blind") << QStringList(5, scanReply(1500, QStringLiteral("8021"),
                                                                QStringLiteral("5.00"), -1))
                                    << Verdict::Fail << "0 % valid"
                                    << "";
    // An empty list has to be caught before shares are worked out, as there are no angles to
    // divide by.
    QTest::newRow("no scans") << QStringList() << Verdict::Fail << "no reply"
                              << "";
}

void TestRobotCheckRules::laser()
{
    QFETCH(QStringList, scans);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    compareLine(RobotCheck::laser(scans), verdict, value, range);
}

void TestRobotCheckRules::motors_data()
{
    // Names the rule to call, so that the three cleaning motors can share one table. The test
    // takes any name other than brush and vacuum for the side brush.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("reply");
    addColumns();
    const QString d7 = fixtureReply(QStringLiteral("GetMotors.d7-openneato-issue26-driving.txt"));
    const QString still =
        fixtureReply(QStringLiteral("GetMotors.xv28-brannonvann.txt"), QStringLiteral("GetMotors"));
    // A capture taken while the robot was driving: 1168 rpm is above 600 and 431 mA lies between
    // 200 and 800.
    QTest::newRow("brush, D7 capture") << "brush" << d7 << Verdict::Pass << "1168 rpm, 431 mA"
                                       << "at least 600 rpm";
    QTest::newRow("brush, simulator")
        << "brush" << motorsReply(1206, 447, 0, 0, 0) << Verdict::Pass << "1206 rpm"
        << "";
    // No speed at a high current is the sign of a brush that is held.
    QTest::newRow("brush stalled") << "brush" << motorsReply(0, 1450, 0, 0, 0) << Verdict::Fail
                                   << "0 rpm, 1450 mA"
                                   << "";
    // The speed is fine, but 90 mA is under the 200 expected, so the motor seems to turn without a
    // brush on it. That fails although the rpm alone would pass.
    QTest::newRow("brush free-running")
        << "brush" << motorsReply(1210, 90, 0, 0, 0) << Verdict::Fail << "90 mA"
        << "";
    // Still turning well at 1150 rpm but drawing more than 800 mA: a warning, since the brush
    // works.
    QTest::newRow("brush working hard")
        << "brush" << motorsReply(1150, 950, 0, 0, 0) << Verdict::Warn << "950 mA"
        << "200 to 800 mA";
    QTest::newRow("brush, XV28 capture not running") << "brush" << still << Verdict::Fail << "0 rpm"
                                                     << "";
    QTest::newRow("vacuum, D7 capture") << "vacuum" << d7 << Verdict::Pass << "4200 rpm, 378 mA"
                                        << "at least 1000 rpm";
    // Zero speed and zero current fail as a dead motor; the readings are there, so the value says
    // 0 rpm and not no reply.
    QTest::newRow("vacuum does not start")
        << "vacuum" << motorsReply(0, 0, 0, 0, 0) << Verdict::Fail << "0 rpm"
        << "";
    // The vacuum follows the brush's pattern: a good speed with too high a current warns.
    QTest::newRow("vacuum working hard")
        << "vacuum" << motorsReply(0, 0, 9800, 1500, 0) << Verdict::Warn << "1500 mA"
        << "";
    // No speed appears in the value; 47 mA inside 20 to 300 mA is all the step has to go by.
    QTest::newRow("side brush, D7 capture") << "side brush" << d7 << Verdict::Pass << "47 mA"
                                            << "20 to 300 mA";
    QTest::newRow("side brush off") << "side brush" << still << Verdict::Fail << "0 mA"
                                    << "";
    // 420 mA is over the 300 allowed. As no speed is known, a held side brush can only be
    // suspected, hence a warning.
    QTest::newRow("side brush held") << "side brush" << motorsReply(0, 0, 0, 0, 420) << Verdict::Warn
                                     << "420 mA"
                                     << "";
    // A missing reading must be told from a reading of zero, or a silent robot would be reported
    // as a broken vacuum.
    QTest::newRow("nothing came") << "vacuum" << QString() << Verdict::Fail << "no reply"
                                  << "";
}

void TestRobotCheckRules::motors()
{
    QFETCH(QString, motor);
    QFETCH(QString, reply);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    const TMotorReadings r = MotorsReply::parse(reply);
    // The 1200 is the speed the brush was asked for; the range for the captures above then starts
    // at 600 rpm.
    const RobotCheck::Line got = motor == QLatin1String("brush")    ? RobotCheck::brush(r, 1200)
                                 : motor == QLatin1String("vacuum") ? RobotCheck::vacuum(r)
                                                                    : RobotCheck::sideBrush(r);
    compareLine(got, verdict, value, range);
}

void TestRobotCheckRules::switches_data()
{
    using RobotCheck::Ending;
    using RobotCheck::Switch;
    QTest::addColumn<Switch>("which");
    // One reply for each poll, in the order they came. The first one shows the switch before
    // anybody touched it.
    QTest::addColumn<QStringList>("replies");
    // How the step stands when it is judged: still watching, ended by the user saying done, or
    // ended without an answer. The same samples can give another verdict with another ending.
    QTest::addColumn<Ending>("ending");
    addColumns();
    const QString digital = fixtureReply(QStringLiteral("GetDigitalSensors.xv28-brannonvann.txt"),
                                         QStringLiteral("GetDigitalSensors"));
    // Each changed reply differs from the capture in one switch, so a step that looked at the
    // wrong row would see no change.
    QString bumped = digital;
    bumped.replace(QStringLiteral("LFRONTBIT,0"), QStringLiteral("LFRONTBIT,1"));
    // The bin's row rests at 1, so taking the bin out is a change to 0. The rule has to look for a
    // change and not for a 1.
    QString binOut = digital;
    binOut.replace(QStringLiteral("SNSR_DUSTBIN_IS_IN,1"), QStringLiteral("SNSR_DUSTBIN_IS_IN,0"));
    // One wheel's switch is enough to count as lifted.
    QString lifted = digital;
    lifted.replace(QStringLiteral("SNSR_RIGHT_WHEEL_EXTENDED,0"),
                   QStringLiteral("SNSR_RIGHT_WHEEL_EXTENDED,1"));
    const QString buttons =
        fixtureReply(QStringLiteral("GetButtons.xv28-brannonvann.txt"), QStringLiteral("GetButtons"));
    QString start = buttons;
    start.replace(QStringLiteral("BTN_START,0"), QStringLiteral("BTN_START,1"));
    // Other firmware prints other rows: the side and front bits rest here, and only the laser
    // bumper's bit is on.
    const QString dSeriesLds =
        crlfLines({QStringLiteral("GetDigitalSensors"), QStringLiteral("Digital Sensor Name, Value"),
                   QStringLiteral("LSIDEBIT,0"), QStringLiteral("LFRONTBIT,0"), QStringLiteral("LLDSBIT,1")});

    // Held over two polls and then let go. The change and the way back are enough to pass while
    // still watching, so the user need not click anything.
    QTest::newRow("left bumper pressed and let go")
        << Switch::LeftBumper << QStringList{digital, bumped, bumped, digital} << Ending::Watching
        << Verdict::Pass << "changed and changed back"
        << "within 15 s";
    // The bit that is on exists only in the middle reply, so the left bumper must be read from any
    // of its rows that the robot prints.
    QTest::newRow("D-series laser bumper counts")
        << Switch::LeftBumper << QStringList{digital, dSeriesLds, digital} << Ending::Watching
        << Verdict::Pass << "changed"
        << "";
    // Not yet a result: while the step is watching, no change means waiting. The next row has the
    // same samples and fails, because the user says the bumper was pressed.
    QTest::newRow("right bumper still awaited") << Switch::RightBumper << QStringList{digital, digital}
                                                << Ending::Watching << Verdict::Skipped << "waiting"
                                                << "";
    QTest::newRow("right bumper never changed, user says done")
        << Switch::RightBumper << QStringList{digital, digital} << Ending::Confirmed << Verdict::Fail
        << "never changed"
        << "";
    // The first sample is already on, so this is told apart from a switch that never answers: the
    // value says that it was on all the time.
    QTest::newRow("bumper stuck pressed") << Switch::LeftBumper << QStringList{bumped, bumped}
                                          << Ending::Confirmed << Verdict::Fail << "on all the time"
                                          << "";
    // Half the way is not enough: the switch changed, but it had not come back when the user said
    // done.
    QTest::newRow("lift without coming back") << Switch::Lift << QStringList{digital, lifted, lifted}
                                              << Ending::Confirmed << Verdict::Fail << "did not change back"
                                              << "";
    QTest::newRow("dust bin out and in") << Switch::DustBin << QStringList{digital, binOut, digital}
                                         << Ending::Watching << Verdict::Pass << "changed"
                                         << "";
    // The samples alone would look like a dead switch. Since nobody was there to work it, the step
    // is skipped and blames nothing.
    QTest::newRow("nobody answered") << Switch::DustBin << QStringList{digital, digital, digital}
                                     << Ending::NoAnswer << Verdict::Skipped << "nobody answered"
                                     << "";
    QTest::newRow("Start button") << Switch::StartButton << QStringList{buttons, start, buttons}
                                  << Ending::Watching << Verdict::Pass << "changed"
                                  << "";
    // No poll held the button at all, which is reported as no reply and not as a button that never
    // changed.
    QTest::newRow("Start button not reported") << Switch::StartButton << QStringList{QString(), QString()}
                                               << Ending::Confirmed << Verdict::Fail << "no reply"
                                               << "";
}

void TestRobotCheckRules::switches()
{
    QFETCH(RobotCheck::Switch, which);
    QFETCH(QStringList, replies);
    QFETCH(RobotCheck::Ending, ending);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    // An empty optional is a poll whose reply did not have the switch, so that it is not taken for
    // one that reads 0.
    QList<std::optional<bool>> samples;
    for (const QString& reply : replies)
        samples << RobotCheck::switchState(which, TRobotNeato::parseBooleanList(reply));
    compareLine(RobotCheck::switchStep(which, samples, ending), verdict, value, range);
}

void TestRobotCheckRules::wheel_data()
{
    // The counter keeps its count between travels, so a reading from before the step is needed to
    // find out how far the wheel went.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("during");
    addColumns();
    const QString d7 = fixtureReply(QStringLiteral("GetMotors.d7-openneato-issue26-driving.txt"));
    // The distance is the last position less the one before the step, 220 - 120 = 100 mm. Judging
    // the position itself would give 220.
    QTest::newRow("turns and counts")
        << wheelReply(0, 0, 120) << QStringList{wheelReply(24, 11, 170), wheelReply(25, 12, 220)}
        << Verdict::Pass << "25 rpm, load 12 %, moved 100 mm"
        << "at least 10 mm";
    // Speed is plentiful and the load is under 60 %, yet the counter moved 2 mm of the 10 needed,
    // and that alone fails the wheel.
    QTest::newRow("D7 capture, counter barely moved")
        << wheelReply(0, 0, 0) << QStringList{d7} << Verdict::Fail << "900 rpm, load 40 %, moved 2 mm"
        << "";
    // The motor reports speed while the position stays at 120, so the fault lies in the count and
    // shows as 0 mm.
    QTest::newRow("counter does not move")
        << wheelReply(0, 0, 120) << QStringList{wheelReply(24, 11, 120), wheelReply(25, 12, 120)}
        << Verdict::Fail << "moved 0 mm"
        << "";
    // 85 and 90 % are over the limit of 60. The wheel also moves just 5 mm, so the hint, not only
    // the verdict, has to tell the cause.
    QTest::newRow("held: load stop") << wheelReply(0, 0, 0)
                                     << QStringList{wheelReply(3, 85, 4), wheelReply(2, 90, 5)}
                                     << Verdict::Fail << "load 90 %"
                                     << "load under 60 %";
    // Neither a reading before nor one during: the step must not take the first or last of an
    // empty list.
    QTest::newRow("nothing came") << QString() << QStringList{} << Verdict::Fail << "no reply"
                                  << "";
}

void TestRobotCheckRules::wheel()
{
    QFETCH(QString, before);
    QFETCH(QStringList, during);
    QFETCH(Verdict, verdict);
    QFETCH(QString, value);
    QFETCH(QString, range);
    QList<TMotorReadings> readings;
    for (const QString& r : during)
        readings << MotorsReply::parse(r);
    // Only the left wheel is judged here, as wheelReply() writes only that wheel's rows.
    compareLine(RobotCheck::wheel(TMotor::LeftWheel, MotorsReply::parse(before), readings), verdict, value,
                range);
}

void TestRobotCheckRules::summary_data()
{
    QTest::addColumn<QList<Verdict>>("verdicts");
    QTest::addColumn<QString>("summary");
    // Nine passes, then a warning as part 10 and a failure as part 11. Once something failed, only
    // the failed parts are named, so part 10 does not appear.
    QList<Verdict> example(9, Verdict::Pass);
    example << Verdict::Warn << Verdict::Fail;
    QTest::newRow("the example") << example << "9 passed, 1 warning, 1 failed: part 11";
    // With no failure the parts that warn are named instead. The word takes its plural at two, and
    // counts of zero are left out.
    QTest::newRow("warnings name the parts")
        << QList<Verdict>{Verdict::Pass, Verdict::Warn, Verdict::Warn, Verdict::Skipped}
        << "1 passed, 2 warnings, 1 skipped: part 2, part 3";
    // Nothing to look at, so there is no colon and no part named after the count.
    QTest::newRow("all passed") << QList<Verdict>(3, Verdict::Pass) << "3 passed";
}

void TestRobotCheckRules::summary()
{
    QFETCH(QList<Verdict>, verdicts);
    QFETCH(QString, summary);
    // Only part and verdict are filled in, since the summary is built from these two; the other
    // texts stay empty.
    QList<RobotCheck::Line> lines;
    for (qsizetype i = 0; i < verdicts.size(); ++i)
        lines << RobotCheck::Line{QStringLiteral("part %1").arg(i + 1), verdicts[i], {}, {}, {}};
    QCOMPARE(RobotCheck::summary(lines), summary);
    // Copy gives a title and one line per part.
    QCOMPARE(RobotCheck::tableText(lines).count(QLatin1Char('\n')), lines.size() + 1);
}

// The rules work on text and numbers and open no window, so a main without a GUI is enough and the
// test runs where there is no display.
QTEST_GUILESS_MAIN(TestRobotCheckRules)
#include "tst_robotcheckrules.moc"
