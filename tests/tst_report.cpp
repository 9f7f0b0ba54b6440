// The diagnostic report against the simulator: the PDF read back with pdftotext and pdfimages,
// its command appendix against the simulator's log, test mode and rotation put back, a robot that
// refuses a command, and Cancel between two exchanges.
#include "PageSession.h"
#include "SpecialFiles.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Returns what the program printed, or an empty string if it did not start, took longer than 30
// seconds or ended with an error code. Callers therefore have to treat empty text as a failure.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text as a reader copies it: the typesetter's ligatures (ff, fi, fl) as their letters.
QString pdfText(const QString& file)
{
    // The layout option keeps columns apart by runs of blanks, which the appendix search depends
    // on; the final "-" sends the text to standard output.
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    const std::pair<char16_t, const char*> ligatures[] = {
        {u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"}, {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}};
    // Without this, "Difference:" set with an ff ligature would not be found. Each ligature is a
    // single character, so the order of the replacements does not matter.
    for (const auto& [ligature, letters] : ligatures)
        text.replace(QChar(ligature), QLatin1String(letters));
    return text;
}

// The appendix's rows "command   bytes", in order.
QStringList appendixCommands(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("Appendix: the commands sent"));
    if (at < 0)
        return {};
    // The command is the shortest text followed by at least two blanks and a number that ends the
    // line. Single blanks stay inside it, so a row "SetLDSRotation on    20" gives "SetLDSRotation
    // on".
    static const QRegularExpression row(QStringLiteral("^\\s*(\\S.*?)\\s{2,}(\\d+)\\s*$"));
    QStringList out;
    // Skips the heading and the line after it. Later lines of another shape are passed over, so
    // they do not end the list.
    for (const QString& line : text.mid(at).split(QLatin1Char('\n')).mid(2)) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

// Starts the report with the save dialog answered by name.
void startReport(PageSession& s, const QString& name)
{
    // Has to be set before the click, because the save dialog is answered from it.
    s.program.saveFileName = name;
    // The button's page has to be the current one, and the event loop gets a turn, before a
    // simulated click can reach the button.
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
    ProgramFixture::idle();
    QVERIFY(frmMain->ui.btnSaveReport->isEnabled());
    QTest::mouseClick(frmMain->ui.btnSaveReport, Qt::LeftButton);
}

void waitForReport()
{
    // The wait keeps the event loop running, and the report needs that: it moves on by one
    // exchange per turn.
    QTRY_VERIFY_WITH_TIMEOUT(!ModuleMain->ReportRunning(), 30000);
}

// Hidden files are listed too, so a leftover temporary file would be noticed as well.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeReport_data();
    void wholeReport();
    void refusedCommand_data();
    void refusedCommand();
    void cancelLeavesNoFile();
    void refusedTarget_data();
    void refusedTarget();
    void linkLostAtAStep_data();
    void linkLostAtAStep();
};

// The two starting states decide whether the report must switch test mode and rotation on by
// itself, and so which commands it sends.
void TestReport::wholeReport_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::newRow("test mode and rotation off") << false;
    QTest::newRow("scan running") << true;
}

