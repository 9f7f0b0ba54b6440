// The periodic reads against the simulator: who gets the link and in which order, what a read
// that is no longer wanted shows (nothing), and what the status bar says of reads that come slower
// than asked.
#include "PageSession.h"
#include "ProgramFixture.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {

constexpr int kSensorsPage = 1;
constexpr int kScannerPage = 2;

const QStringList kRefresh{"GetDigitalSensors", "GetAnalogSensors", "GetButtons", "GetCharger", "GetCharger"};

// The scanner switched on as a user does, its timer then driven by hand.
bool startScanning(PageSession& s, const QStringList& simSwitches)
{
    if (!s.start(true, kScannerPage, simSwitches))
        return false;
    s.program.yes = true;
    ModuleMain->actScanLDS->execute();
    ModuleMain->TimerScan->stop();
    return frmMain->LdsRotationOn && settleReads();
}

// The requests in a log of commands: "C" a clock read, "S" a whole sensor refresh, "?" anything
// else (a refresh cut into by another command counts as "?").
QString requestsOf(const QStringList& log)
{
    QString out;
    for (qsizetype i = 0; i < log.size();) {
        if (log[i] == QLatin1String("GetTime")) {
            out += QLatin1Char('C');
            ++i;
        } else if (log.mid(i, kRefresh.size()) == kRefresh) {
            out += QLatin1Char('S');
            i += kRefresh.size();
        } else {
            out += QLatin1Char('?');
            ++i;
        }
    }
    return out;
}

} // namespace

class TestLinkReads : public QObject
{
    Q_OBJECT
private slots:
    void userGoesBetweenTheCommandsOfARead();
    void decidedCommandGoesBeforeTheUsers();
    void staleReadShowsNothing_data();
    void staleReadShowsNothing();
    void slowRobotSharesTheLink();
    void everyConnectStartsAfresh();
    void slowReadsAreSaid();
};

void TestLinkReads::userGoesBetweenTheCommandsOfARead()
{
    // A refresh is five exchanges; the user's click waits for the one on the wire, not for the
    // other four.
    PageSession s;
    QVERIFY(s.start(true, kSensorsPage, {QStringLiteral("--reply-delay-ms"), QStringLiteral("150")}));
    QTRY_VERIFY_WITH_TIMEOUT(s.sim.loggedCommands().constLast() == QLatin1String("GetDigitalSensors"), 10000);
    ModuleMain->actTestModeEnabled->execute();
    // Right after the exchange on the wire; then the refresh goes on with the rest of its commands.
    ModuleMain->TimerSensors->stop();
    QVERIFY(settleReads());
    const QStringList log = s.sim.loggedCommands();
    const qsizetype at = log.lastIndexOf(QStringLiteral("TestMode On"));
    QVERIFY(at > 0);
    // Inside the refresh (normally right after its first command): the rest of it follows.
    const qsizetype before = kRefresh.mid(0, kRefresh.size() - 1).indexOf(log.at(at - 1));
    QVERIFY2(before >= 0, qPrintable(log.mid(at - 5).join(QLatin1Char(' '))));
    QCOMPARE(log.mid(at + 1, kRefresh.size() - 1 - before), kRefresh.mid(before + 1));
    QVERIFY(sensorRowCount() > 0);
    QVERIFY(s.program.errors.isEmpty());
}

void TestLinkReads::decidedCommandGoesBeforeTheUsers()
{
    // A safety job's command, decided under its own lock, goes out before a command of the user's
    // that came after the decision: a renewal never follows the stop the user sent after ending
    // the drive.
    PageSession s;
    QVERIFY(s.start(true, kScannerPage));
    std::atomic<bool> decided{false};
    RobotConnect->SubmitSafety([&decided]() -> std::function<void()> {
        ModuleMain->Uninterrupted([&decided] {
            decided = true;
            // Held up between its decision and its command, as a worker is on a busy machine.
            QThread::msleep(300);
            RobotConnect->SendCommand(QStringLiteral("GetWarranty"));
        });
        return {};
    });
    QTRY_VERIFY(decided);
    RobotConnect->SendCommand(QStringLiteral("GetVersion"));
    QTRY_COMPARE(s.sent().size(), 2);
    QCOMPARE(s.sent(), (QStringList{"GetWarranty", "GetVersion"}));
}

void TestLinkReads::staleReadShowsNothing_data()
{
    QTest::addColumn<QString>("read");  // "scan" or "sensors"
    QTest::addColumn<QString>("after"); // what happens while it is on the wire
    QTest::addColumn<bool>("shown");
    QTest::newRow("scan, nothing") << "scan"
                                   << "" << true;
    QTest::newRow("scan, rotation off") << "scan"
                                        << "rotation off" << false;
    QTest::newRow("scan, link closed and opened") << "scan"
                                                  << "reconnect" << false;
    QTest::newRow("sensors, page left") << "sensors"
                                        << "page left" << false;
}

