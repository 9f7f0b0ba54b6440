// The scanner page's instrument rules without widgets: the laser's health from a reply, the scan
// rate, the picture's zoom and pan, the reading under the mouse and the rings' labels.
#include "TestSupport.h"
#include "rules/uScanMeasure.h"

#include <QtTest>

using namespace ScanMeasure;
using ScanRules::Row;

// Checks the ScanMeasure functions and its View and ScanRate types on literal replies, two
// captured scans and hand-computed pixel positions. Replies pass through rowsOf, which turns them
// into the rows that the health, nearest reading and readout checks take. The view checks start
// from a picture size, zoom or pan, and then compare pixels and millimetres; at the default scale
// of 20 mm per pixel they must agree with ScanRules. Tests with a _data partner run once per table
// row, and each builds its own objects, so their order does not matter. The metatype declarations
// let optionals and lists of times serve as table columns.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// Keeps the lines readLine accepts, in reply order and with repeated angles left in. That order
// matters: nearestReading returns an index into this list, and healthOf has to settle repeated
// angles itself.
QList<Row> rowsOf(const QString& reply)
{
    QList<Row> rows;
    for (const QString& line : reply.split(QStringLiteral("\r\n"))) {
        if (std::optional<Row> row = ScanRules::readLine(line))
            rows.append(*row);
    }
    return rows;
}

// Joins the codes in the order healthOf lists them, so comparing the text checks the order as well
// as the counts, as in "00:1 8021:1 8035:1".
QString errorsText(const Health& h)
{
    QStringList out;
    for (const auto& [code, count] : h.errors)
        out << QStringLiteral("%1:%2").arg(code).arg(count);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestScanMeasure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rotationSpeed_data();
    void rotationSpeed();
    void speedBand_data();
    void speedBand();
    void health_data();
    void health();
    void healthLine_data();
    void healthLine();
    void scanRate_data();
    void scanRate();
    void defaultViewIsThePagesPicture();
    void zoomKeepsThePointUnderThePointer_data();
    void zoomKeepsThePointUnderThePointer();
    void zoomRangeAndHome();
    void panning();
    void nearestReading_data();
    void nearestReading();
    void stripColumnUnderTheMouse();
    void readouts();
    void labelsClearOfRingsAndAxes();
};

void TestScanMeasure::rotationSpeed_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<std::optional<double>>("speed");
    QTest::newRow("a real scan's last line")
        << fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                        QStringLiteral("GetLDSScan"))
        << std::optional<double>(5.07);
    // A measured zero must stay distinct from the empty result of the next row, since the health
    // line words the two differently.
    QTest::newRow("a scanner that does not turn")
        << fixtureReply(QStringLiteral("GetLDSScan.xv28-brannonvann-not-spinning.txt"),
                        QStringLiteral("GetLDSScan"))
        << std::optional<double>(0.0);
    QTest::newRow("no speed line: unknown, not 0") << "GetLDSScan\r\n0,3686,17,0\r\n1,3686,22,0\r\n"
                                                   << std::optional<double>();
    QTest::newRow("empty reply") << "" << std::optional<double>();
    QTest::newRow("not a number") << "ROTATION_SPEED,fast\r\n" << std::optional<double>();
    QTest::newRow("empty value") << "ROTATION_SPEED,\r\n" << std::optional<double>();
    // The whole rest of the line has to be a number; stopping at the second comma would report 5
    // turns per second.
    QTest::newRow("comma decimal is not read") << "ROTATION_SPEED,5,07\r\n" << std::optional<double>();
    QTest::newRow("any case, blanks around") << "rotation_speed, 4.20 \r\n" << std::optional<double>(4.2);
    QTest::newRow("without a line end") << "0,0,0,0\r\nROTATION_SPEED,5.5" << std::optional<double>(5.5);
}

void TestScanMeasure::rotationSpeed()
{
    QFETCH(QString, reply);
    QFETCH(std::optional<double>, speed);
    const std::optional<double> got = rotationSpeedOf(reply);
    // Comparing presence first makes the dereference below valid: QCOMPARE leaves the method on a
    // mismatch, so past this line both hold a value or neither does.
    QCOMPARE(got.has_value(), speed.has_value());
    if (speed)
        QCOMPARE(*got, *speed);
}

