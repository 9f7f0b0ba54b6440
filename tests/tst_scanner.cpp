// The Scanner page driven through the real window: switching the rotation (with and without test
// mode, the question answered both ways), scans of the simulator's room, the picture's and the
// strip's pixels at known readings, weak echoes, the state wedges, blanking, a scan while the
// picture has no size, saving picture and scan, a link lost while switching test mode on, and the
// scan resumed after reconnecting.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/ustrres.h"
#include "ui/scanner/uScanView.h"
#include "ui/scanner/uSpectreStrip.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QMenu>
#include <QtTest>

namespace {

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kGreen(0, 128, 0), kMaroon(128, 0, 0),
    kOrange(255, 140, 0);

// Readings with known pictures: a near echo at 45 degrees, nothing at 90, an error at 10, an
// error written as "00" at 12, a garbled distance at 30 between two good lines, a weak echo
// (0x4000 + 500 mm) at 200 and a distance of 0x8000 and more at 250.
const QString kReply = QStringLiteral("GetLDSScan\r\n"
                                      "AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"
                                      "45,221,1400,0\r\n"
                                      "90,0,0,0\r\n"
                                      "10,500,80,8035\r\n"
                                      "12,700,50,00\r\n"
                                      "29,1000,100,0\r\n"
                                      "30,2x0,5,0\r\n"
                                      "31,1000,70,0\r\n"
                                      "200,16884,3,0\r\n"
                                      "250,33268,3,0\r\n"
                                      "ROTATION_SPEED,5.02\r\n");

// The commands of a successful connect, before anything of the pages.
const QStringList kGreeting = {QStringLiteral("GetVersion"), QStringLiteral("GetCharger"),
                               QStringLiteral("GetCharger"), QStringLiteral("GetSchedule")};

// Slots of the last scan that hold a measured echo.
int measuredSlots()
{
    int measured = 0;
    for (const ArrOfStr& slot : scanSlots())
        measured += slot.size() == 4 && slot[3] == QLatin1String("0") && slot[1].toInt() > 0;
    return measured;
}

// "Save scan..." into the program's folder; the file's lines.
QStringList savedScan(ProgramFixture& program)
{
    program.saveFileName =
        QDir(program.folder()).filePath(QStringLiteral("scan-%1.csv").arg(program.saveRequests.size()));
    ModuleMain->mnSaveScan->trigger();
    return QString::fromLatin1(readFile(program.saveFileName)).split(QStringLiteral("\r\n"));
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

QImage strip()
{
    return frmMain->ui.paintSpectre->grab().toImage();
}

// A pixel in the middle of column a of the strip: upper half when top, else the lower half.
QPoint columnPoint(int a, bool top)
{
    const double step = frmMain->ui.paintSpectre->width() / 360.0;
    const int h = frmMain->ui.paintSpectre->height();
    return QPoint(int((a + 0.5) * step), top ? h / 4 : h * 3 / 4);
}

} // namespace

class TestScanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switchingRotation_data();
    void switchingRotation();
    void scansTheSimulatorsRoom();
    void picturePixels();
    void stripColumns();
    void weakEchoesOfARealScan();
    void stateWedges();
    void maroonDiscBeforeTheFirstScan();
    void ticksOnAWideStrip();
    void blankedOnResizeAndOnEnteringThePage();
    void laserOffKeepsTheLastScan();
    void scanWhileThePictureHasNoSize();
    void savesPictureAndScan();
    void linkLostWhileSwitchingTestModeOn();
    void scanResumesAfterReconnecting_data();
    void scanResumesAfterReconnecting();
};

void TestScanner::switchingRotation_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("testModeFirst");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("commands"); // ticking the box
    QTest::addColumn<bool>("on");
    QTest::newRow("in test mode: no question")
        << true << true << true << QStringList{"SetLDSRotation on"} << true;
    QTest::newRow("not in test mode, Yes")
        << true << false << true << QStringList{"TestMode On", "SetLDSRotation on"} << true;
    QTest::newRow("not in test mode, Cancel") << true << false << false << QStringList{} << false;
    QTest::newRow("not connected, Yes: flips, sends nothing")
        << false << false << true << QStringList{} << true;
    QTest::newRow("not connected, Cancel") << false << false << false << QStringList{} << false;
}

