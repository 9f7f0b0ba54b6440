// The status bar through the real window against the simulator: the link over a pty and TCP,
// test mode switched by the console behind the boxes' back, scanning out of test mode, the age
// of the last reply (ticking without sending anything), and the robot unplugged.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "WindowHelpers.h"
#include "platform/widgets/ElidedLabel.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

namespace {

QString field(const char* name)
{
    auto* label = frmMain->StatusBar1->findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisible() ? label->text() : QString();
}

// Every field shown lies inside the bar and shows its whole text, or its text cut in the middle
// with the whole of it in its tooltip. The number of fields cut.
int cutFields()
{
    int cut = 0;
    for (auto* label : frmMain->StatusBar1->findChildren<TElidedLabel*>()) {
        if (!label->isVisible())
            continue;
        const QString where = label->objectName() + QStringLiteral(": ") + label->shownText();
        if (label->geometry().right() > frmMain->StatusBar1->contentsRect().right() + 1) {
            qWarning("%s: outside the bar", qPrintable(where));
            return -1;
        }
        if (label->shownText() == label->text()) {
            if (!label->toolTip().isEmpty())
                return -1;
            continue;
        }
        if (!label->shownText().contains(QChar(0x2026)) || label->toolTip() != label->text()) {
            qWarning("%s: cut without its tooltip", qPrintable(where));
            return -1;
        }
        ++cut;
    }
    return cut;
}

} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tellsTheTruth_data();
    void tellsTheTruth();
    void notices();
    void aLongNoticeKeepsItsFigure();
};

void TestStatusBar::tellsTheTruth_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("pty") << false;
    QTest::newRow("tcp") << true;
}

void TestStatusBar::tellsTheTruth()
{
    QFETCH(bool, tcp);
    // The greeting (4), "TestMode On", "SetLDSRotation on" and "TestMode Off" from the console,
    // then scans until the robot hangs up.
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("10")}),
             qPrintable(sim.errorText()));
    const QString port = tcp ? QStringLiteral("TCP:127.0.0.1:%1").arg(sim.tcpPort()) : sim.linkPath();
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=%2\n")
                               .arg(port, tcp ? QStringLiteral("0") : QStringLiteral("1")));
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(frmMain->StatusBar1->isVisible());
    QCOMPARE(frmMain->StatusBar1->objectName(), QStringLiteral("StatusBar1"));
    QCOMPARE(field("lbStatusLink"), QStringLiteral("not connected"));
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode not known"));
    QCOMPARE(field("lbStatusScanner"), QStringLiteral("LDS: off"));
    QCOMPARE(field("lbStatusReply"), QString());

    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QCOMPARE(field("lbStatusLink"), port + QStringLiteral(" connected"));
    // Nobody has switched it on this connection yet.
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode not known"));

    // The age comes with the bar's own tick, which sends nothing.
    const qsizetype logged = sim.loggedCommands().size();
    QSignalSpy tick(frmMain->TimerStatus, &QTimer::timeout);
    QVERIFY(tick.wait(1500));
    ProgramFixture::idle();
    QVERIFY2(QRegularExpression(QStringLiteral("^last reply \\d+\\.\\d s ago$"))
                 .match(field("lbStatusReply"))
                 .hasMatch(),
             qPrintable(field("lbStatusReply")));
    QCOMPARE(sim.loggedCommands().size(), logged);

    // Test mode as tracked, switched from the console; the box says the same.
    QVERIFY(enterCommand(4, QStringLiteral("TestMode On")));
    ProgramFixture::idle();
    QCOMPARE(frmMain->ui.chTestMode->checkState(), Qt::Checked);
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode on"));

    // Scanning, then test mode left from the console: the scans are polled and stay empty.
    setChecked(frmMain->ui.chkScanLDS, true);
    ProgramFixture::idle();
    QVERIFY(program.questions.isEmpty());
    QCOMPARE(field("lbStatusScanner"), QStringLiteral("LDS: rotating"));
    QVERIFY(enterCommand(4, QStringLiteral("TestMode Off")));
    ProgramFixture::idle();
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode off"));
    QVERIFY(frmMain->ui.chkScanLDS->isChecked());
    QCOMPARE(field("lbStatusScanner"), QStringLiteral("the robot is not in test mode: scans stay empty"));
    // At the first start's width the fields beside a pty's path need more than the bar has: cut,
    // never clipped.
    frmMain->resize(604, frmMain->height());
    ProgramFixture::idle();
    QVERIFY(tcp ? cutFields() >= 0 : cutFields() > 0);
    frmMain->resize(1600, frmMain->height());
    ProgramFixture::idle();
    QCOMPARE(cutFields(), 0);
    frmMain->resize(604, frmMain->height());

    // Unplugged: the error says what to do, and the bar says the values are old.
    QTRY_VERIFY_WITH_TIMEOUT(!RobotConnect->Connected, 5000);
    ProgramFixture::idle();
    QCOMPARE(program.errors.size(), 1);
    // What to do first, then what happened.
    const QStringList lines = program.errors.constFirst().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), ustrres::errorlinklost());
    QCOMPARE(lines.at(1), QString());
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Communication error ")), qPrintable(lines.at(2)));
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^link lost at \\d\\d:\\d\\d:\\d\\d: values shown are from before$"))
                 .match(field("lbStatusLink"))
                 .hasMatch(),
             qPrintable(field("lbStatusLink")));
    // Lost, the robot may have restarted: neither its test mode nor its laser is known.
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode not known"));
    QCOMPARE(field("lbStatusScanner"), QStringLiteral("LDS: not known"));
    QCOMPARE(frmMain->ui.chTestMode->checkState(), Qt::PartiallyChecked);

    // Until the next connect, which switches the scan left ticked on again.
    SimProcess other;
    QVERIFY2(other.start(), qPrintable(other.errorText()));
    QVERIFY(connectTo(other));
    QCOMPARE(field("lbStatusLink"), other.linkPath() + QStringLiteral(" connected"));
    QCOMPARE(field("lbStatusTestMode"), QStringLiteral("test mode on"));
    QCOMPARE(field("lbStatusScanner"), QStringLiteral("LDS: rotating"));
}

