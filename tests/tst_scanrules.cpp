// The scanner page's rules without widgets: reading scan lines, MapRange, dots, strip colours.
#include "TestSupport.h"
#include "rules/uScanRules.h"

#include <QtTest>

#include <climits>

using namespace ScanRules;

// spans_data() stores the expected tick as a std::optional<int>, and test columns carry their
// values through the meta-type system. The declaration has to stand outside the class and ahead of
// the first use of the type.
Q_DECLARE_METATYPE(std::optional<int>)

class TestScanRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the
    // slot of the same name, which then runs once per row. Renaming one of a pair without the
    // other cuts the test off from its rows.
    void mapRange_data();
    void mapRange();
    void roundingHalvesToEven_data();
    void roundingHalvesToEven();
    void lines_data();
    void lines();
    void realReplyKeepsEveryAngle();
    void realReplyWeakEchoesAreNear();
    void dots_data();
    void dots();
    void cells_data();
    void cells();
    void spans_data();
    void spans();
    void wedgeEdgesStayInRange();
    void csvHasTheRobotsLayout();
};

// Columns a and b are the input range, c and d the output range, v the value to map. The rows use
// the two mappings behind the strip colours: intensity 0 to 140 onto blue 0 to 255, and distance
// 150 to 6000 onto green 255 down to 0.
void TestScanRules::mapRange_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("truncated");
    const auto blue = [](const char* name, double n, int level) {
        QTest::newRow(name) << 0.0 << 140.0 << 0.0 << 255.0 << n << level;
    };
    // 70 is half of 140, so the result is 127.5, and the expected level is 127 because the
    // fraction is cut off.
    blue("intensity 70", 70, 127);
    blue("intensity 100", 100, 182);
    blue("intensity 140", 140, 255);
    // A value outside the input range is held at the nearer end, so 1400 gives 255 and not 2550,
    // which would be no valid colour level.
    blue("intensity 1400 held at top", 1400, 255);
    blue("intensity -5 held at bottom", -5, 0);
    const auto green = [](const char* name, double d, int level) {
        QTest::newRow(name) << 150.0 << 6000.0 << 255.0 << 0.0 << d << level;
    };
    // 1000 lies 850 into a range of 5850, so green is 255 - 255 * 850 / 5850 = 217.9, cut to 217.
    green("distance 1000", 1000, 217);
    green("distance 3075", 3075, 127);
    green("distance 5999", 5999, 0);
    green("distance 6000", 6000, 0);
    green("distance 221", 221, 251);
    green("distance 150", 150, 255);
    green("distance 20 held at brightest", 20, 255);
    green("distance 16884", 16884, 0);
    // Holding a value inside the range must also work when a is greater than b: 70 between 140 and
    // 0 is still the middle, 127.5.
    QTest::newRow("ranges given backwards") << 140.0 << 0.0 << 255.0 << 0.0 << 70.0 << 127;
}

void TestScanRules::mapRange()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(double, v);
    QFETCH(int, truncated);
    // The cut to a whole number happens here, not in MapRange, which returns the fraction.
    // Rounding instead would turn 127.5 into 128 and fail the half-way rows.
    QCOMPARE(int(std::trunc(MapRange(a, b, c, d, v))), truncated);
}

// An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2, while 2.51 is past the
// half and gives 3. The pixel positions in dots_data() and spans_data() depend on this.
void TestScanRules::roundingHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("2.51") << 2.51 << 3;
    // A double beyond the int range must end at INT_MAX or INT_MIN, since converting it directly
    // is undefined in C++.
    QTest::newRow("huge") << 1e12 << INT_MAX;
    QTest::newRow("huge negative") << -1e12 << INT_MIN;
}

void TestScanRules::roundingHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