void TestScanner::switchingRotation()
{
    QFETCH(bool, connected);
    QFETCH(bool, testModeFirst);
    QFETCH(bool, yes);
    QFETCH(QStringList, commands);
    QFETCH(bool, on);
    PageSession s;
    QVERIFY(s.start(connected, 2));
    if (testModeFirst) {
        clickBox(frmMain->ui.chTestMode);
        QVERIFY(Robot->TestMode);
        s.markLog();
    }
    s.program.yes = yes;

    clickBox(frmMain->ui.chkScanLDS);
    QCOMPARE(s.program.questions.size(), testModeFirst ? 0 : 1);
    if (!testModeFirst)
        QCOMPARE(s.program.questions.first(), QStringLiteral("Enable TestMode?"));
    if (connected)
        QCOMPARE(s.sent(), commands);
    QCOMPARE(frmMain->LdsRotationOn, on);
    QCOMPARE(ModuleMain->TimerScan->isActive(), on);
    // Both boxes show the action's state, Cancel included.
    QCOMPARE(frmMain->ui.chkScanLDS->isChecked(), on);
    QCOMPARE(frmMain->ui.chLidar->isChecked(), on);
    if (!on)
        return;

    // Off from the Motors page's box; test mode is on by now, so no second question.
    if (connected)
        s.markLog();
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet1);
    clickBox(frmMain->ui.chLidar);
    QCOMPARE(s.program.questions.size(), (testModeFirst || !connected) ? (testModeFirst ? 0 : 2) : 1);
    if (connected)
        QCOMPARE(s.sent(), QStringList{"SetLDSRotation off"});
    QVERIFY(!frmMain->LdsRotationOn);
    QVERIFY(!ModuleMain->TimerScan->isActive());
    QVERIFY(!frmMain->ui.chkScanLDS->isChecked());
    QVERIFY(!frmMain->ui.chLidar->isChecked());
}

void TestScanner::scansTheSimulatorsRoom()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    clickBox(frmMain->ui.chkScanLDS);
    QVERIFY(frmMain->LdsRotationOn);
    ModuleMain->TimerScan->stop(); // ticks by hand
    s.markLog();

    ModuleMain->TimerScanTimer();
    settleReads();
    QCOMPARE(s.sent(), QStringList{"GetLDSScan"});
    int measured = 0;
    for (int a = 0; a < 360; ++a) {
        const ArrOfStr& slot = scanSlot(a);
        QCOMPARE(slot.size(), 4);
        QCOMPARE(slot[0], QString::number(a));
        measured += slot[3] == QLatin1String("0") && slot[1].toInt() > 0;
    }
    QVERIFY2(measured > 250, QByteArray::number(measured).constData());

    const QImage& pic = frmMain->ui.imgScan->ScanPicture();
    QCOMPARE(pic.size(), frmMain->ui.imgScan->size());
    const int cx = pic.width() / 2, cy = pic.height() / 2;
    QCOMPARE(at(pic, cx, cy), kRed);
    QCOMPARE(at(pic, cx, 3), kBlack); // the vertical axis
    QCOMPARE(at(pic, 3, cy), kBlack); // the horizontal axis
    int green = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            green += at(pic, x, y) == kGreen;
    QVERIFY2(green > 250 * 5, QByteArray::number(green).constData());
    // The strip shows the room: no column left maroon.
    const QImage st = strip();
    for (int a = 0; a < 360; ++a)
        QVERIFY(at(st, columnPoint(a, true).x(), columnPoint(a, true).y()) != kMaroon ||
                scanSlot(a)[3] != QLatin1String("0"));

    // Rotation off: the timer stops and the simulator's still scanner would give zero rows.
    clickBox(frmMain->ui.chkScanLDS);
    QVERIFY(!ModuleMain->TimerScan->isActive());
}