void TestReport::wholeReport()
{
    QFETCH(bool, scanning);
    PageSession s;
    QVERIFY(s.start(true, 0));
    if (scanning) {
        clickBox(frmMain->ui.chkScanLDS);
        QVERIFY(frmMain->LdsRotationOn && Robot->TestMode);
        ModuleMain->TimerScan->stop(); // only the report's own scans in the log
        s.markLog();
    }
    const QString file = s.program.folder() + QStringLiteral("/report.pdf");
    const qsizetype mark = s.sim.loggedCommands().size();
    startReport(s, file);
    // One exchange per event-loop turn: the click returns before the collection is through.
    QVERIFY(ModuleMain->ReportRunning());
    QVERIFY(s.sim.loggedCommands().size() - mark <= 1);
    QVERIFY(frmMain->findChild<QProgressDialog*>(QStringLiteral("dlgReportProgress")));
    waitForReport();
    QVERIFY2(s.program.errors.isEmpty(), qPrintable(s.program.errors.join(QLatin1Char('\n'))));
    QCOMPARE(s.program.saveRequests.size(), 1);
    QVERIFY(QFileInfo(file).isFile());

    const QString text = pdfText(file);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // Every section, with the simulator's values.
    for (const char* expected : {"Robot report",
                                 "1. Robot",
                                 "SIM00000AA",
                                 "XV28",
                                 "24079",
                                 "Warranty codes",
                                 "cc2dca46",
                                 "2. Battery",
                                 "Charge:",
                                 "Voltage: 16.",
                                 "Low-voltage warning (below 12 V): no",
                                 "3. Clock",
                                 "Difference:",
                                 "4. Errors",
                                 "The robot reported no error.",
                                 "5. Sensors",
                                 "Discrete:",
                                 "Analog:",
                                 "Buttons:",
                                 "Charger:",
                                 "BTN_START",
                                 "6. Laser scanner",
                                 "turns/s",
                                 "valid ",
                                 "7. Motors",
                                 "Brush",
                                 "rpm",
                                 "8. Schedule",
                                 "Schedule enabled: no",
                                 "Mon: cleaning at 08:15",
                                 "Tue: no cleaning",
                                 "Life statistics log",
                                 "runID,statID",
                                 "Appendix: the commands sent"}) {
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }
    QVERIFY(text.contains(QFileInfo(s.sim.linkPath()).fileName()));
    QVERIFY(!text.contains(QStringLiteral("not available")));
    // Numbered from 1; the schedule in words, not the robot's shorthand.
    QVERIFY(!text.contains(QStringLiteral("9. ")));
    QVERIFY(!text.contains(QStringLiteral("- None -")));
    QVERIFY(!text.contains(QStringLiteral("08:15 H")));

    // The scan picture is in it.
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    QVERIFY2(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= 3, qPrintable(images));

    // The appendix is what reached the robot.
    const QStringList appendix = appendixCommands(text);
    QCOMPARE(appendix, s.sim.loggedCommands().mid(mark));
    const QStringList expected =
        scanning ? QStringList{"GetVersion", "GetWarranty",       "GetCharger",       "GetTime",
                               "GetErr",     "GetDigitalSensors", "GetAnalogSensors", "GetButtons",
                               "GetLDSScan", "GetMotors",         "GetSchedule",      "GetLifeStatLog"}
                 : QStringList{"GetVersion",   "GetWarranty",       "GetCharger",       "GetTime",
                               "GetErr",       "GetDigitalSensors", "GetAnalogSensors", "GetButtons",
                               "TestMode On",  "SetLDSRotation on", "GetLDSScan",       "SetLDSRotation off",
                               "TestMode Off", "GetMotors",         "GetSchedule",      "GetLifeStatLog"};
    QCOMPARE(appendix, expected);

    // Test mode and rotation as before.
    QCOMPARE(Robot->TestMode, scanning);
    QCOMPARE(frmMain->LdsRotationOn, scanning);
    QCOMPARE(frmMain->ui.chTestMode->isChecked(), scanning);
    QVERIFY(frmMain->ui.btnSaveReport->isEnabled());
}

void TestReport::refusedCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("section");
    QTest::newRow("GetWarranty") << QStringLiteral("GetWarranty") << QStringLiteral("Warranty codes");
    QTest::newRow("GetErr") << QStringLiteral("GetErr") << QStringLiteral("4. Errors");
}

void TestReport::refusedCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, section);
    PageSession s;
    QVERIFY(s.start(true, 0, {QStringLiteral("--refuse"), command}));
    const QString file = s.program.folder() + QStringLiteral("/old.pdf");
    startReport(s, file);
    waitForReport();
    QVERIFY(s.program.errors.isEmpty());
    const QString text = pdfText(file);
    // The refusal in its own section, and only there.
    const qsizetype at = text.indexOf(section);
    QVERIFY(at >= 0);
    const qsizetype na = text.indexOf(QStringLiteral("not available: the robot does not know this command"));
    QVERIFY(na > at);
    QCOMPARE(text.count(QStringLiteral("not available")), 1);
    // The rest of the report is complete.
    for (const char* expected : {"2. Battery", "5. Sensors", "6. Laser scanner", "7. Motors", "8. Schedule",
                                 "runID,statID", "Appendix: the commands sent"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    QVERIFY(appendixCommands(text).contains(command));
}

void TestReport::cancelLeavesNoFile()
{
    PageSession s;
    // Each reply is delayed by 50 ms so that the report is still under way when the test presses
    // Cancel.
    QVERIFY(s.start(true, 0, {QStringLiteral("--reply-delay-ms"), QStringLiteral("50")}));
    // Listed before the start, so the comparison at the end shows up any file the cancelled report
    // left behind, finished or not.
    const QStringList before = filesIn(s.program.folder());
    startReport(s, s.program.folder() + QStringLiteral("/cancelled.pdf"));
    // Cancelled while the scanner turns for the report.
    QTRY_VERIFY_WITH_TIMEOUT(s.sent().contains(QStringLiteral("SetLDSRotation on")), 20000);
    auto* progress = frmMain->findChild<QProgressDialog*>(QStringLiteral("dlgReportProgress"));
    QVERIFY(progress);
    // Searched without a name, so this takes the first push button found in the progress dialog.
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The report counts as ended as soon as the click returns; the wait after it gives the last
    // commands and late events time to finish.
    QVERIFY(!ModuleMain->ReportRunning());
    ProgramFixture::idle(300);
    QCOMPARE(filesIn(s.program.folder()), before);
    const QStringList sent = s.sent();
    // The commands that put the robot back still go out after Cancel, in the reverse of the order
    // used for switching on: rotation first, then test mode.
    QCOMPARE(sent.mid(sent.size() - 2), (QStringList{"SetLDSRotation off", "TestMode Off"}));
    // GetLifeStatLog is the last command of a complete report, so its absence shows that the
    // collection stopped early.
    QVERIFY(!sent.contains(QStringLiteral("GetLifeStatLog")));
    QVERIFY(!Robot->TestMode);
    QVERIFY(frmMain->ui.btnSaveReport->isEnabled());
}

void TestReport::refusedTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("atStart"); // refused when chosen, before anything is collected
    QTest::addColumn<QString>("reason");
    QTest::newRow("a device") << "device" << true << "it is a device, not a regular file";
    QTest::newRow("a FIFO") << "fifo" << true << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("a FIFO put there while collecting")
        << "late fifo" << false << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("a full disk (64 KB tmpfs)") << "tmpfs" << false << "No space left on device";
}

