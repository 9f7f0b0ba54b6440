// The Scanner page as a measuring instrument, through the real window: the readout under the
// mouse on the picture and the strip (the simulator's room and a real robot's scan), zoom about
// the pointer, panning, Home and double click back to the default view whose pixels are the
// unzoomed picture's, every pixel with the state wedges at the default view and zoomed, the laser's health
// line, saving the picture as shown and whole, and the robot icon's front.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "rules/uScanMeasure.h"
#include "ui/scanner/uScanView.h"
#include "ui/scanner/uSpectreStrip.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kGreen(0, 128, 0), kBlack(0, 0, 0);

// Known readings (as in the page's own tests) and the rotation speed line.
const QString kReply = QStringLiteral("GetLDSScan\r\n"
                                      "AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"
                                      "45,221,1400,0\r\n"
                                      "90,0,0,0\r\n"
                                      "10,500,80,8035\r\n"
                                      "12,700,50,00\r\n"
                                      "29,1000,100,0\r\n"
                                      "31,1000,70,0\r\n"
                                      "200,16884,3,0\r\n"
                                      "ROTATION_SPEED,5.02\r\n");

TScanView* view()
{
    return frmMain->ui.imgScan;
}

QString readout()
{
    return frmMain->lbScanReadout->text();
}

void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void moveMouse(QWidget* w, QPointF pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    send(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

void wheel(QWidget* w, QPointF pos, int notches)
{
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPointF from, QPointF to)
{
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    moveMouse(w, (from + to) / 2, Qt::LeftButton);
    moveMouse(w, to, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// The readout the page shows for a reading: angle, millimetres, intensity and code as sent.
QString expectedReadout(const ScanRules::Row& row)
{
    return QStringLiteral("%1°: %2 mm, intensity %3, error %4%5")
        .arg(row.angle)
        .arg(row.distance)
        .arg(row.fields[2], row.fields[3], row.weak ? QStringLiteral(", weak") : QString());
}

// A reading of rows whose dot, by the page's rule at 20 mm per pixel, no other reading shares,
// so that pointing at its pixel can only mean it.
std::optional<ScanRules::Row> loneReading(const QList<ScanRules::Row>& rows, int cx, int cy, bool weak)
{
    for (const ScanRules::Row& row : rows) {
        const auto dot = ScanRules::dotOf(cx, cy, row.angle, row.distance);
        if (!dot || row.weak != weak || row.fields[3] != QLatin1String("0"))
            continue;
        bool alone = true;
        for (const ScanRules::Row& other : rows)
            alone = alone && (other.angle == row.angle ||
                              ScanRules::dotOf(cx, cy, other.angle, other.distance) != dot);
        if (alone)
            return row;
    }
    return std::nullopt;
}

// The picture of rows drawn the unzoomed page's way: white, six rings 50 px apart, the axes, the
// icon 10 px left of and 16 px above the centre, the red centre dot, a dot per echo.
QImage drawnTheDefaultWay(QSize size, const QList<ScanRules::Row>& rows)
{
    QImage pic(size, QImage::Format_RGB32);
    const int W = size.width(), H = size.height(), cx = W / 2, cy = H / 2;
    QPainter p(&pic);
    p.fillRect(0, 0, W, H, Qt::white);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    for (int k = 1; k <= 6; ++k)
        p.drawEllipse(QRect(cx - 50 * k, cy - 50 * k, 100 * k, 100 * k));
    p.drawLine(cx, 0, cx, H);
    p.drawLine(0, cy, W, cy);
    ModuleMain->ImageListNeato.draw(p, cx - 10, cy - 16, 0);
    const auto dot = [&](QPoint at, const QColor& c) {
        p.setBrush(c);
        p.setPen(c);
        p.drawEllipse(QRect(at.x() - 2, at.y() - 2, 4, 4));
    };
    dot(QPoint(cx, cy), kRed);
    for (const ScanRules::Row& row : rows) {
        if (const auto at = ScanRules::dotOf(cx, cy, row.angle, row.distance))
            dot(*at, row.weak ? ScanRules::kWeakDotColour : kGreen);
    }
    return pic;
}

// Grows or shrinks the window until the picture has the given size.
bool sizePicture(QSize size)
{
    for (int i = 0; i < 5 && view()->size() != size; ++i) {
        frmMain->resize(frmMain->size() + size - view()->size());
        ProgramFixture::idle();
    }
    return view()->size() == size;
}

// What the view shows with the labels taken out: each label's pixels (drawn first, in the fonts at
// hand, in greys lighter than anything drawn over them) white again.
QImage withoutLabels(const QImage& shown)
{
    QImage out = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= TScanView::kLabelColour.red())
                line[x] = qRgb(255, 255, 255);
        }
    }
    return out;
}

} // namespace