void TestScanner::picturePixels()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    ModuleMain->ShowScan(kReply);
    const QImage& pic = frmMain->ui.imgScan->ScanPicture();
    const int cx = pic.width() / 2, cy = pic.height() / 2;
    // 221 mm at 45 degrees: 11.05 px out, (7.8, 7.8) rounds to (8, 8), up and to the right.
    QCOMPARE(at(pic, cx + 8, cy - 8), kGreen);
    // 500 mm at 10 degrees: drawn despite its error code.
    QCOMPARE(at(pic, cx + 25, cy - 4), kGreen);
    // The line after the garbled one is drawn and stored; the garbled one is not.
    QCOMPARE(at(pic, cx + 43, cy - 26), kGreen);
    QCOMPARE(scanSlot(31), (ArrOfStr{"31", "1000", "70", "0"}));
    QVERIFY(scanSlot(30).isEmpty());
    QCOMPARE(scanSlot(90), (ArrOfStr{"90", "0", "0", "0"}));
    // The weak echo at 200 degrees: 500 mm (25 px) out, in a colour of its own; stored as sent.
    QCOMPARE(at(pic, cx - 23, cy + 9), kOrange);
    QCOMPARE(scanSlot(200), (ArrOfStr{"200", "16884", "3", "0"}));
    QCOMPARE(scanSlot(250), (ArrOfStr{"250", "33268", "3", "0"}));
    QVERIFY(s.program.errors.isEmpty());
    // Rings 50 px apart: the 1 m ring crosses the horizontal axis 50 px left of the centre.
    QCOMPARE(at(pic, cx - 50, cy - 1) == kBlack || at(pic, cx - 51, cy - 1) == kBlack, true);

    // An empty reply (a time-out) redraws the frame only and keeps the slots.
    ModuleMain->ShowScan(QString());
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx + 25, cy - 4), kWhite);
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx, cy), kRed);
    QCOMPARE(scanSlot(45), (ArrOfStr{"45", "221", "1400", "0"}));
    // The icon with its top-left corner 10 px left of and 16 px above the centre, covered only by
    // the centre dot.
    const QImage icon = ModuleMain->ImageListNeato.image(0).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (std::abs(x - 10) <= 2 && std::abs(y - 16) <= 2)
                continue;
            QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx - 10 + x, cy - 16 + y), icon.pixelColor(x, y));
        }
    }
}

void TestScanner::stripColumns()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    ModuleMain->ShowScan(kReply);
    const QImage st = strip();
    const auto column = [&](int a, bool top) {
        const QPoint p = columnPoint(a, top);
        return at(st, p.x(), p.y());
    };
    QCOMPARE(column(45, true), QColor(0, 0, 255));
    QCOMPARE(column(45, false), QColor(0, 251, 0));
    QCOMPARE(column(29, true), QColor(0, 0, 182));
    QCOMPARE(column(29, false), QColor(0, 217, 0));
    QCOMPARE(column(10, true), kRed);
    QCOMPARE(column(10, false), kRed);
    QCOMPARE(column(12, true), kRed); // "00" is an error too
    QCOMPARE(column(30, true), kMaroon);
    QCOMPARE(column(30, false), kMaroon);
    QCOMPARE(column(300, false), kMaroon);
    QCOMPARE(column(250, false), kBlack);            // 0x8000 and more: beyond 6 m, not visible
    QCOMPARE(column(200, false), QColor(0, 239, 0)); // weak echo: by its 500 mm
    QCOMPARE(column(200, true), QColor(0, 0, 5));
    // At its design width the strip has no tick pixels.
    for (int x = 0; x < st.width(); ++x)
        QVERIFY(at(st, x, 0) != kBlack || column(250, true) == kBlack);
}