// Rows with kept false carry 0, 0 and false only to fill the columns; lines() returns before
// comparing them.
void TestScanRules::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("weak");
    QTest::newRow("data") << "45,221,1400,0" << true << 45 << 221 << false;
    QTest::newRow("angle 0") << "0,3686,17,0" << true << 0 << 3686 << false;
    QTest::newRow("angle 359") << "359,3691,18,0" << true << 359 << 3691 << false;
    // The error code is not parsed as a number, so neither 8035 nor 00 keeps a line from being
    // read. cells_data() shows what it changes later.
    QTest::newRow("error code kept as text") << "10,500,80,8035" << true << 10 << 500 << false;
    QTest::newRow("error code 00 kept") << "12,500,80,00" << true << 12 << 500 << false;
    QTest::newRow("zero distance kept") << "90,0,0,0" << true << 90 << 0 << false;
    // 0x4000 to 0x7FFF: the low 14 bits are millimetres, the flag marks a weak echo.
    QTest::newRow("weak: 0x4000 + 374, from a real scan") << "31,16758,33,0" << true << 31 << 374 << true;
    QTest::newRow("weak: 0x4000 + 500") << "7,16884,3,0" << true << 7 << 500 << true;
    QTest::newRow("weak: 0x4000 alone is 0 mm") << "7,16384,3,0" << true << 7 << 0 << true;
    QTest::newRow("weak: 0x7FFF") << "7,32767,3,0" << true << 7 << 16383 << true;
    // 16383 is one below the flag value, so it gives the same distance as 32767 in the row above,
    // but as a plain reading.
    QTest::newRow("0x3FFF is no flag") << "7,16383,3,0" << true << 7 << 16383 << false;
    QTest::newRow("0x8000 and above as is") << "7,32768,3,0" << true << 7 << 32768 << false;
    // 49652 also has the 0x4000 bit set, yet it stays whole. The flag is therefore a matter of
    // range, 0x4000 to 0x7FFF, and testing that single bit would wrongly turn this into 500 mm.
    QTest::newRow("0xC000 + 500 as is") << "7,49652,3,0" << true << 7 << 49652 << false;
    // Only angles 0 to 359 are accepted, which lets callers use the angle as an array index
    // without a check of their own.
    QTest::newRow("angle 360") << "360,500,80,0" << false << 0 << 0 << false;
    QTest::newRow("angle -5") << "-5,500,80,0" << false << 0 << 0 << false;
    QTest::newRow("angle -1") << "-1,500,80,0" << false << 0 << 0 << false;
    QTest::newRow("3 fields") << "45,221,1400" << false << 0 << 0 << false;
    QTest::newRow("5 fields") << "45,221,1400,0,0" << false << 0 << 0 << false;
    // The title has four fields just like a data line, so the field count alone does not drop it;
    // its first field is no number.
    QTest::newRow("title") << "AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX" << false << 0 << 0 << false;
    QTest::newRow("rotation speed") << "ROTATION_SPEED,5.07" << false << 0 << 0 << false;
    QTest::newRow("echo") << "GetLDSScan" << false << 0 << 0 << false;
    QTest::newRow("empty") << "" << false << 0 << 0 << false;
    QTest::newRow("letters in the distance") << "45,2x1,1400,0" << false << 0 << 0 << false;
    QTest::newRow("empty distance") << "45,,1400,0" << false << 0 << 0 << false;
    QTest::newRow("fractional distance") << "45,22.5,1400,0" << false << 0 << 0 << false;
    // A number too large for int drops the line instead of wrapping round to some other distance.
    QTest::newRow("distance beyond int") << "45,99999999999,1400,0" << false << 0 << 0 << false;
    QTest::newRow("letters in the angle") << "4a,221,1400,0" << false << 0 << 0 << false;
}

void TestScanRules::lines()
{
    QFETCH(QString, line);
    QFETCH(bool, kept);
    QFETCH(int, angle);
    QFETCH(int, distance);
    QFETCH(bool, weak);
    const std::optional<Row> row = readLine(line);
    QCOMPARE(row.has_value(), kept);
    // A dropped line has no Row, so the comparisons below would read an empty optional.
    if (!kept)
        return;
    QCOMPARE(row->angle, angle);
    QCOMPARE(row->distance, distance);
    QCOMPARE(row->weak, weak);
    // The fields stay as the robot wrote them, flag and all.
    QCOMPARE(row->fields, line.split(QLatin1Char(',')));
}