void TestScanMeasure::speedBand_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("rpm");
    QTest::newRow("nominal") << 5.07 << true << 304;
    // Both ends of the band belong to it: 4.5 and 5.5 pass, while 4.49 and 5.51 do not.
    QTest::newRow("low end") << 4.5 << true << 270;
    QTest::newRow("just below") << 4.49 << false << 269;
    QTest::newRow("high end") << 5.5 << true << 330;
    // 5.51 * 60 = 330.6 has to give 331 and 4.49 * 60 = 269.4 has to give 269, so the rpm is
    // rounded to the nearest whole number, not cut off.
    QTest::newRow("just above") << 5.51 << false << 331;
    QTest::newRow("stopped") << 0.0 << false << 0;
}

void TestScanMeasure::speedBand()
{
    QFETCH(double, speed);
    QFETCH(bool, inRange);
    QFETCH(int, rpm);
    QCOMPARE(speedInRange(speed), inRange);
    QCOMPARE(rpmOf(speed), rpm);
}

void TestScanMeasure::health_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("angles");
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("weak");
    QTest::addColumn<QString>("errors");
    // Counted from the capture with awk: 109 plain distances, 15 flagged, 236 with an error code.
    QTest::newRow("a real scan, mostly errors")
        << fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                        QStringLiteral("GetLDSScan"))
        << 360 << 109 << 15 << "8002:3 8003:4 8021:4 8035:225";
    // All 360 angles are present, yet they are neither valid, weak nor errors, so the three counts
    // need not add up to the number of angles.
    QTest::newRow("a scanner that does not turn")
        << fixtureReply(QStringLiteral("GetLDSScan.xv28-brannonvann-not-spinning.txt"),
                        QStringLiteral("GetLDSScan"))
        << 360 << 0 << 0 << "";
    // The garbled line leaves 7 angles. One is valid, one weak (16884 = 16384 + 500) and three
    // carry errors; angles 2 and 3 count only as angles. Codes are compared as text, which is why
    // "00" is listed while "0" is not.
    QTest::newRow("each kind once") << "GetLDSScan\r\n"
                                       "AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"
                                       "0,500,80,0\r\n"     // valid
                                       "1,16884,3,0\r\n"    // weak
                                       "2,0,0,0\r\n"        // nothing measured
                                       "3,33268,3,0\r\n"    // 0x8000 and more: nothing usable
                                       "4,500,80,8035\r\n"  // an error with a distance
                                       "5,16884,3,8021\r\n" // an error wins over the flag
                                       "6,700,50,00\r\n"    // "00" is an error, as sent
                                       "7,2x0,5,0\r\n"      // garbled: no reading at all
                                       "ROTATION_SPEED,5.02\r\n"
                                    << 7 << 1 << 1 << "00:1 8021:1 8035:1";
    // Angle 9 first has an error and then a plain 600 mm, so it ends up valid. Counting lines
    // instead of angles would give 3 angles and 8035 twice.
    QTest::newRow("an angle twice: its last line counts") << "9,500,80,8035\r\n9,600,80,0\r\n8,1,1,8035\r\n"
                                                          << 2 << 1 << 0 << "8035:1";
}

void TestScanMeasure::health()
{
    QFETCH(QString, reply);
    QFETCH(int, angles);
    QFETCH(int, valid);
    QFETCH(int, weak);
    QFETCH(QString, errors);
    const Health h = healthOf(reply, rowsOf(reply));
    QCOMPARE(h.angles, angles);
    QCOMPARE(h.valid, valid);
    QCOMPARE(h.weak, weak);
    QCOMPARE(errorsText(h), errors);
    // Compares the optionals themselves, so a reply without a speed line must leave the field
    // empty here too.
    QCOMPARE(h.turnsPerSecond, rotationSpeedOf(reply));
}