void TestScanner::stateWedges()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    frmMain->ui.chDrawRadialState->setChecked(true);
    ModuleMain->ShowScan(kReply);
    // The view paints the wedges over its picture.
    const QImage pic = frmMain->ui.imgScan->grab().toImage();
    const int cx = pic.width() / 2, cy = pic.height() / 2;
    // Error at 10 degrees: a red wedge out to the 6 m ring.
    QCOMPARE(at(pic, cx + 197, cy - 36), kRed);
    QCOMPARE(at(pic, cx + 290, cy - 54), kRed);
    // Nothing beyond the ring, nor where a reading paints no lower half (90 to 91 degrees).
    QCOMPARE(at(pic, cx + 296, cy - 60), kWhite);
    QCOMPARE(at(pic, cx - 2, cy - 180), kWhite);
    // 250 degrees, 0x8000 and more: a black wedge ("not visible") out past the picture.
    QCOMPARE(at(pic, cx - 76, cy + 216), kBlack);
    QCOMPARE(at(pic, cx - 215, cy + 90), QColor(128, 0, 0)); // 202 degrees: missing
    // 200 degrees, a weak echo at 500 mm: its wedge ends at 25 px, far short of this point.
    QVERIFY(at(pic, cx - 215, cy + 81) != kBlack);
    // The missing slots make maroon wedges: 100 degrees, 200 px out.
    QCOMPARE(at(pic, cx - 36, cy - 197), kMaroon);
    // "Save picture..." writes what the view shows, wedges and all.
    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("state.png"));
    ModuleMain->mnSavePicture->trigger();
    QCOMPARE(QImage(s.program.saveFileName).convertToFormat(QImage::Format_RGB32),
             pic.convertToFormat(QImage::Format_RGB32));
    // Cleared, the box takes the wedges off only with the next picture.
    frmMain->ui.chDrawRadialState->setChecked(false);
    QCOMPARE(at(frmMain->ui.imgScan->grab().toImage(), cx + 290, cy - 54), kRed);
    ModuleMain->ShowScan(kReply);
    QCOMPARE(at(frmMain->ui.imgScan->grab().toImage(), cx + 290, cy - 54), kWhite);
}

void TestScanner::maroonDiscBeforeTheFirstScan()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    frmMain->ui.chDrawRadialState->setChecked(true);
    const QImage pic = frmMain->ui.imgScan->grab().toImage();
    const int cx = pic.width() / 2, cy = pic.height() / 2;
    // Between the wedges' edges (drawn with the picture's black pen) the disc is maroon.
    for (int a : {0, 45, 120, 200, 315}) {
        const double t = (a + 0.5) / 180.0 * M_PI;
        const QPoint p(cx + int(std::lround(250 * std::cos(t))), cy - int(std::lround(250 * std::sin(t))));
        if (p.x() >= 0 && p.y() >= 0 && p.x() < pic.width() && p.y() < pic.height())
            QCOMPARE(at(pic, p.x(), p.y()), kMaroon);
    }
    QCOMPARE(at(pic, 5, 5), kWhite);
    const QImage st = strip();
    for (int a = 0; a < 360; ++a)
        QCOMPARE(at(st, columnPoint(a, false).x(), columnPoint(a, false).y()), kMaroon);
}

void TestScanner::ticksOnAWideStrip()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    frmMain->resize(1300, frmMain->height());
    ProgramFixture::idle();
    const int w = frmMain->ui.paintSpectre->width();
    QVERIFY2(w > 1008, QByteArray::number(w).constData());
    const QImage st = strip();
    const double step = w / 360.0;
    for (int a : {0, 1, 90, 359}) {
        const int x = int(std::nearbyint(a * step));
        QCOMPARE(at(st, x, 0), kBlack);
        QCOMPARE(at(st, x + 1, 0), kMaroon);
        QCOMPARE(at(st, x, 1), kMaroon);
    }

    // Wide enough to show a column that paints nothing: 90 degrees, no distance, no intensity.
    ModuleMain->ShowScan(kReply);
    const QImage shown = strip();
    const int inside = int(std::nearbyint(90 * step)) + 1;
    for (int y = 1; y < shown.height(); ++y) {
        QVERIFY(at(shown, inside, y) != kMaroon);
        QVERIFY(at(shown, inside, y) != kBlack);
    }
    QCOMPARE(at(shown, inside, 0), at(shown, inside, 1));
}