void TestScanRules::realReplyKeepsEveryAngle()
{
    QFile f(QStringLiteral(QUORVEL_FIXTURES
                           "/robot-replies/GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"));
    // QVERIFY leaves the test function on failure, so nothing below runs on a file that did not
    // open.
    QVERIFY(f.open(QIODevice::ReadOnly));
    f.readLine(); // the provenance line
    const QString reply = QString::fromLatin1(f.readAll());
    QList<int> angles;
    int errors = 0;
    for (const QString& line : Explode(QStringLiteral("\r\n"), reply, false)) {
        if (const auto row = readLine(line)) {
            angles << row->angle;
            // The comparison adds 1 for each row whose error text is anything but "0". Such rows
            // must still be kept for the count of 360 to hold.
            errors += row->fields[3] != QLatin1String("0");
        }
    }
    // Checked before the loop, because a failed QCOMPARE returns and so keeps angles[a] from
    // running past the end of a shorter list.
    QCOMPARE(angles.size(), 360);
    for (int a = 0; a < 360; ++a)
        QCOMPARE(angles[a], a);
    // Without at least one error row in the fixture, the test would say nothing about keeping
    // them.
    QVERIFY(errors > 0);
}

void TestScanRules::realReplyWeakEchoesAreNear()
{
    // In this real scan the flagged rows sit among plain ones: 31 and 37 degrees read 16758
    // (0x4000 + 374 mm) on both sides of 370 to 373 mm; every flagged row is a weak echo at a
    // distance the scanner can see, and none lies beyond 0x7FFF.
    const QString reply = fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                                       QStringLiteral("GetLDSScan"));
    // Slots are indexed by angle and start empty, so an angle missing from the reply stays without
    // a Row.
    std::array<std::optional<Row>, kAngles> rows;
    int weak = 0;
    for (const QString& line : Explode(QStringLiteral("\r\n"), reply, false)) {
        if (const auto row = readLine(line)) {
            rows[size_t(row->angle)] = row;
            if (row->weak) {
                ++weak;
                QVERIFY2(row->distance > 0 && row->distance < 6000, qPrintable(line));
                // The distance has lost the flag, but the field text still has it: 374 mm here
                // goes with the text 16758.
                QVERIFY(row->fields[1].toInt() >= kWeakFlag && row->fields[1].toInt() < kWeakEnd);
            }
        }
    }
    QCOMPARE(weak, 15);
    for (int a : {31, 37}) {
        QVERIFY(rows[size_t(a)]->weak);
        QCOMPARE(rows[size_t(a)]->distance, 374);
        QCOMPARE(rows[size_t(a)]->fields[1], QStringLiteral("16758"));
    }
    for (int a = 32; a <= 36; ++a) {
        QVERIFY(!rows[size_t(a)]->weak);
        // The plain neighbours must lie within 4 mm of 374, which shows that removing the flag
        // gives a distance fitting the same surface.
        QVERIFY(std::abs(rows[size_t(a)]->distance - 374) <= 4);
    }
    // Its strip column is that of a near echo: bright green, not the dark of a far one.
    QCOMPARE(cellsOf(rows[31]).last(), (Cell{18, std::nullopt, QColor(0, 245, 0)}));
}

// The scale is 20 mm to a pixel, so 1000 mm is 50 px. Screen y grows downwards, which is why 90
// degrees, pointing up, lowers y from 252 to 202.
void TestScanRules::dots_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QPoint>("dot");
    QTest::addColumn<bool>("drawn");
    // Centre (300, 252), the picture at its design size.
    QTest::newRow("45 degrees, 221 mm: 11 px up and right") << 45 << 221 << QPoint(308, 244) << true;
    QTest::newRow("0 degrees points right") << 0 << 1000 << QPoint(350, 252) << true;
    QTest::newRow("90 degrees points up") << 90 << 1000 << QPoint(300, 202) << true;
    QTest::newRow("180 degrees points left") << 180 << 1000 << QPoint(250, 252) << true;
    QTest::newRow("270 degrees points down") << 270 << 1000 << QPoint(300, 302) << true;
    // 10 mm is 0.5 px, which goes to the even 300; 30 mm is 1.5 px and goes to 302.
    QTest::newRow("half pixel rounds to even") << 0 << 10 << QPoint(300, 252) << true;
    QTest::newRow("one and a half pixels round to even") << 0 << 30 << QPoint(302, 252) << true;
    // dotOf() takes the distance as given and knows no weak flag: 16884 / 20 = 844.2 px. Removing
    // the flag is the job of readLine().
    QTest::newRow("16884 mm lands far out") << 0 << 16884 << QPoint(300 + 844, 252) << true;
    QTest::newRow("zero distance: no dot") << 90 << 0 << QPoint() << false;
    QTest::newRow("negative distance: no dot") << 90 << -40 << QPoint() << false;
}

