// A session recorded through the real window against the simulator (connect, sensors, three
// scans, a motor on and off, disconnect), then opened in a fresh program, which replays it on a
// simulator of its own: every page shows what it showed, and the robot of the recording hears
// nothing. Also the status bar's figures, and the messages when a recording cannot be made,
// ends itself or is no recording.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uRecording.h"
#include "robot/uSessionRecorder.h"
#include "rules/uStatusText.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include <sys/stat.h>

namespace {

constexpr int kOptionsPage = 0;
constexpr int kSensorsPage = 1;
constexpr int kScannerPage = 2;
constexpr int kMotorsPage = 3;

QString statusField(const char* name)
{
    const auto* label = frmMain->StatusBar1->findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisibleTo(frmMain) ? label->text() : QString();
}

QString recordingField()
{
    return statusField("lbStatusRecording");
}

// Every cell of the sensor grid, row by row.
QStringList sensorGrid()
{
    QStringList cells;
    for (int r = 0; r < sensorRowCount(); ++r)
        cells << sensorCell(r, 0) + QLatin1Char('=') + sensorCell(r, 1);
    return cells;
}

// One sensor refresh on the Sensors page, the timer left to the test.
QStringList refreshSensors()
{
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    ModuleMain->TimerSensors->stop();
    ModuleMain->TimerSensorsTimer();
    settleReads();
    return sensorGrid();
}

// The scanner switched on, three scans by hand, switched off: each scan's readings.
QList<QList<QStringList>> threeScans()
{
    frmMain->ui.PageControl1->setCurrentIndex(kScannerPage);
    clickBox(frmMain->ui.chkScanLDS);
    ModuleMain->TimerScan->stop();
    QList<QList<QStringList>> scans;
    for (int i = 0; i < 3; ++i) {
        ModuleMain->TimerScanTimer();
        settleReads();
        scans << scanSlots();
    }
    clickBox(frmMain->ui.chkScanLDS);
    return scans;
}

// The brush on and off on the Motors page.
void brushOnAndOff()
{
    frmMain->ui.PageControl1->setCurrentIndex(kMotorsPage);
    clickBox(frmMain->ui.chBrush);
    ProgramFixture::idle();
    clickBox(frmMain->ui.chBrush);
    frmMain->ui.PageControl1->setCurrentIndex(kOptionsPage);
}

} // namespace

class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    void recordedSessionReplays();
    void recordingEndsWithAMessage();
    void refusals_data();
    void refusals();
};