void TestScanner::blankedOnResizeAndOnEnteringThePage()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    ModuleMain->ShowScan(kReply);
    int cx = frmMain->ui.imgScan->ScanPicture().width() / 2,
        cy = frmMain->ui.imgScan->ScanPicture().height() / 2;
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx + 8, cy - 8), kGreen);

    frmMain->resize(frmMain->width() + 40, frmMain->height() + 30);
    ProgramFixture::idle();
    const QImage& pic = frmMain->ui.imgScan->ScanPicture();
    QCOMPARE(pic.size(), frmMain->ui.imgScan->size());
    cx = pic.width() / 2;
    cy = pic.height() / 2;
    QCOMPARE(at(pic, cx, cy), kWhite);
    QCOMPARE(at(pic, cx + 8, cy - 8), kWhite);
    // The edge is outlined in the pen last used on the picture: the green of the dots.
    QCOMPARE(at(pic, 0, cy), kGreen);

    ModuleMain->ShowScan(kReply);
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx + 8, cy - 8), kGreen);
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet1);
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx + 8, cy - 8), kGreen); // leaving keeps it
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.tabScan);
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx + 8, cy - 8), kWhite);
    QCOMPARE(at(frmMain->ui.imgScan->ScanPicture(), cx, cy), kWhite);
}

// Stop all switches the laser off: the picture (also once the page is entered again), the strip
// and the health line go on showing the last scan, each marked "laser off", until it turns again.
void TestScanner::laserOffKeepsTheLastScan()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    auto& ui = frmMain->ui;
    clickBox(ui.chkScanLDS);
    QVERIFY(frmMain->LdsRotationOn);
    QTRY_VERIFY_WITH_TIMEOUT(
        measuredSlots() > 100 && frmMain->lbScanHealth->text().contains(QLatin1String("scans/s")), 10000);
    const auto greenDots = [] {
        const QImage& pic = frmMain->ui.imgScan->ScanPicture();
        int n = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                n += pic.pixelColor(x, y) == kGreen;
        return n;
    };
    QVERIFY(greenDots() > 100);
    QVERIFY(ui.imgScan->laserOffMark().isEmpty());

    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    clickButton(ui.btnStopAll);
    QVERIFY(!frmMain->LdsRotationOn);
    const QString health = frmMain->lbScanHealth->text();
    const int measured = measuredSlots();
    ui.PageControl1->setCurrentWidget(ui.tabScan);
    ProgramFixture::idle(700); // a tick's time: no scan comes to replace it

    QVERIFY(greenDots() > 100);
    QCOMPARE(measuredSlots(), measured);
    QVERIFY2(health.startsWith(QStringLiteral("Laser off; the last scan: ")) &&
                 health.contains(QLatin1String("scans/s")),
             qPrintable(health));
    QCOMPARE(frmMain->lbScanHealth->text(), health);
    QCOMPARE(ui.imgScan->laserOffMark(), QStringLiteral("laser off"));
    QCOMPARE(ui.paintSpectre->mark(), QStringLiteral("laser off"));

    // Turning again: unmarked.
    clickBox(ui.chkScanLDS);
    QVERIFY(frmMain->LdsRotationOn);
    QVERIFY(ui.imgScan->laserOffMark().isEmpty());
    QVERIFY(ui.paintSpectre->mark().isEmpty());
}