// A place the report may not go or cannot be written to: the user is told why and asked for
// another place, the report collected once is written there whole, and what stood at the first
// place is left as it was.
void TestReport::refusedTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, atStart);
    QFETCH(QString, reason);
    PageSession s;
    QVERIFY(s.start(true, 0));
    const QString folder = s.program.folder();
    QString bad = folder + QStringLiteral("/bad.pdf");
    bool mounted = false;
    if (target == QLatin1String("device")) {
        // A copy of /dev/null where we may make one, else a link to it.
        if (::geteuid() == 0)
            QVERIFY(::mknod(QFile::encodeName(bad).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), bad));
    } else if (target == QLatin1String("fifo")) {
        QVERIFY(makeFifo(bad));
    } else if (target == QLatin1String("tmpfs")) {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        QVERIFY(QDir(folder).mkdir(QStringLiteral("disk")));
        bad = folder + QStringLiteral("/disk/bad.pdf");
        if (::mount("tmpfs", QFile::encodeName(folder + QStringLiteral("/disk")).constData(), "tmpfs", 0,
                    "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here");
        mounted = true;
    }
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount2(QFile::encodeName(folder + QStringLiteral("/disk")).constData(), MNT_DETACH);
    });
    const QString good = folder + QStringLiteral("/good.pdf");
    s.program.saveFileNames = {bad, good};
    startReport(s, QString());
    if (atStart) {
        // Told before the collection starts, and asked again: the click's handler has sent the
        // first step for the good name, nothing after it.
        QCOMPARE(s.program.saveRequests.size(), 2);
        QVERIFY(s.sent().contains(QStringLiteral("GetVersion")));
        QVERIFY(!s.sent().contains(QStringLiteral("GetWarranty")));
    } else if (target == QLatin1String("late fifo")) {
        QTRY_VERIFY_WITH_TIMEOUT(s.sent().contains(QStringLiteral("GetVersion")), 10000);
        QVERIFY(makeFifo(bad));
    }
    waitForReport();
    QVERIFY2(s.program.errors.isEmpty(), qPrintable(s.program.errors.join(QLatin1Char('\n'))));
    QCOMPARE(s.program.saveRequests.size(), 2);
    QCOMPARE(s.program.messages.size(), 1);
    const QString told = s.program.messages.constFirst();
    QVERIFY2(told.startsWith(QStringLiteral("Cannot write the report \"%1\": %2").arg(bad, reason)),
             qPrintable(told));
    QCOMPARE(told.contains(QStringLiteral("What was collected is kept")), !atStart);
    // Collected once, written whole to the second place.
    QCOMPARE(s.sent().count(QStringLiteral("GetVersion")), 1);
    const QString text = pdfText(good);
    for (const char* expected : {"1. Robot", "8. Schedule", "runID,statID", "Appendix: the commands sent"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    struct stat st
    {
    };
    const bool exists = ::stat(QFile::encodeName(bad).constData(), &st) == 0;
    if (target == QLatin1String("device"))
        QVERIFY(exists && S_ISCHR(st.st_mode));
    else if (target == QLatin1String("tmpfs"))
        QVERIFY(!exists);
    else
        QVERIFY(exists && S_ISFIFO(st.st_mode));
    if (mounted)
        QCOMPARE(QDir(folder + QStringLiteral("/disk")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestReport::linkLostAtAStep_data()
{
    QTest::addColumn<QString>("step"); // the command the robot freezes or goes at
    QTest::addColumn<bool>("killed");  // else stopped (SIGSTOP)
    QTest::addColumn<bool>("save");    // the answer to the question
    QTest::addColumn<int>("notAsked"); // sections that say so
    QTest::addColumn<bool>("leftOn");  // test mode and the laser left on by the report
    QTest::newRow("GetDigitalSensors, stopped") << "GetDigitalSensors" << false << true << 6 << false;
    QTest::newRow("GetDigitalSensors, killed") << "GetDigitalSensors" << true << true << 6 << false;
    QTest::newRow("GetDigitalSensors, killed, not saved")
        << "GetDigitalSensors" << true << false << 0 << false;
    QTest::newRow("GetLDSScan, stopped") << "GetLDSScan" << false << true << 3 << true;
    QTest::newRow("GetLDSScan, killed") << "GetLDSScan" << true << true << 3 << true;
    QTest::newRow("SetLDSRotation on, killed") << "SetLDSRotation on" << true << true << 4 << true;
    QTest::newRow("GetMotors, killed: everything switched off before")
        << "GetMotors" << true << true << 2 << false;
}

// The robot freezes or its link goes at one step of the report: the user sees the lost-link box
// and is asked whether to save what was collected; the file says so on its first page, each
// section never asked says so, and what the report switched on and could not switch off is named.
// What the robot was left doing is what reached it.
void TestReport::linkLostAtAStep()
{
    QFETCH(QString, step);
    QFETCH(bool, killed);
    QFETCH(bool, save);
    QFETCH(int, notAsked);
    QFETCH(bool, leftOn);
    PageSession s;
    QVERIFY(s.start(true, 0, {killed ? QStringLiteral("--die-at") : QStringLiteral("--stop-at"), step}));
    const auto release = qScopeGuard([&] {
        if (!killed && s.sim.processId() > 0)
            ::kill(pid_t(s.sim.processId()), SIGKILL);
    });
    s.program.yes = save;
    const QString file = s.program.folder() + QStringLiteral("/report.pdf");
    startReport(s, file);
    waitForReport();

    // What the user saw: the lost-link box, then the question naming the step.
    QCOMPARE(s.program.errors.size(), 1);
    QVERIFY2(s.program.errors.constFirst().startsWith(QStringLiteral("The robot's link is gone")),
             qPrintable(s.program.errors.constFirst()));
    QCOMPARE(s.program.questions,
             QStringList{
                 QStringLiteral("The report is incomplete: the link was lost at %1. Save what was collected?")
                     .arg(step)});
    QVERIFY(!RobotConnect->Connected);
    QVERIFY(!frmMain->findChild<QProgressDialog*>(QStringLiteral("dlgReportProgress")) ||
            !frmMain->findChild<QProgressDialog*>(QStringLiteral("dlgReportProgress"))->isVisible());

    // What the robot was left doing: the last switches that reached it.
    const QStringList reached = s.sentWithReadings();
    QCOMPARE(reached.last(), step);
    const auto lastOf = [&reached](const QString& a, const QString& b) {
        return reached.lastIndexOf(a) > reached.lastIndexOf(b);
    };
    QCOMPARE(lastOf(QStringLiteral("TestMode On"), QStringLiteral("TestMode Off")), leftOn);
    QCOMPARE(lastOf(QStringLiteral("SetLDSRotation on"), QStringLiteral("SetLDSRotation off")), leftOn);

    // What the file says.
    if (!save) {
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    const QString text = pdfText(file);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    const qsizetype incomplete =
        text.indexOf(QStringLiteral("The report is incomplete: the link was lost at %1.").arg(step));
    QVERIFY(incomplete >= 0);
    QVERIFY(incomplete < text.indexOf(QLatin1Char('\f'))); // on the first page
    QCOMPARE(text.contains(QStringLiteral("Test mode and the laser may still be on: connect again and switch "
                                          "them off.")),
             leftOn);
    QCOMPARE(text.count(QStringLiteral("not asked: the link was lost before this step")), notAsked);
    QVERIFY(!text.contains(QStringLiteral("not available: no reply")));
    QVERIFY(text.contains(QStringLiteral("SIM00000AA"))); // what came before is there
}

// Creates a full QApplication, which the main window and its dialogs need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