void TestScanRules::dots()
{
    QFETCH(int, angle);
    QFETCH(int, distance);
    QFETCH(QPoint, dot);
    QFETCH(bool, drawn);
    const auto got = dotOf(300, 252, angle, distance);
    QCOMPARE(got.has_value(), drawn);
    if (drawn)
        QCOMPARE(*got, dot);
}

// A cell holds a length in pixels and two optional colours, the first for intensity (blue), the
// second for distance (green). The length is the distance divided by 20 and cut, so 221 mm gives
// 11 and 150 mm gives 7.
void TestScanRules::cells_data()
{
    QTest::addColumn<QString>("line"); // the line the reading was read from; empty: none yet
    QTest::addColumn<QList<Cell>>("cells");
    const QColor maroon(128, 0, 0), red(255, 0, 0);
    QTest::newRow("never filled") << QString() << QList<Cell>{{300, maroon, maroon}};
    QTest::newRow("45: full blue, green 251")
        << QStringLiteral("45,221,1400,0")
        << QList<Cell>{{11, QColor(0, 0, 255), std::nullopt}, {11, std::nullopt, QColor(0, 251, 0)}};
    // Intensity 0 gives no blue cell and distance 0 no green one, so the list is empty. That
    // differs from an angle never read, which gets a full-length maroon cell.
    QTest::newRow("90: nothing measured, nothing painted") << QStringLiteral("90,0,0,0") << QList<Cell>{};
    QTest::newRow("10: error code") << QStringLiteral("10,500,80,8035") << QList<Cell>{{300, red, red}};
    // The code is compared as text, so "00" counts as an error although its number is zero.
    QTest::newRow("error code 00 is an error")
        << QStringLiteral("11,500,80,00") << QList<Cell>{{300, red, red}};
    QTest::newRow("far: black lower half")
        << QStringLiteral("20,6000,70,0")
        << QList<Cell>{{300, QColor(0, 0, 127), std::nullopt}, {300, std::nullopt, QColor(0, 0, 0)}};
    QTest::newRow("near: brightest green")
        << QStringLiteral("21,150,0,0") << QList<Cell>{{7, std::nullopt, QColor(0, 255, 0)}};
    QTest::newRow("0x8000 and above: long black wedge")
        << QStringLiteral("22,33268,5,0")
        << QList<Cell>{{1663, QColor(0, 0, 9), std::nullopt}, {1663, std::nullopt, QColor(0, 0, 0)}};
    QTest::newRow("weak flag: by its 500 mm")
        << QStringLiteral("24,16884,5,0")
        << QList<Cell>{{25, QColor(0, 0, 9), std::nullopt}, {25, std::nullopt, QColor(0, 239, 0)}};
    // The distance is 0 once the flag is removed, so there is no green cell, but the intensity
    // still gives a blue one of length 0.
    QTest::newRow("weak flag on 0 mm: intensity only")
        << QStringLiteral("25,16384,5,0") << QList<Cell>{{0, QColor(0, 0, 9), std::nullopt}};
    // The error code is looked at first; the usable 500 mm and the intensity of 5 have no effect.
    QTest::newRow("weak flag with an error code: red")
        << QStringLiteral("26,16884,5,8035") << QList<Cell>{{300, red, red}};
    // A distance in letters is no reading at all (see lines()); an intensity in letters reads 0.
    QTest::newRow("intensity in letters read as 0") << QStringLiteral("23,0,x,0") << QList<Cell>{};
    QTest::newRow("intensity in letters, a distance: green only")
        << QStringLiteral("23,150,x,0") << QList<Cell>{{7, std::nullopt, QColor(0, 255, 0)}};
}