void TestScanner::weakEchoesOfARealScan()
{
    PageSession s;
    QVERIFY(s.start(false, 2));
    // A real robot's scan: at 31 and 37 degrees 16758 (0x4000 + 374 mm) among neighbours at 370
    // to 373 mm, the near wall.
    const QString reply = fixtureReply(QStringLiteral("GetLDSScan.botvac-connected-2016-griswaldbrooks.txt"),
                                       QStringLiteral("GetLDSScan"));
    ModuleMain->ShowScan(reply);
    const QImage& pic = frmMain->ui.imgScan->ScanPicture();
    const int cx = pic.width() / 2, cy = pic.height() / 2;
    // 374 mm = 18.7 px at 37 degrees: (14.93, 11.25) -> (15, 11), over the plain (green) dot of
    // 36 degrees at the same place.
    QCOMPARE(at(pic, cx + 15, cy - 11), kOrange);
    // The strip shows both near, as bright as their neighbours.
    const QImage st = strip();
    for (int a : {31, 37})
        QCOMPARE(at(st, columnPoint(a, false).x(), columnPoint(a, false).y()), QColor(0, 245, 0));
    QCOMPARE(scanSlot(31), (ArrOfStr{"31", "16758", "33", "0"}));
    // Saved as the robot sent it, flag and all.
    const QStringList saved = savedScan(s.program);
    QCOMPARE(saved.size(), 362);
    QCOMPARE(saved[32], QStringLiteral("31,16758,33,0"));
    QCOMPARE(saved[38], QStringLiteral("37,16758,62,0"));
    const QStringList sent = reply.split(QStringLiteral("\r\n")).mid(2, 360);
    QCOMPARE(saved.mid(1, 360), sent);
}

void TestScanner::scanWhileThePictureHasNoSize()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    clickBox(frmMain->ui.chkScanLDS);
    QVERIFY(frmMain->LdsRotationOn);
    ModuleMain->TimerScan->stop(); // ticks by hand
    // The window at its smallest height leaves the picture none.
    const QSize before = frmMain->size();
    frmMain->resize(before.width(), 0);
    ProgramFixture::idle();
    QCOMPARE(frmMain->ui.imgScan->height(), 0);
    QVERIFY(frmMain->ui.imgScan->ScanPicture().isNull());

    ModuleMain->TimerScanTimer();
    settleReads();
    QVERIFY2(measuredSlots() > 250, QByteArray::number(measuredSlots()).constData());
    const QImage st = strip();
    for (int a = 0; a < 360; ++a)
        QVERIFY(at(st, columnPoint(a, false).x(), columnPoint(a, false).y()) != kMaroon);
    const QStringList saved = savedScan(s.program);
    QCOMPARE(saved.size(), 362);
    for (int a = 0; a < 360; ++a)
        QCOMPARE(saved[a + 1], scanSlot(a).join(QLatin1Char(',')));
    QVERIFY(s.program.errors.isEmpty());

    // Given room again, the next scan draws the picture.
    frmMain->resize(before);
    ProgramFixture::idle();
    QVERIFY(frmMain->ui.imgScan->height() > 0);
    ModuleMain->TimerScanTimer();
    settleReads();
    const QImage& pic = frmMain->ui.imgScan->ScanPicture();
    QCOMPARE(pic.size(), frmMain->ui.imgScan->size());
    QCOMPARE(at(pic, pic.width() / 2, pic.height() / 2), kRed);
}