void TestReplay::recordedSessionReplays()
{
    PageSession s;
    QVERIFY(s.start(false, kOptionsPage));
    ModuleMain->TimerSensors->stop();
    const QString path = QDir(s.program.folder()).filePath(QStringLiteral("session.jsonl"));
    s.program.saveFileName = path;
    ProgramFixture::idle();
    QVERIFY(!frmMain->ui.btnStopRecording->isEnabled());
    clickButton(frmMain->ui.btnRecordSession);
    QVERIFY(RobotConnect->Recorder->isRecording());
    QVERIFY(frmMain->ui.btnStopRecording->isEnabled());
    QCOMPARE(recordingField(), StatusText::recordingText(0, QFileInfo(path).size()));

    QVERIFY(connectTo(s.sim));
    const QString version = frmMain->ui.textVersion->toPlainText();
    QVERIFY(version.contains(QLatin1String("XV28")));
    const QStringList sensors = refreshSensors();
    QVERIFY(sensors.size() > 20);
    const QList<QList<QStringList>> scans = threeScans();
    QVERIFY(scans.at(0) != scans.at(2)); // the simulator's scans differ: their order shows
    brushOnAndOff();
    ProgramFixture::idle();
    const TSessionRecorder::Status running = RobotConnect->Recorder->status();
    QCOMPARE(recordingField(), StatusText::recordingText(running.exchanges, running.bytes));
    clickButton(frmMain->ui.Button5);
    clickButton(frmMain->ui.btnStopRecording);
    QVERIFY(!RobotConnect->Recorder->isRecording());
    QCOMPARE(recordingField(), QString());

    // Private, and everything that went out is in it, with nothing else.
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    const Recording::Contents recording = Recording::read(readFile(path));
    QVERIFY2(recording.error.isEmpty(), qPrintable(recording.error));
    QStringList recorded;
    for (const Recording::Entry& e : recording.entries) {
        if (e.kind == Recording::Entry::Kind::Exchange)
            recorded << e.command;
    }
    const QStringList toRobot = s.sim.loggedCommands();
    QCOMPARE(recorded, toRobot);
    QVERIFY(recorded.contains(QStringLiteral("SetMotor BrushEnable")));
    QCOMPARE(recording.entries.at(1).kind, Recording::Entry::Kind::Connect);
    QCOMPARE(recording.entries.at(1).address, s.sim.linkPath());
    // The robot's line after its version: what the version box read.
    QCOMPARE(recording.entries.at(3).kind, Recording::Entry::Kind::Robot);
    QCOMPARE(recording.entries.at(3).model, QStringLiteral("XV28"));
    QCOMPARE(recording.entries.at(3).software, QStringLiteral("3.4.24079"));
    QVERIFY(version.contains(QLatin1String("Serial Number,") + recording.entries.at(3).serial));
    QCOMPARE(recording.entries.last().kind, Recording::Entry::Kind::Stop);

    // A fresh program: nothing of the first one's pages is left.
    s.program.stop();
    s.program.start();
    ModuleMain->TimerGetTime->stop();
    ModuleMain->TimerSensors->stop();
    s.program.openFileName = path;
    clickButton(frmMain->ui.btnOpenRecording);
    QVERIFY2(RobotConnect->Connected, qPrintable(s.program.messages.join(QLatin1Char('\n'))));
    QVERIFY(RobotConnect->Endpoint != s.sim.linkPath());
    QVERIFY(s.program.messages.isEmpty());
    // The link field names the recording, not the simulator's pty.
    QCOMPARE(statusField("lbStatusLink"), StatusText::replayText(path, recording.entries.first().at));
    QVERIFY(statusField("lbStatusLink").startsWith(QLatin1String("replay of session.jsonl, recorded ")));
    QCOMPARE(recordingField(), QString());

    QCOMPARE(frmMain->ui.textVersion->toPlainText(), version);
    QCOMPARE(refreshSensors(), sensors);
    QCOMPARE(threeScans(), scans);
    brushOnAndOff();
    clickButton(frmMain->ui.Button5);
    QVERIFY(!RobotConnect->Connected);
    QCOMPARE(statusField("lbStatusLink"), ustrres::statusnotconnected());
    // The recording's robot heard nothing of the replay.
    QCOMPARE(s.sim.loggedCommands(), toRobot);
}

// At its size limit the recording ends; the message comes on the window's own turn, once.
void TestReplay::recordingEndsWithAMessage()
{
    PageSession s;
    QVERIFY(s.start(false, kOptionsPage));
    s.program.saveFileName = QDir(s.program.folder()).filePath(QStringLiteral("small.jsonl"));
    RobotConnect->Recorder->maxBytes = 2000;
    clickButton(frmMain->ui.btnRecordSession);
    QVERIFY(connectTo(s.sim));
    QVERIFY(!RobotConnect->Recorder->isRecording());
    ProgramFixture::idle();
    QCOMPARE(s.program.messages,
             QStringList{
                 ustrres::recordingfull().arg(s.program.saveFileName).arg(Recording::kMaxBytes / 1000000)});
    QVERIFY(!frmMain->ui.btnStopRecording->isEnabled());
    QCOMPARE(recordingField(), QString());
    QVERIFY(RobotConnect->Connected);
}

void TestReplay::refusals_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("contents"); // written to target first, when not null
    QTest::addColumn<QString>("message");
    QTest::newRow("record into a folder") << true << "." << QByteArray() << ustrres::errorstartrecording();
    QTest::newRow("open a reply file")
        << false << "reply.txt" << QByteArray("GetVersion\r\nComponent,Major\r\n")
        << ustrres::errornotrecording();
    QTest::newRow("open a folder") << false << "." << QByteArray() << ustrres::errornotrecording();
}

void TestReplay::refusals()
{
    QFETCH(bool, record);
    QFETCH(QString, target);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    PageSession s;
    QVERIFY(s.start(false, kOptionsPage));
    const QString path = QDir(s.program.folder()).filePath(target);
    if (!contents.isNull())
        writeFile(path, contents);
    s.program.saveFileName = path;
    s.program.openFileName = path;
    clickButton(record ? frmMain->ui.btnRecordSession : frmMain->ui.btnOpenRecording);
    QCOMPARE(s.program.messages.size(), 1);
    QVERIFY2(s.program.messages.first().startsWith(message.section(QLatin1String("%1"), 0, 0)),
             qPrintable(s.program.messages.first()));
    QVERIFY(!RobotConnect->Connected);
    QVERIFY(!RobotConnect->Recorder->isRecording());
    QCOMPARE(recordingField(), QString());
}

QTEST_MAIN(TestReplay)
#include "tst_replay.moc"