void TestScanMeasure::healthLine_data()
{
    QTest::addColumn<std::optional<double>>("speed");
    QTest::addColumn<std::optional<double>>("rate");
    QTest::addColumn<QString>("line");
    QTest::newRow("nominal, rate known")
        << std::optional<double>(5.07) << std::optional<double>(2.0)
        << "Rotation 5.07 turns/s (304 rpm); valid 109 of 360, weak 15; errors "
           "8002: 3, 8035: 225; 2.0 scans/s";
    QTest::newRow("too slow")
        << std::optional<double>(4.2) << std::optional<double>()
        << "Rotation 4.20 turns/s (252 rpm): out of range 4.5 to 5.5; valid 109 of 360, "
           "weak 15; errors 8002: 3, 8035: 225";
    // The rate is shown with one decimal, so 1.96 reads 2.0. With no speed there is no range
    // remark either.
    QTest::newRow("no speed line")
        << std::optional<double>() << std::optional<double>(1.96)
        << "Rotation speed unknown; valid 109 of 360, weak 15; errors 8002: 3, 8035: 225; "
           "2.0 scans/s";
}

void TestScanMeasure::healthLine()
{
    QFETCH(std::optional<double>, speed);
    QFETCH(std::optional<double>, rate);
    QFETCH(QString, line);
    // Filled by hand so that only the wording is under test, apart from any parsing.
    Health h;
    h.turnsPerSecond = speed;
    h.angles = 360;
    h.valid = 109;
    h.weak = 15;
    h.errors = {{QStringLiteral("8002"), 3}, {QStringLiteral("8035"), 225}};
    QCOMPARE(healthText(h, rate), line);
    // Runs for each speed and rate in the table, so the wording without errors must not depend on
    // either.
    h.errors.clear();
    QVERIFY(healthText(h, rate).contains(QStringLiteral("; no errors")));
}

void TestScanMeasure::scanRate_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<std::optional<double>>("perSecond");
    QTest::newRow("none") << QList<qint64>{} << std::optional<double>();
    // A rate needs an interval, so a single scan gives none.
    QTest::newRow("one scan") << QList<qint64>{1000} << std::optional<double>();
    // Intervals are counted, not scans: five scans make 4 intervals in 2000 ms, which is 2.0 per
    // second. Dividing the scans by the time would give 2.5.
    QTest::newRow("every 500 ms") << QList<qint64>{0, 500, 1000, 1500, 2000} << std::optional<double>(2.0);
    QTest::newRow("a slow link, every 900 ms")
        << QList<qint64>{0, 900, 1800} << std::optional<double>(1000.0 / 900);
    // Scans older than five seconds before the last fall out of the window.
    QTest::newRow("a gap, then every 250 ms")
        << QList<qint64>{0, 500, 20000, 20250, 20500} << std::optional<double>(4.0);
    // Two scans but no time between them: the result must be empty, not a division by zero.
    QTest::newRow("two at once") << QList<qint64>{700, 700} << std::optional<double>();
}

void TestScanMeasure::scanRate()
{
    QFETCH(QList<qint64>, times);
    QFETCH(std::optional<double>, perSecond);
    ScanRate rate;
    for (qint64 t : times)
        rate.add(t);
    const std::optional<double> got = rate.perSecond();
    QCOMPARE(got.has_value(), perSecond.has_value());
    if (perSecond)
        QCOMPARE(*got, *perSecond);
}

void TestScanMeasure::defaultViewIsThePagesPicture()
{
    // Odd sizes check that the centre is halved in whole pixels, 601 giving 300, and 37 x 3 that a
    // tiny picture still follows the same rule.
    for (const QSize size : {QSize(600, 504), QSize(601, 505), QSize(1600, 1200), QSize(37, 3)}) {
        const View view(size);
        QVERIFY(view.isDefault());
        const int cx = size.width() / 2, cy = size.height() / 2;
        QCOMPARE(view.origin(), QPointF(cx, cy));
        for (int angle = 0; angle < 360; ++angle) {
            for (int d : {1, 10, 221, 374, 1000, 3075, 5999, 16383, 32768, 65535}) {
                // Both sides are optionals, so the view must also agree on which distances have no
                // dot, not just on where the dots lie.
                QCOMPARE(view.dotOf(angle, d), ScanRules::dotOf(cx, cy, angle, d));
            }
            for (int length : {0, 11, 300, 1638, 1 << 20})
                QCOMPARE(view.wedgePoint(length, angle), ScanRules::wedgePoint(cx, cy, length, angle));
        }
        QVERIFY(!view.dotOf(45, 0));
        QVERIFY(!view.dotOf(45, -5));
        // 1000 mm / 20 mm per pixel = 50 px for each metre.
        QCOMPARE(view.ringRadius(1), 50.0);
        QCOMPARE(view.ringRadius(6), 300.0);
    }
}