class TestScanInstrument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readoutInTheSimulatorsRoom();
    void readoutOfARealScan();
    void readoutOnTheStrip();
    void zoomKeepsThePointUnderThePointer();
    void homeAndDoubleClickRestoreTheDefaultPixels();
    void defaultViewIsTheUnzoomedPicture();
    void healthLine_data();
    void healthLine();
    void healthOfTheSimulatorsScans();
    void wedgesFollowTheZoom();
    void shownPixels_data();
    void shownPixels();
    void savesWhatIsShownAndTheWholeScan();
    void iconFacesAngleZero();
};

void TestScanInstrument::readoutInTheSimulatorsRoom()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    clickBox(frmMain->ui.chkScanLDS);
    ModuleMain->TimerScan->stop(); // ticks by hand
    ModuleMain->TimerScanTimer();
    settleReads();
    QList<ScanRules::Row> rows;
    for (const QStringList& slot : scanSlots()) {
        if (const auto row = ScanRules::readLine(slot.join(QLatin1Char(','))))
            rows << *row;
    }
    QCOMPARE(rows.size(), 360);
    const int cx = view()->width() / 2, cy = view()->height() / 2;
    const std::optional<ScanRules::Row> row = loneReading(rows, cx, cy, false);
    QVERIFY(row);
    const QPoint at = *ScanRules::dotOf(cx, cy, row->angle, row->distance);
    moveMouse(view(), at);
    QCOMPARE(readout(), expectedReadout(*row));
    // A corner far from every echo of the room reads nothing; leaving empties the line.
    leave(view());
    QCOMPARE(readout(), QString());
    moveMouse(view(), QPoint(2, 2));
    QCOMPARE(readout(), QString());
}

void TestScanInstrument::readoutOfARealScan()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    const QString reply = fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                                       QStringLiteral("GetLDSScan"));
    ModuleMain->ShowScan(reply);
    const int cx = view()->width() / 2, cy = view()->height() / 2;
    // A weak echo: 92 degrees, 0x4000 + 367 mm, 18.35 px up and a hair to the left.
    const std::optional<ScanRules::Row> weak = loneReading(ScanRules::readScan(reply), cx, cy, true);
    QVERIFY(weak);
    QCOMPARE(weak->angle, 92);
    QCOMPARE(*ScanRules::dotOf(cx, cy, 92, 367), QPoint(cx - 1, cy - 18));
    moveMouse(view(), QPoint(cx - 1, cy - 18));
    QCOMPARE(readout(), QStringLiteral("92°: 367 mm, intensity 34, error 0, weak"));
    // A few pixels off still finds the nearest dot; far off finds none.
    moveMouse(view(), QPoint(cx - 1, cy - 21));
    QVERIFY(readout().startsWith(QStringLiteral("9")));
    moveMouse(view(), QPoint(5, 5));
    QCOMPARE(readout(), QString());
}