void TestScanner::savesPictureAndScan()
{
    PageSession s;
    QVERIFY(s.start(true, 2));
    clickBox(frmMain->ui.chkScanLDS);
    ModuleMain->TimerScan->stop();
    ModuleMain->TimerScanTimer();
    settleReads();
    const QList<QAction*> items = ModuleMain->PopupMenuScan->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QStringLiteral("Save picture..."));
    QCOMPARE(items[1]->text(), QStringLiteral("Save whole scan picture..."));
    QCOMPARE(items[2]->text(), QStringLiteral("Save scan..."));

    // Cancelled: nothing is written.
    ModuleMain->mnSavePicture->trigger();
    QVERIFY(QDir(s.program.folder()).entryList({QStringLiteral("*.png")}).isEmpty());

    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("room.png"));
    ModuleMain->mnSavePicture->trigger();
    const QImage saved(s.program.saveFileName);
    QCOMPARE(saved.size(), frmMain->ui.imgScan->ScanPicture().size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             frmMain->ui.imgScan->ScanPicture().convertToFormat(QImage::Format_RGB32));

    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("room.csv"));
    ModuleMain->mnSaveScan->trigger();
    QFile f(s.program.saveFileName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 362); // title, 360 rows, and the empty piece after the last line end
    QCOMPARE(lines[0], QStringLiteral("AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX"));
    for (int a = 0; a < 360; ++a)
        QCOMPARE(lines[a + 1], scanSlot(a).join(QLatin1Char(',')));

    // A folder that cannot be written: the error dialog says so, the program goes on.
    s.program.saveFileName = QStringLiteral("/nonexistent-folder/room.csv");
    ModuleMain->mnSaveScan->trigger();
    QCOMPARE(s.program.errors.size(), 1);
    QVERIFY(s.program.errors.first().contains(QStringLiteral("/nonexistent-folder/room.csv")));
}

void TestScanner::linkLostWhileSwitchingTestModeOn()
{
    // The robot hangs up after the greeting: "TestMode On" meets a closed link.
    PageSession s;
    QVERIFY(s.start(true, 2, {QStringLiteral("--hangup-after"), QString::number(kGreeting.size())}));
    QCOMPARE(s.sim.loggedCommands(), kGreeting);
    s.program.yes = true;

    clickBox(frmMain->ui.chkScanLDS);
    QCOMPARE(s.program.questions, QStringList{QStringLiteral("Enable TestMode?")});
    QCOMPARE(s.program.errors.size(), 1); // the link error, shown
    QVERIFY(!RobotConnect->Connected);
    // Nothing is switched on, and both boxes say so.
    QVERIFY(!frmMain->LdsRotationOn);
    QVERIFY(!ModuleMain->TimerScan->isActive());
    QVERIFY(!ModuleMain->actScanLDS->checked());
    QVERIFY(!frmMain->ui.chkScanLDS->isChecked());
    QVERIFY(!frmMain->ui.chLidar->isChecked());
    QCOMPARE(s.sim.loggedCommands(), kGreeting);
}

void TestScanner::scanResumesAfterReconnecting_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QStringList>("commands"); // of the second connect
    QTest::newRow("scan ticked: test mode and rotation again")
        << true << (kGreeting + QStringList{"TestMode On", "SetLDSRotation on"});
    QTest::newRow("scan not ticked: the greeting only") << false << kGreeting;
}

void TestScanner::scanResumesAfterReconnecting()
{
    QFETCH(bool, scanning);
    QFETCH(QStringList, commands);
    PageSession s;
    QVERIFY(s.start(true, 2));
    if (scanning) {
        clickBox(frmMain->ui.chkScanLDS);
        QVERIFY(frmMain->LdsRotationOn);
    }
    ModuleMain->TimerScan->stop(); // ticks by hand

    // Disconnecting takes the robot out of test mode, which stops its scanner.
    clickButton(frmMain->ui.Button5);
    QVERIFY(!RobotConnect->Connected);
    QCOMPARE(frmMain->LdsRotationOn, scanning);
    QVERIFY(!Robot->TestMode);
    QCOMPARE(s.tellRobot(QStringLiteral("GetLDSScan")).count(QStringLiteral(",0,0,0\r\n")), 360);

    s.markLog();
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(s.sent(), commands);
    // Not known until the program switches it.
    QCOMPARE(Robot->TestMode, scanning ? TTestMode(TTestMode::On) : TTestMode(TTestMode::NotKnown));
    QCOMPARE(s.program.questions.size(), scanning ? 1 : 0);
    if (!scanning)
        return;
    // The box left ticked shows a scan that is really there.
    QVERIFY(frmMain->ui.chkScanLDS->isChecked());
    ModuleMain->TimerScanTimer();
    settleReads();
    QVERIFY2(measuredSlots() > 250, QByteArray::number(measuredSlots()).constData());
}

QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"