void TestScanRules::cells()
{
    QFETCH(QString, line);
    QFETCH(QList<Cell>, cells);
    const std::optional<Row> reading = readLine(line);
    // Guards the table itself: a mistyped line would be read as nothing and then be compared as an
    // angle never filled.
    QCOMPARE(reading.has_value(), !line.isEmpty());
    QCOMPARE(cellsOf(reading), cells);
}

// A column is width / 360 pixels wide. x1 is the rounded start of the column and x2 one past the
// rounded start of the next: at 598 px column 45 starts at 74.75, so 75, column 46 at 76.4, so 76,
// and x2 is 77.
void TestScanRules::spans_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<std::optional<int>>("tick");
    // 598 px: step 1.6611; 1080 px: step 3, with ticks.
    QTest::newRow("598, column 0") << 598 << 0 << 0 << 3 << std::optional<int>();
    QTest::newRow("598, column 45") << 598 << 45 << 75 << 77 << std::optional<int>();
    QTest::newRow("598, column 359") << 598 << 359 << 596 << 599 << std::optional<int>();
    QTest::newRow("1008 px: no ticks") << 1008 << 5 << 14 << 18 << std::optional<int>();
    // A tick, where there is one, stands at the column's x1, here 5 * 3 = 15. At 1008 px the step
    // is only 2.8 and there is none.
    QTest::newRow("1080 px: ticks") << 1080 << 5 << 15 << 19 << std::optional<int>(15);
    // 1260 px: step 3.5, so column 1 starts at round(3.5) = 4 and column 3 at round(10.5) = 10.
    QTest::newRow("1260, halves to even, column 1") << 1260 << 1 << 4 << 8 << std::optional<int>(4);
    QTest::newRow("1260, halves to even, column 3") << 1260 << 3 << 10 << 15 << std::optional<int>(10);
}

void TestScanRules::spans()
{
    QFETCH(int, width);
    QFETCH(int, angle);
    QFETCH(int, x1);
    QFETCH(int, x2);
    QFETCH(std::optional<int>, tick);
    const Span s = spanOf(angle, width);
    QCOMPARE(s.x1, x1);
    QCOMPARE(s.x2, x2);
    QCOMPARE(tickOf(angle, width), tick);
}

void TestScanRules::wedgeEdgesStayInRange()
{
    // wedgePoint() takes pixels where dotOf() takes millimetres: 11 px at 45 degrees is the same
    // point as 221 mm in dots_data().
    QCOMPARE(wedgePoint(300, 252, 11, 45), QPoint(308, 244));
    // A point above the picture keeps its negative y; only extreme lengths are limited.
    QCOMPARE(wedgePoint(300, 252, 300, 90), QPoint(300, -48));
    // A garbage distance points the right way without leaving the painter's coordinate range.
    const QPoint far = wedgePoint(300, 252, INT_MAX / 20, 0);
    QCOMPARE(far.y(), 252);
    QVERIFY(far.x() > 10000 && far.x() < (1 << 20));
    // dotOf() has no such limit. INT_MAX / 20 is about 107 million pixels, which still fits an
    // int.
    const auto dot = dotOf(300, 252, 0, INT_MAX);
    QVERIFY(dot && dot->x() > 100000000 && dot->y() == 252);
}

// Angles without a reading leave no line, rows with an error code are written too, and every line,
// the last included, ends in CR LF.
void TestScanRules::csvHasTheRobotsLayout()
{
    Readings scan;
    scan[0] = readLine(QStringLiteral("0,3686,17,0"));
    scan[359] = readLine(QStringLiteral("359,0,0,8035"));
    QCOMPARE(csvOf(scan), QStringLiteral("AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"
                                         "0,3686,17,0\r\n"
                                         "359,0,0,8035\r\n"));
}

// Points and colours are plain values, so the tests need no GUI application or display.
QTEST_GUILESS_MAIN(TestScanRules)
#include "tst_scanrules.moc"