void TestScanInstrument::readoutOnTheStrip()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    TSpectreStrip* strip = frmMain->ui.paintSpectre;
    const double step = strip->width() / 360.0;
    const auto column = [&](int a) { return QPointF((a + 0.5) * step, strip->height() / 2.0); };
    moveMouse(strip, column(45));
    QCOMPARE(readout(), QStringLiteral("45°: no reading"));
    ModuleMain->ShowScan(kReply);
    moveMouse(strip, column(45));
    QCOMPARE(readout(), QStringLiteral("45°: 221 mm, intensity 1400, error 0"));
    moveMouse(strip, column(10));
    QCOMPARE(readout(), QStringLiteral("10°: 500 mm, intensity 80, error 8035"));
    moveMouse(strip, column(200));
    QCOMPARE(readout(), QStringLiteral("200°: 500 mm, intensity 3, error 0, weak"));
    moveMouse(strip, column(300));
    QCOMPARE(readout(), QStringLiteral("300°: no reading"));
    leave(strip);
    QCOMPARE(readout(), QString());
    // The legend says what each colour means.
    for (const char* colour : {"Maroon", "Red", "Blue", "Green"})
        QVERIFY(strip->toolTip().contains(QLatin1String(colour)));
}

void TestScanInstrument::zoomKeepsThePointUnderThePointer()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    ModuleMain->ShowScan(kReply);
    const int cx = view()->width() / 2, cy = view()->height() / 2;
    // The dot of 29 degrees, 1000 mm: (43.7, 24.2) px out.
    const QPoint pointer(cx + 44, cy - 24);
    QCOMPARE(view()->ScanPicture().pixelColor(pointer), kGreen);
    const QPointF mm = view()->view().toMm(pointer);
    for (int notches : {1, 3, -2, -2, 6}) {
        wheel(view(), pointer, notches);
        QVERIFY((view()->view().toPixel(mm) - QPointF(pointer)).manhattanLength() < 1e-6);
        // Its dot is drawn where it was, the rings and the rest moved.
        QCOMPARE(view()->ScanPicture().pixelColor(pointer), kGreen);
        moveMouse(view(), pointer);
        QCOMPARE(readout(), QStringLiteral("29°: 1000 mm, intensity 100, error 0"));
    }
    QVERIFY(view()->view().mmPerPixel() < 20);
    // Zoomed in, the 1 m ring is no longer 50 px from the robot.
    const QPointF robot = view()->view().origin();
    const double ring = view()->view().ringRadius(1);
    QVERIFY(ring > 50);
    const QPoint crossing(int(std::lround(robot.x() + ring)), int(std::lround(robot.y())));
    QVERIFY(view()->ScanPicture().rect().contains(crossing));
    QCOMPARE(view()->ScanPicture().pixelColor(crossing), kBlack);
    // Out to the end: the whole 6 m circle fits the picture's height.
    wheel(view(), pointer, -40);
    QCOMPARE(view()->view().mmPerPixel(), 12000.0 / std::min(view()->width(), view()->height()));
}

void TestScanInstrument::homeAndDoubleClickRestoreTheDefaultPixels()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    ModuleMain->ShowScan(kReply);
    const QImage unzoomed = view()->ScanPicture().copy();
    const int cx = view()->width() / 2, cy = view()->height() / 2;

    wheel(view(), QPoint(cx + 100, cy + 50), 2);
    drag(view(), QPoint(200, 200), QPoint(260, 170));
    QVERIFY(!view()->view().isDefault());
    QVERIFY(view()->ScanPicture() != unzoomed);
    QCOMPARE(view()->ScanPicture().pixelColor(cx, cy) == kRed, false);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Home);
    QVERIFY(view()->view().isDefault());
    QCOMPARE(view()->ScanPicture(), unzoomed);

    // Panning alone, then a double click.
    drag(view(), QPoint(100, 100), QPoint(140, 100));
    QCOMPARE(view()->view().origin(), QPointF(cx + 40, cy));
    QCOMPARE(view()->ScanPicture().pixelColor(cx + 40, cy), kRed);
    send(view(), QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(view()->ScanPicture(), unzoomed);

    // The next scan keeps the view the user chose.
    wheel(view(), QPoint(cx, cy), 1);
    ModuleMain->ShowScan(kReply);
    QCOMPARE(view()->view().mmPerPixel(), 16.0);
    QVERIFY(view()->ScanPicture() != unzoomed);
}