void TestStatusBar::notices()
{
    ProgramFixture program;
    program.start();
    frmMain->ShowStatusNotice(QStringLiteral("slow link: scans every 900 ms"));
    QCOMPARE(field("lbStatusNotice"), QStringLiteral("slow link: scans every 900 ms"));
    QCOMPARE(field("lbStatusLink"), QStringLiteral("not connected"));
    frmMain->ShowStatusNotice(QStringLiteral("too many sensor names"), 50);
    QCOMPARE(frmMain->StatusNotice(), QStringLiteral("too many sensor names"));
    QTRY_COMPARE(frmMain->StatusNotice(), QString());
    QCOMPARE(field("lbStatusNotice"), QString());
    // A lasting notice after a timed one stays: the timer of the one before is stopped.
    frmMain->ShowStatusNotice(QStringLiteral("too many sensor names"), 50);
    frmMain->ShowStatusNotice(QStringLiteral("slow link: scans every 900 ms"));
    ProgramFixture::idle(200);
    QCOMPARE(field("lbStatusNotice"), QStringLiteral("slow link: scans every 900 ms"));
}

void TestStatusBar::aLongNoticeKeepsItsFigure()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\n").arg(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    // Known, as after the first switch: the field's shortest text.
    Robot->SetTestMode(false);
    QSignalSpy tick(frmMain->TimerStatus, &QTimer::timeout);
    QVERIFY(tick.wait(1500));
    ProgramFixture::idle();
    QVERIFY(!field("lbStatusReply").isEmpty());

    // The German slow-link notice: at the window's first width beside the age it loses its figure.
    const QString notice = QStringLiteral("Verbindung langsam: Scan alle 8300 ms");
    auto* label = frmMain->StatusBar1->findChild<QLabel*>(QStringLiteral("lbStatusNotice"));
    QVERIFY(label);
    frmMain->resize(604, frmMain->height());
    frmMain->ShowStatusNotice(notice);
    ProgramFixture::idle();
    QCOMPARE(field("lbStatusNotice"), notice);
    QVERIFY2(
        label->geometry().right() < frmMain->StatusBar1->contentsRect().right() + 1 &&
            label->width() >= label->sizeHint().width(),
        qPrintable(QStringLiteral("%1 of %2 px shown").arg(label->width()).arg(label->sizeHint().width())));
    QCOMPARE(field("lbStatusReply"), QString());
    QVERIFY(!field("lbStatusLink").isEmpty());

    // Wide enough for both: the age is back; without the notice it is there at any width.
    frmMain->resize(1400, frmMain->height());
    ProgramFixture::idle();
    QVERIFY(!field("lbStatusReply").isEmpty());
    frmMain->resize(604, frmMain->height());
    frmMain->ShowStatusNotice(QString());
    ProgramFixture::idle();
    QVERIFY(!field("lbStatusReply").isEmpty());
}

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