void TestLinkReads::staleReadShowsNothing()
{
    QFETCH(QString, read);
    QFETCH(QString, after);
    QFETCH(bool, shown);
    // Long enough for the test to act while the read is on the wire.
    const QStringList slow{QStringLiteral("--reply-delay-ms"), QStringLiteral("150")};
    PageSession s;
    const bool scan = read == QLatin1String("scan");
    int refreshes = 0;
    if (scan) {
        QVERIFY(startScanning(s, slow));
        ModuleMain->TimerScanTimer();
    } else {
        QVERIFY(s.start(true, kSensorsPage, slow));
        ModuleMain->TimerSensors->stop();
        QVERIFY(settleReads());
        connect(ModuleMain, &TModuleMain::SensorsRefreshed, this, [&refreshes] { ++refreshes; });
        ModuleMain->TimerSensorsTimer();
    }
    const QString first = scan ? QStringLiteral("GetLDSScan") : kRefresh.first();
    QTRY_VERIFY(s.sim.loggedCommands().constLast() == first);
    if (after == QLatin1String("rotation off")) {
        ModuleMain->actScanLDS->execute();
    } else if (after == QLatin1String("reconnect")) {
        ModuleMain->actDisconnect->execute();
        clickButton(frmMain->ui.Button4);
        QVERIFY(RobotConnect->Connected);
        ModuleMain->TimerScan->stop();
    } else if (after == QLatin1String("page left")) {
        frmMain->ui.PageControl1->setCurrentIndex(kScannerPage);
    }
    QVERIFY(settleReads());
    ProgramFixture::idle();
    if (scan)
        QCOMPARE(!scanSlot(0).isEmpty(), shown);
    else
        QCOMPARE(refreshes, shown ? 1 : 0);
    QVERIFY(s.program.errors.isEmpty());
}

void TestLinkReads::slowRobotSharesTheLink()
{
    // A refresh of five 150 ms exchanges wanted twice a second and the clock's one once: the link
    // cannot serve both (k = 1 / 1.65), so each gets the same share of its rate: a clock read
    // after every two refreshes. Earliest due alone would give the clock every other turn.
    PageSession s;
    QVERIFY(s.start(true, kSensorsPage, {QStringLiteral("--reply-delay-ms"), QStringLiteral("150")}));
    ModuleMain->TimerGetTime->start();
    s.markLog();
    QTRY_VERIFY_WITH_TIMEOUT(s.sim.loggedCommands().size() >= 45, 20000);
    const QStringList log = s.sim.loggedCommands();
    QString order = requestsOf(log.mid(log.indexOf(QStringLiteral("GetTime"))));
    // The last refresh may still be on the wire.
    while (order.endsWith(QLatin1Char('?')))
        order.chop(1);
    QVERIFY2(!order.contains(QLatin1Char('?')), qPrintable(order));
    // Between two clock reads, two refreshes (three when a tick came late), never one.
    const QStringList between = order.mid(1).split(QLatin1Char('C'));
    QVERIFY2(between.size() >= 3, qPrintable(order));
    for (qsizetype i = 0; i + 1 < between.size(); ++i)
        QVERIFY2(between[i] == QLatin1String("SS") || between[i] == QLatin1String("SSS"), qPrintable(order));
    const TLinkScheduler::ReadStats sensors =
        RobotConnect->ReadStats(ModuleMain->ReadOf(ModuleMain->TimerSensors));
    QVERIFY2(sensors.k < 0.8 && sensors.k > 0.4, qPrintable(QString::number(sensors.k)));
    QVERIFY(s.program.errors.isEmpty());
}

void TestLinkReads::everyConnectStartsAfresh()
{
    // What a slow link measured says nothing about the next one: no history after Connect, and
    // on a link that keeps up no notice.
    PageSession s;
    QVERIFY(startScanning(s, {}));
    const int scan = ModuleMain->ReadOf(ModuleMain->TimerScan);
    ModuleMain->TimerScan->start();
    QTRY_VERIFY_WITH_TIMEOUT(RobotConnect->ReadStats(scan).served >= 4, 10000);
    QVERIFY(RobotConnect->ReadStats(scan).linkMs > 0);
    QCOMPARE(RobotConnect->ReadStats(scan).k, 1.0);
    ModuleMain->UpdateReadsNotice();
    QCOMPARE(ModuleMain->SlowReadsNotice(), QString());
    // The scheduler's own time per request stays far below the link's.
    QVERIFY2(RobotConnect->SchedulerCostUs() < 1000,
             qPrintable(QString::number(RobotConnect->SchedulerCostUs())));

    ModuleMain->actDisconnect->execute();
    ModuleMain->TimerScan->stop();
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    const TLinkScheduler::ReadStats fresh = RobotConnect->ReadStats(scan);
    QCOMPARE(fresh.served, 0);
    QCOMPARE(fresh.linkMs, 0.0);
    QCOMPARE(fresh.k, 1.0);
    QVERIFY(s.program.errors.isEmpty());
}

void TestLinkReads::slowReadsAreSaid()
{
    // At 57600 baud a scan keeps the link 0.93 s, against the timer's 0.5 s: below 0.8 x the
    // rate, said after 5 s with the measured period; gone once the rotation is off.
    PageSession s;
    QVERIFY(startScanning(s, {QStringLiteral("--baud"), QStringLiteral("57600")}));
    ModuleMain->TimerScan->start();
    const QString prefix = ustrres::slowlinkscans().section(QLatin1String("%1"), 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ModuleMain->SlowReadsNotice().startsWith(prefix), 12000);
    const QString notice = ModuleMain->SlowReadsNotice();
    const double every = notice.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toDouble();
    QVERIFY2(every >= 0.9 && every <= 1.3, qPrintable(notice));
    QCOMPARE(notice, ustrres::slowlinkscans().arg(notice.mid(prefix.size()).section(QLatin1Char(' '), 0, 0)));
    QCOMPARE(frmMain->StatusNotice(), notice);

    ModuleMain->actScanLDS->execute();
    QVERIFY(!frmMain->LdsRotationOn);
    ModuleMain->UpdateReadsNotice();
    QCOMPARE(ModuleMain->SlowReadsNotice(), QString());
    QCOMPARE(frmMain->StatusNotice(), QString());
    QVERIFY(s.program.errors.isEmpty());
}

QTEST_MAIN(TestLinkReads)
#include "tst_linkreads.moc"