void TestScanInstrument::defaultViewIsTheUnzoomedPicture()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    const QString reply = fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                                       QStringLiteral("GetLDSScan"));
    for (const QSize grow : {QSize(0, 0), QSize(301, 157)}) {
        frmMain->resize(frmMain->size() + grow);
        ProgramFixture::idle();
        ModuleMain->ShowScan(reply);
        const QImage& pic = view()->ScanPicture();
        const QImage part = drawnTheDefaultWay(pic.size(), ScanRules::readScan(reply));
        // Every pixel is the page's own, but for the labels and marks, which only ever cover the
        // white background, in greys lighter than anything drawn.
        int labelled = 0;
        for (int y = 0; y < pic.height(); ++y) {
            for (int x = 0; x < pic.width(); ++x) {
                const QColor got = pic.pixelColor(x, y), want = part.pixelColor(x, y);
                if (got == want)
                    continue;
                QVERIFY2(
                    want == kWhite && got.red() == got.green() && got.green() == got.blue() &&
                        got.red() >= TScanView::kLabelColour.red(),
                    qPrintable(
                        QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(got.name(), want.name())));
                ++labelled;
            }
        }
        QVERIFY2(labelled > 100, qPrintable(QString::number(labelled)));
        // "1 m" just right of where the 1 m ring crosses the axis, above the axis line.
        bool label = false;
        for (int y = pic.height() / 2 - 12; y < pic.height() / 2 - 1; ++y)
            for (int x = pic.width() / 2 + 53; x < pic.width() / 2 + 70; ++x)
                label = label || pic.pixelColor(x, y) != kWhite;
        QVERIFY(label);
    }
}

void TestScanInstrument::healthLine_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("line");
    QTest::newRow("a real scan: speed, weak echoes, error codes")
        << fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                        QStringLiteral("GetLDSScan"))
        << "Rotation 5.07 turns/s (304 rpm); valid 109 of 360, weak 15; errors 8002: 3, 8003: 4, 8021: 4, "
           "8035: 225";
    QTest::newRow("a scanner that does not turn")
        << fixtureReply(QStringLiteral("GetLDSScan.xv28-brannonvann-not-spinning.txt"),
                        QStringLiteral("GetLDSScan"))
        << "Rotation 0.00 turns/s (0 rpm): out of range 4.5 to 5.5; valid 0 of 360, weak 0; no errors";
    QTest::newRow("no speed line: unknown, not 0")
        << QString(kReply).remove(QStringLiteral("ROTATION_SPEED,5.02\r\n"))
        << "Rotation speed unknown; valid 3 of 360, weak 1; errors 00: 1, 8035: 1";
    QTest::newRow("with its speed line")
        << kReply
        << "Rotation 5.02 turns/s (301 rpm); valid 3 of 360, weak 1; errors 00: 1, "
           "8035: 1";
    QTest::newRow("too fast")
        << "GetLDSScan\r\n0,500,80,0\r\nROTATION_SPEED,5.61\r\n"
        << "Rotation 5.61 turns/s (337 rpm): out of range 4.5 to 5.5; valid 1 of 360, weak 0; "
           "no errors";
}

void TestScanInstrument::healthLine()
{
    QFETCH(QString, reply);
    QFETCH(QString, line);
    PageSession s;
    QVERIFY(s.start(false, 2));
    QCOMPARE(frmMain->lbScanHealth->text(), QString());
    ModuleMain->ShowScan(reply);
    // The first scan: no rate yet.
    QCOMPARE(frmMain->lbScanHealth->text(), line);
    QCOMPARE(frmMain->lbScanHealth->toolTip(), line);
    QVERIFY(frmMain->lbScanHealth->isVisible());
    // At the first start's size the lines under the picture leave it its design size.
    QCOMPARE(view()->size(), QSize(600, 504));
}