void TestScanMeasure::zoomKeepsThePointUnderThePointer_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("factor");
    QTest::newRow("in at the robot") << QPointF(300, 252) << 1.25;
    QTest::newRow("in at a corner") << QPointF(3, 500) << 1.25;
    QTest::newRow("in fourfold off centre") << QPointF(451.5, 97.25) << 4.0;
    QTest::newRow("out off centre") << QPointF(120, 400) << 0.8;
}

void TestScanMeasure::zoomKeepsThePointUnderThePointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(double, factor);
    View view(QSize(600, 504));
    view.zoomAbout(QPointF(200, 200), 2.0); // somewhere other than the default first
    const QPointF mm = view.toMm(pointer);
    const double before = view.mmPerPixel();
    QVERIFY(view.zoomAbout(pointer, factor));
    // The start is 20 / 2 = 10 mm per pixel, and the factors lead to 8, 2.5 and 12.5. All lie
    // between the limits of 2 and 12000 / 504 = 23.8, so clamping never disturbs this comparison;
    // a new row has to stay in that range too.
    QCOMPARE(view.mmPerPixel(), before / factor);
    const QPointF after = view.toPixel(mm);
    QVERIFY2(std::abs(after.x() - pointer.x()) < 1e-9 && std::abs(after.y() - pointer.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(after.x()).arg(after.y())));
    // And back: the same point, the same scale.
    QVERIFY(view.zoomAbout(pointer, 1.0 / factor));
    // Multiplying by a factor and then by its rounded inverse need not restore the last bit, hence
    // a tolerance.
    QVERIFY(std::abs(view.mmPerPixel() - before) < 1e-9);
    QVERIFY((view.toPixel(mm) - pointer).manhattanLength() < 1e-9);
}

void TestScanMeasure::zoomRangeAndHome()
{
    View view(QSize(600, 504));
    // Out: the whole 6 m circle fits the picture's 504 px height, and no farther.
    QCOMPARE(view.maxMmPerPixel(), 12000.0 / 504);
    for (int i = 0; i < 20; ++i)
        view.zoomAbout(QPointF(100, 100), 0.8);
    // The first step already asks for 20 / 0.8 = 25 and is held at 23.81; the other steps must not
    // move it.
    QCOMPARE(view.mmPerPixel(), 12000.0 / 504);
    // False reports that the scale could not change, whereas a zoom that takes effect returns
    // true.
    QVERIFY(!view.zoomAbout(QPointF(100, 100), 0.8));
    // In: down to 2 mm per pixel.
    for (int i = 0; i < 40; ++i)
        view.zoomAbout(QPointF(100, 100), 1.25);
    // From 23.81, eleven steps of 1.25 reach about 2.05 and the twelfth would pass 2, so the
    // remaining steps press against the limit.
    QCOMPARE(view.mmPerPixel(), 2.0);
    QVERIFY(!view.isDefault());
    view.reset();
    QVERIFY(view.isDefault());
    // Reset has to bring back the origin as well as the scale, because zooming about (100, 100)
    // moved the robot off the centre.
    QCOMPARE(view.origin(), QPointF(300, 252));
    // Steps in and out about the robot come back to the default view exactly.
    for (int i = 0; i < 3; ++i)
        view.zoomAbout(QPointF(300, 252), 1.25);
    for (int i = 0; i < 3; ++i)
        view.zoomAbout(QPointF(300, 252), 0.8);
    // The scale goes 20, 16, 12.8, 10.24 and back. 0.8 has no exact binary form, so isDefault must
    // hold in spite of rounding.
    QVERIFY(view.isDefault());
    // A picture bigger than 6 m at 20 mm per pixel: the default scale stays reachable.
    const View big(QSize(1600, 1200));
    // Fitting 12000 mm into 1200 px would need only 10 mm per pixel; taking that as the limit
    // would shut out the default scale of 20.
    QCOMPARE(big.maxMmPerPixel(), 20.0);
    // A picture of no size has nothing to fit.
    QCOMPARE(View(QSize(0, 0)).maxMmPerPixel(), 20.0);
}

