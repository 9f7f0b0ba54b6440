// Connect and Disconnect show the link as it is, whatever the user did before: a long random
// sequence of the window's actions (questions answered both ways, by the test or in real modal
// boxes, the window resized and deactivated between them) against the simulator, with the
// buttons checked against RobotConnect->Connected after every step.
#include "PageSession.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include "rules/ustrres.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

// Answers the next modal message box as a user would, once it is up.
void answerNextBox(bool yes)
{
    QTimer::singleShot(30, qApp, [yes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::Cancel))
            button->click();
        else
            box->reject();
    });
}

} // namespace

class TestEnabling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsFollowTheLink_data();
    void buttonsFollowTheLink();
    void aStalledRobotIsShownLost();
};

void TestEnabling::buttonsFollowTheLink_data()
{
    QTest::addColumn<bool>("modalBoxes");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("questions answered by the test") << false << 1u;
    QTest::newRow("real modal boxes") << true << 3u;
}

void TestEnabling::buttonsFollowTheLink()
{
    QFETCH(bool, modalBoxes);
    QFETCH(quint32, seed);
    PageSession s;
    QVERIFY(s.start(false, 2));
    // The clock polls as it does for a user.
    ModuleMain->TimerGetTime->start();
    if (modalBoxes)
        Dialogs::clearResponder();
    QWidget other;
    other.resize(200, 100);
    other.show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));

    auto& ui = frmMain->ui;
    QRandomGenerator random(seed);
    QStringList steps;
    auto clickBox = [&](QAbstractButton* box) {
        const bool yes = random.bounded(2) == 0;
        s.program.yes = yes;
        if (modalBoxes)
            answerNextBox(yes);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    const int kSteps = 250;
    for (int step = 0; step < kSteps; ++step) {
        const int what = int(random.bounded(14));
        steps << QString::number(what);
        switch (what) {
        case 0:
            ui.textComPortN->setEditText(s.sim.linkPath());
            QTest::mouseClick(ui.Button4, Qt::LeftButton);
            break;
        case 1:
            QTest::mouseClick(ui.Button5, Qt::LeftButton);
            break;
        case 2:
            clickBox(ui.chkScanLDS);
            break;
        case 3:
            clickBox(ui.chLidar);
            break;
        case 4:
            clickBox(ui.chRemoteControl);
            break;
        case 5:
            clickBox(random.bounded(2) ? ui.chTestMode : ui.chButtonTest);
            break;
        case 6:
            enterCommand(4,
                         random.bounded(2) ? QStringLiteral("TestMode On") : QStringLiteral("TestMode Off"));
            break;
        case 7:
            frmMain->resize(600 + int(random.bounded(800)), 400 + int(random.bounded(600)));
            break;
        case 8:
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            frmMain->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frmMain));
            break;
        case 9:
            ui.PageControl1->setCurrentIndex(int(random.bounded(ui.PageControl1->count())));
            break;
        case 10:
            clickBox(ui.chBrush);
            break;
        case 11:
            QTest::keyClick(frmMain, Qt::Key(Qt::Key_F4 + int(random.bounded(6))));
            break;
        case 12:
            QTest::mouseClick(random.bounded(2) ? ui.btnEnableBrush : ui.btnSet100PercentBattery,
                              Qt::LeftButton);
            break;
        default:
            // Time for the timers: scans, the clock, the repeat slots.
            ProgramFixture::idle(int(random.bounded(700)));
            break;
        }
        ProgramFixture::idle();
        const bool connected = RobotConnect->Connected;
        const QString where = QStringLiteral("seed %1, steps %2").arg(seed).arg(steps.join(QLatin1Char(' ')));
        QVERIFY2(ModuleMain->actConnect->enabled() == !connected, qPrintable(where));
        QVERIFY2(ModuleMain->actDisconnect->enabled() == connected, qPrintable(where));
        QVERIFY2(ui.Button4->isEnabled() == !connected, qPrintable(where));
        QVERIFY2(ui.Button5->isEnabled() == connected, qPrintable(where));
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(where));
    }
}

void TestEnabling::aStalledRobotIsShownLost()
{
    // A robot (or bridge) that gets no time for longer than the reply deadline, as on a machine
    // busy elsewhere: the link closes with the lost-link box, Connect is enabled and Disconnect
    // grey, the boxes keep their ticks and nothing more is sent. The status bar says so too.
    PageSession s;
    QVERIFY(s.start(true, 2));
    ModuleMain->TimerGetTime->start();
    auto& ui = frmMain->ui;
    frmMain->resize(1400, 1000);
    s.program.yes = true;
    clickBox(ui.chkScanLDS);
    ProgramFixture::idle(1200);
    QVERIFY(RobotConnect->Connected);
    QVERIFY(ui.Button5->isEnabled());

    const auto pid = pid_t(s.sim.processId());
    QVERIFY(pid > 0);
    ::kill(pid, SIGSTOP);
    ProgramFixture::idle(1500);
    ::kill(pid, SIGCONT);
    ProgramFixture::idle(600);
    QVERIFY(!RobotConnect->Connected);
    QVERIFY(ui.Button4->isEnabled());
    QVERIFY(!ui.Button5->isEnabled());
    QCOMPARE(s.program.errors.size(), 1);
    QVERIFY2(s.program.errors.constFirst().startsWith(ustrres::errorlinklost()),
             qPrintable(s.program.errors.constFirst()));
    auto* link = frmMain->StatusBar1->findChild<QLabel*>(QStringLiteral("lbStatusLink"));
    QVERIFY(link);
    const QString lost = ustrres::statuslinklost().section(QLatin1String("%1"), 0, 0);
    QVERIFY2(link->text().startsWith(lost), qPrintable(link->text()));
    QVERIFY(ui.chkScanLDS->isChecked());

    // Connect again: the scan the box still shows resumes.
    s.markLog();
    clickButton(ui.Button4);
    QVERIFY(RobotConnect->Connected);
    QVERIFY(!ui.Button4->isEnabled());
    QVERIFY(ui.Button5->isEnabled());
    QVERIFY2(s.sent().contains(QStringLiteral("SetLDSRotation on")),
             qPrintable(s.sent().join(QLatin1String(", "))));
}

QTEST_MAIN(TestEnabling)
#include "tst_enabling.moc"