void TestScanInstrument::healthOfTheSimulatorsScans()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    clickBox(frmMain->ui.chkScanLDS);
    ModuleMain->TimerScan->stop(); // ticks by hand
    ModuleMain->TimerScanTimer();
    settleReads();
    const QString first = frmMain->lbScanHealth->text();
    // The simulator turns at 4.95 to 5.10 turns per second.
    const QRegularExpression speed(
        QStringLiteral("^Rotation (4\\.9[5-9]|5\\.(0\\d|10)) turns/s \\((29[7-9]|30[0-6]) rpm\\); "
                       "valid \\d+ of 360, weak \\d+; errors [0-9A-F]+: \\d+"));
    QVERIFY2(speed.match(first).hasMatch(), qPrintable(first));
    QVERIFY(!first.contains(QStringLiteral("scans/s")));
    ModuleMain->TimerScanTimer();
    settleReads();
    // From the second scan on, the scans received per second.
    QVERIFY2(QRegularExpression(QStringLiteral("; \\d+\\.\\d scans/s$"))
                 .match(frmMain->lbScanHealth->text())
                 .hasMatch(),
             qPrintable(frmMain->lbScanHealth->text()));
}

void TestScanInstrument::wedgesFollowTheZoom()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    frmMain->ui.chDrawRadialState->setChecked(true);
    ModuleMain->ShowScan(kReply);
    const int cx = view()->width() / 2, cy = view()->height() / 2;
    // The missing angles' maroon wedges reach the 6 m ring: 300 px out at 20 mm per pixel, 586 px
    // at 10.24. At 150.5 degrees, 238 px out is inside both, 330 px only zoomed.
    const auto polar = [&](double degrees, double r) {
        const double t = degrees / 180 * M_PI;
        return QPoint(cx + int(std::lround(r * std::cos(t))), cy - int(std::lround(r * std::sin(t))));
    };
    const QColor maroon(128, 0, 0);
    const QImage before = view()->grab().toImage();
    QCOMPARE(before.pixelColor(polar(150.5, 238)), maroon);
    QCOMPARE(before.pixelColor(polar(150.5, 330)), kWhite);
    wheel(view(), QPoint(cx, cy), 3); // 1.25^3 about the robot
    QCOMPARE(view()->view().origin(), QPointF(cx, cy));
    const QImage zoomed = view()->grab().toImage();
    QCOMPARE(zoomed.pixelColor(polar(150.5, 238)), maroon);
    QCOMPARE(zoomed.pixelColor(polar(150.5, 330)), maroon);
    // The error at 10 degrees: red out to the zoomed 6 m ring as well.
    QCOMPARE(zoomed.pixelColor(polar(10.5, 280)), kRed);
}

void TestScanInstrument::shownPixels_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("zoomAbout"); // from the picture's centre
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("picture");
    const QString real = fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                                      QStringLiteral("GetLDSScan"));
    QTest::newRow("real scan, default view")
        << real << QSize(1600, 1200) << QPoint() << 1.0 << QStringLiteral("wedges-default.png");
    // Zoomed, the wedges reach far past the picture and are cut at its edges.
    QTest::newRow("real scan, 4 x about the robot")
        << real << QSize(1600, 1200) << QPoint() << 4.0 << QStringLiteral("wedges-zoomed.png");
    // Errors and missing angles, zoomed about a point off the robot, which moves it off centre.
    QTest::newRow("known readings, 2.5 x off the robot")
        << kReply << QSize(800, 600) << QPoint(-170, 90) << 2.5 << QStringLiteral("wedges-panned.png");
}