void TestScanMeasure::panning()
{
    View view(QSize(600, 504));
    view.panBy(QPointF(40, -10));
    QVERIFY(!view.isDefault());
    // Pixel y grows downwards, so -10 moves the robot up from 252 to 242.
    QCOMPARE(view.origin(), QPointF(340, 242));
    QCOMPARE(view.toPixel(QPointF(1000, 0)), QPointF(390, 242));
    // Millimetre y grows upwards: 192 is 50 px above the origin at 242, which is +1000 mm.
    QCOMPARE(view.toMm(QPointF(340, 192)), QPointF(0, 1000));
    // A resize keeps the robot where it was against the centre.
    view.setSize(QSize(800, 604));
    // The offset from the centre is what is kept: (400, 302) plus (40, -10).
    QCOMPARE(view.origin(), QPointF(440, 292));
    // The 6 m circle never leaves the picture altogether.
    view.panBy(QPointF(1e6, -1e6));
    // The pan stops when the circle just touches the edge. Its 300 px radius puts its left end at
    // 1100 - 300 = 800, the picture's right side, and its lowest point at -300 + 300 = 0, the top.
    QCOMPARE(view.origin(), QPointF(400 + 300 + 400, 302 - 300 - 302));
    view.panBy(QPointF(-1e6, 0));
    QCOMPARE(view.origin().x(), 400.0 - 300 - 400);
}

void TestScanMeasure::nearestReading_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("index"); // -1: none
    // Dots at the default view of a 600 x 504 picture (centre 300, 252): 45 degrees 221 mm at
    // (308, 244), 0 degrees 1000 mm at (350, 252), 180 degrees 1000 mm at (250, 252), and the
    // weak one at 200 degrees 500 mm at (277, 261).
    QTest::newRow("on a dot") << 1.0 << QPointF(308, 244) << 0;
    QTest::newRow("4 px off") << 1.0 << QPointF(312, 244) << 0;
    // The dot is at y 244 and the pointer at 250, so a distance of exactly 6 still counts.
    QTest::newRow("6 px off, the limit") << 1.0 << QPointF(308, 250) << 0;
    QTest::newRow("7 px off: none") << 1.0 << QPointF(315, 244) << -1;
    QTest::newRow("the nearer of two") << 1.0 << QPointF(347, 252) << 1;
    QTest::newRow("the weak one") << 1.0 << QPointF(276, 262) << 3;
    // The 90 degree row has distance 0 and would sit right here if it were drawn. The closest real
    // dot, (308, 244), is about 11 px away.
    QTest::newRow("the zero distance is no dot") << 1.0 << QPointF(300, 252) << -1;
    // Twice the zoom about the centre: 0 degrees 1000 mm at (400, 252).
    QTest::newRow("zoomed: where the dot moved") << 2.0 << QPointF(399, 253) << 1;
    // The dot has moved 50 px on to (400, 252), so a search using the unzoomed positions would
    // wrongly find it here.
    QTest::newRow("zoomed: not where it was") << 2.0 << QPointF(350, 252) << -1;
}

void TestScanMeasure::nearestReading()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, pointer);
    QFETCH(int, index);
    // The order of these lines fixes the expected indices: 45 degrees is 0, 0 degrees is 1, 180
    // degrees is 2 and 200 degrees is 3.
    const QList<Row> rows = rowsOf(QStringLiteral("45,221,1400,0\r\n0,1000,70,0\r\n180,1000,70,8035\r\n"
                                                  "200,16884,3,0\r\n90,0,0,0\r\n"));
    View view(QSize(600, 504));
    if (zoom != 1.0)
        view.zoomAbout(QPointF(300, 252), zoom);
    const std::optional<qsizetype> got = ScanMeasure::nearestReading(rows, view, pointer);
    QCOMPARE(got ? int(*got) : -1, index);
    // The one drawn last wins where two dots coincide.
    const QList<Row> twice = rowsOf(QStringLiteral("36,374,40,0\r\n37,16758,62,0\r\n"));
    // Both readings are 374 mm (16758 = 16384 + 374) and round to the pixel (315, 241). The
    // distance has to be taken to that rounded dot: measured to the exact positions, 36 degrees
    // would be nearer, about 0.13 px against 0.26, and index 0 would win.
    QCOMPARE(ScanMeasure::nearestReading(twice, View(QSize(600, 504)), QPointF(315, 241)).value_or(-1),
             qsizetype(1));
}