// The picture with the wedges, every pixel but the labels', against pictures of the same scans
// taken once: a faster drawing must draw the same. A change meant to alter them takes them anew
// from the file a failure saves.
void TestScanInstrument::shownPixels()
{
    QFETCH(QString, reply);
    QFETCH(QSize, size);
    QFETCH(QPoint, zoomAbout);
    QFETCH(double, factor);
    QFETCH(QString, picture);
    PageSession s;
    QVERIFY(s.start(false, 2));
    QVERIFY(sizePicture(size));
    frmMain->ui.chDrawRadialState->setChecked(true);
    ModuleMain->ShowScan(reply);
    if (factor != 1.0)
        view()->zoomAbout(view()->view().origin() + zoomAbout, factor);
    const QImage got = withoutLabels(view()->shownPicture());
    const QString file = QStringLiteral(QUORVEL_FIXTURES "/scan-pictures/") + picture;
    const QImage want = QImage(file).convertToFormat(QImage::Format_RGB32);
    int differ = want.size() == got.size() ? 0 : -1;
    QPoint first;
    for (int y = 0; differ >= 0 && y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differ != 0) {
        const QString saved = QDir::temp().filePath(picture);
        got.save(saved);
        QFAIL(qPrintable(QStringLiteral("%1: %2 pixels differ, the first at (%3, %4); as drawn now: %5")
                             .arg(file)
                             .arg(differ < 0 ? QStringLiteral("all") : QString::number(differ))
                             .arg(first.x())
                             .arg(first.y())
                             .arg(saved)));
    }
}

void TestScanInstrument::savesWhatIsShownAndTheWholeScan()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    frmMain->ui.chDrawRadialState->setChecked(true);
    ModuleMain->ShowScan(kReply);
    wheel(view(), QPoint(300, 200), 2);
    ProgramFixture::idle();

    // What is on screen: zoomed, wedges and all.
    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("shown.png"));
    ModuleMain->mnSavePicture->trigger();
    const QImage shown(s.program.saveFileName);
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             view()->grab().toImage().convertToFormat(QImage::Format_RGB32));

    // The whole 6 m circle at 20 mm per pixel, whatever the window, robot in the middle.
    frmMain->resize(640, 420);
    ProgramFixture::idle();
    ModuleMain->ShowScan(kReply);
    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("whole.png"));
    ModuleMain->mnSaveWholePicture->trigger();
    const QImage whole = QImage(s.program.saveFileName).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(whole.size(), QSize(601, 601));
    // The error's red wedge out to the 6 m ring.
    QCOMPARE(whole.pixelColor(300 + 290, 300 - 54), kRed);
    // Without the wedges: the default view's own picture of the scan.
    frmMain->ui.chDrawRadialState->setChecked(false);
    ModuleMain->ShowScan(kReply);
    ModuleMain->mnSaveWholePicture->trigger();
    const QImage plain = QImage(s.program.saveFileName).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plain.pixelColor(300, 300), kRed);
    // The 6 m ring's ends, all four inside the picture.
    for (const QPoint end : {QPoint(0, 300), QPoint(600, 300), QPoint(300, 0), QPoint(300, 600)})
        QCOMPARE(plain.pixelColor(end), kBlack);
    QCOMPARE(plain.pixelColor(300 + 8, 300 - 8), kGreen); // 45 degrees, 221 mm
    QCOMPARE(plain.pixelColor(300 + 290, 300 - 54), kWhite);
    QCOMPARE(plain.pixelColor(0, 0), kWhite);
}

void TestScanInstrument::iconFacesAngleZero()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    // The bumper's light grey, the flat front of the D: right of the icon's middle, across it.
    const QImage icon = ModuleMain->ImageListNeato.image(0).convertToFormat(QImage::Format_RGB32);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (std::abs(c.red() - 150) < 12 && std::abs(c.green() - 156) < 12 &&
                std::abs(c.blue() - 166) < 12) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    QVERIFY(n > 20);
    QVERIFY2(sx / n > 22 && std::abs(sy / n - 16) < 3,
             qPrintable(QStringLiteral("%1 %2").arg(sx / n).arg(sy / n)));
}

QTEST_MAIN(TestScanInstrument)
#include "tst_scaninstrument.moc"