void TestScanMeasure::stripColumnUnderTheMouse()
{
    // At 200 px there are fewer pixels than angles, so several columns fall on one pixel and the
    // one painted last must be reported.
    for (int w : {598, 1008, 1300, 200, 360}) {
        for (int x = 0; x < w; ++x) {
            const std::optional<int> a = stripAngleAt(x, w);
            QVERIFY(a);
            // The column whose painting covers x last.
            const ScanRules::Span span = ScanRules::spanOf(*a, w);
            QVERIFY2(span.x1 <= x && x < span.x2,
                     qPrintable(QStringLiteral("w %1 x %2 a %3").arg(w).arg(x).arg(*a)));
            // If the next column started at or before x, it would paint over this one and be the
            // right answer instead.
            if (*a + 1 < 360)
                QVERIFY(ScanRules::spanOf(*a + 1, w).x1 > x);
        }
        QVERIFY(!stripAngleAt(-1, w));
        QVERIFY(!stripAngleAt(w, w));
        QCOMPARE(stripAngleAt(0, w).value_or(-1), 0);
        QCOMPARE(stripAngleAt(w - 1, w).value_or(-1), 359);
    }
    // With no width there is no column to name, and the result must be empty.
    QVERIFY(!stripAngleAt(0, 0));
    QCOMPARE(stripAngleAt(299, 598).value_or(-1), 180); // column 180 starts at round(180 * 598 / 360) = 299
}

void TestScanMeasure::readouts()
{
    const QList<Row> rows = rowsOf(QStringLiteral("45,221,1400,0\r\n31,16758,33,0\r\n10,500,80,8035\r\n"));
    QCOMPARE(readoutOf(rows[0]), QStringLiteral("45°: 221 mm, intensity 1400, error 0"));
    // The flag is taken off the distance, 16758 - 16384 = 374, and shown as the word at the end
    // instead.
    QCOMPARE(readoutOf(rows[1]), QStringLiteral("31°: 374 mm, intensity 33, error 0, weak"));
    QCOMPARE(readoutOf(rows[2]), QStringLiteral("10°: 500 mm, intensity 80, error 8035"));
    QCOMPARE(noReadingText(300), QStringLiteral("300°: no reading"));
}

void TestScanMeasure::labelsClearOfRingsAndAxes()
{
    View view(QSize(600, 504));
    // Labels stand 3 px right of the ring and 3 px above the axis at 252. For the 6 m ring that is
    // x 603, past the 600 px picture, and the point is still returned unclipped.
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(ringLabelPoint(view, k), QPoint(300 + 50 * k + 3, 249));
    view.zoomAbout(QPointF(300, 252), 2.0);
    // The ring doubles to 100 px but the gap stays 3 px, so the label's offset does not scale with
    // the zoom.
    QCOMPARE(ringLabelPoint(view, 1), QPoint(403, 249));
    view.reset();
    // Marks cross the 6 m ring; a mark on an axis has its label beside the axis line.
    const Mark m30 = angleMark(view, 30);
    // A mark reaches 6 px to either side of the 300 px ring, from 294 to 306.
    QVERIFY(std::abs(QLineF(view.origin(), m30.inner).length() - 294) < 1e-9);
    QVERIFY(std::abs(QLineF(view.origin(), m30.outer).length() - 306) < 1e-9);
    const Mark m0 = angleMark(view, 0);
    // The label lies 16 px inside the ring, 300 - 284, and is lifted 10 px off the horizontal
    // axis, from 252 to 242.
    QCOMPARE(m0.label, QPointF(300 + 284, 242));
    const Mark m90 = angleMark(view, 90);
    // Here the shift is 10 px to the left of the vertical axis. The cosine of 90 degrees is not
    // exactly zero in floating point, hence the tolerance.
    QVERIFY(std::abs(m90.label.x() - 290) < 1e-9);
}

QTEST_MAIN(TestScanMeasure)
#include "tst_scanmeasure.moc"
