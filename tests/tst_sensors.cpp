// The Sensors page against the simulator: what one refresh sends and when, the grid kept in place,
// its colours in and out of test mode, and both copy paths.
#include "PageSession.h"
#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSensors.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int kSensorsPage = 1;

QString iniFor(const QString& port)
{
    return QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(port);
}

const QStringList kRefresh = {QStringLiteral("GetDigitalSensors"), QStringLiteral("GetAnalogSensors"),
                              QStringLiteral("GetButtons"), QStringLiteral("GetCharger"),
                              QStringLiteral("GetCharger")};

TSensorGrid* grid()
{
    return frmMain->ui.listSensors;
}

QModelIndex cellIndex(int row, int column)
{
    return grid()->model()->index(row, column);
}

int rowOf(const QString& name)
{
    return sensorRowOf(name);
}

QString valueOf(const QString& name)
{
    const int r = rowOf(name);
    return r < 0 ? QStringLiteral("(no row)") : sensorCell(r, 1);
}

// The colour the grid shows in a cell, away from its text.
QColor shownColour(const QString& name, int column)
{
    const int r = rowOf(name);
    if (r < 0)
        return {};
    grid()->scrollTo(cellIndex(r, column));
    ProgramFixture::idle();
    const QRect rect = grid()->visualRect(cellIndex(r, column));
    const QImage shot = grid()->viewport()->grab().toImage();
    // Away from the text; the last row may show only its top half.
    return shot.pixelColor(rect.right() - 3, std::min(rect.center().y(), shot.height() - 2));
}

const QColor kGrey(128, 128, 128), kRed(255, 191, 191), kGreen(192, 240, 208);

void refresh()
{
    ModuleMain->TimerSensorsTimer();
    settleReads();
    ProgramFixture::idle();
}

// Starts the program against a simulator, on the Sensors page, with the timers driven by hand.
bool connectProgram(ProgramFixture& program)
{
    if (!program.startOnCommandsPage())
        return false;
    ModuleMain->TimerSensors->stop();
    clickButton(frmMain->ui.Button4);
    return RobotConnect->Connected && program.messages.isEmpty();
}

// Connected over the pty on the Sensors page, refreshes driven by hand.
bool startOnSensorsPage(PageSession& s)
{
    if (!s.start(true, kSensorsPage))
        return false;
    ModuleMain->TimerSensors->stop();
    return true;
}

} // namespace

class TestSensors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refreshSendsFiveCommandsOnlyWhileShown();
    void coloursFollowTestMode();
    void gridKeepsRowsSelectionAndScroll();
    void gridBoundSaidOnce();
    void copyPaths();
    void autoUpdateBoxRunsTheTimer();
};

void TestSensors::refreshSendsFiveCommandsOnlyWhileShown()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(QStringLiteral("TCP:127.0.0.1:%1").arg(sim.tcpPort())));
    QVERIFY(connectProgram(program));
    const int afterConnect = int(withoutClock(sim.loggedCommands()).size());

    // Another page shows: ticks send nothing.
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), afterConnect);

    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(afterConnect), kRefresh);
    QCOMPARE(sensorCell(0, 0), QStringLiteral("____   Discrete:   ____"));
    QCOMPARE(sensorCell(0, 1), QString());
    QCOMPARE(valueOf(QStringLiteral("____   Charger:   ____")), QString());
    QCOMPARE(frmMain->ui.barFuelPercent->value(), valueOf(QStringLiteral("FuelPercent")).toInt());

    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(afterConnect), kRefresh + kRefresh);

    // Leaving the page stops the exchanges at the next tick; coming back resumes them.
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage + 4);
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), afterConnect + 10);
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), afterConnect + 15);

    // A refresh leaves the keyboard where the user put it (the arrow keys drive only on the
    // Scanner page, so there is no remote control to hand it back to).
    frmMain->ui.chSensorAuto->setFocus();
    refresh();
    QVERIFY(frmMain->ui.chSensorAuto->hasFocus());

    // Disconnected: the action is disabled and the tick does nothing.
    QVERIFY(RobotConnect->Connected);
    QVERIFY(frmMain->ui.Button5->isEnabled());
    clickButton(frmMain->ui.Button5);
    QVERIFY(!RobotConnect->Connected);
    const int afterDisconnect = int(sim.loggedCommands().size());
    refresh();
    QCOMPARE(sim.loggedCommands().size(), afterDisconnect);
}

void TestSensors::coloursFollowTestMode()
{
    PageSession s;
    QVERIFY(startOnSensorsPage(s));
    refresh();

    // Outside test mode the wall, drop and magnet sensors are greyed with "OFF: ".
    QCOMPARE(valueOf(QStringLiteral("WallSensorInMM")), QStringLiteral("OFF: 60"));
    QCOMPARE(valueOf(QStringLiteral("RightMagSensor")), QStringLiteral("OFF: 32768"));
    QCOMPARE(shownColour(QStringLiteral("WallSensorInMM"), 0), kGrey);
    QCOMPARE(shownColour(QStringLiteral("WallSensorInMM"), 1), kGrey);
    QCOMPARE(valueOf(QStringLiteral("SNSR_DUSTBIN_IS_IN")), QStringLiteral("True"));
    QCOMPARE(shownColour(QStringLiteral("SNSR_DUSTBIN_IS_IN"), 1), kGreen);
    QCOMPARE(valueOf(QStringLiteral("BTN_START")), QStringLiteral("False"));
    QCOMPARE(shownColour(QStringLiteral("BTN_START"), 0), kRed);
    QCOMPARE(valueOf(QStringLiteral("ChargingActive")), QStringLiteral("0"));
    const QColor plain = shownColour(QStringLiteral("ChargingActive"), 1);
    QVERIFY(plain != kGrey && plain != kRed && plain != kGreen);
    QCOMPARE(shownColour(QStringLiteral("____   Analog:   ____"), 1), plain);

    // A selected row shows the grid's selection colours instead.
    grid()->selectRow(rowOf(QStringLiteral("BTN_START")));
    QCOMPARE(shownColour(QStringLiteral("BTN_START"), 1), grid()->palette().color(QPalette::Highlight));
    grid()->clearSelection();

    // In test mode the same rows show the robot's numbers unpainted; the charger's two turn grey.
    ModuleMain->actTestModeEnabled->execute();
    QVERIFY(Robot->TestMode);
    refresh();
    const QString wall = valueOf(QStringLiteral("WallSensorInMM"));
    QVERIFY2(!wall.startsWith(QStringLiteral("OFF")) && wall.toInt() >= 0, qPrintable(wall));
    QCOMPARE(shownColour(QStringLiteral("WallSensorInMM"), 1), plain);
    QCOMPARE(valueOf(QStringLiteral("ChargingActive")), QStringLiteral("OFF: 0"));
    QCOMPARE(valueOf(QStringLiteral("ChargingEnabled")), QStringLiteral("OFF: 0"));
    QCOMPARE(shownColour(QStringLiteral("ChargingActive"), 0), kGrey);
    QCOMPARE(shownColour(QStringLiteral("ChargingEnabled"), 1), kGrey);

    // "(only in test mode)" anywhere in a value is grey in either mode.
    frmMain->ui.listSensors->ShowSensorLines(
        NameValueList(QStringList{QStringLiteral("Extra=0 (only in test mode)")}));
    QCOMPARE(shownColour(QStringLiteral("Extra"), 1), kGrey);
}

void TestSensors::gridKeepsRowsSelectionAndScroll()
{
    PageSession s;
    QVERIFY(startOnSensorsPage(s));
    refresh();
    const int rows = sensorRowCount();
    QVERIFY2(rows >= 50, qPrintable(QString::number(rows)));
    // At the window's first-start size the two columns fit the grid beside its vertical scroll
    // bar: nothing to scroll sideways to; the value column takes what the name column leaves.
    QCOMPARE(frmMain->size(), QSize(604, 580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight));
    QVERIFY(grid()->verticalScrollBar()->isVisible());
    QCOMPARE(grid()->columnWidth(0), 181);
    QCOMPARE(grid()->columnWidth(0) + grid()->columnWidth(1), grid()->viewport()->width());
    QVERIFY(!grid()->horizontalScrollBar()->isVisible());
    // The model's items: each cell's persistent index stays on its row, and the model is never
    // reset, relaid out or cut.
    QList<QPersistentModelIndex> items;
    for (int r = 0; r < rows; ++r)
        items << cellIndex(r, 0) << cellIndex(r, 1);
    const QAbstractItemModel* model = grid()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy relayouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);

    selectSensorRows(3, 5);
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum() / 2);
    const int scroll = grid()->verticalScrollBar()->value();
    QVERIFY(scroll > 0);

    // A button held on the robot (through the other endpoint) changes one value in place.
    s.tellRobot(QStringLiteral("SimButton BTN_START 1"));
    refresh();
    refresh();
    QCOMPARE(valueOf(QStringLiteral("BTN_START")), QStringLiteral("True"));
    QCOMPARE(sensorRowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(QModelIndex(items.at(2 * r)), cellIndex(r, 0));
        QCOMPARE(QModelIndex(items.at(2 * r + 1)), cellIndex(r, 1));
    }
    QCOMPARE(resets.size() + relayouts.size() + removals.size() + moves.size(), 0);
    const QItemSelection selected = grid()->selectionModel()->selection();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().top(), 3);
    QCOMPARE(selected.first().bottom(), 5);
    QCOMPARE(grid()->verticalScrollBar()->value(), scroll);

    // Another robot, of the D series: the first robot's rows stay, emptied (their values were
    // that robot's) until this one reports them; the new names are appended below them.
    clickButton(frmMain->ui.Button5);
    QCOMPARE(sensorRowCount(), rows);
    SimProcess dSeries;
    QVERIFY2(dSeries.start({QStringLiteral("--d-series")}), qPrintable(dSeries.errorText()));
    frmMain->ui.textComPortN->setCurrentText(dSeries.linkPath());
    clickButton(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    refresh();
    QCOMPARE(valueOf(QStringLiteral("WallSensorInMM")), QString());
    QVERIFY2(rowOf(QStringLiteral("BatteryVoltage")) >= rows,
             qPrintable(QString::number(rowOf("BatteryVoltage"))));
    QVERIFY(valueOf(QStringLiteral("BatteryVoltage")).startsWith(QStringLiteral("mV=")));
    QCOMPARE(valueOf(QStringLiteral("WallSensor")), QStringLiteral("mm=60"));
    QCOMPARE(valueOf(QStringLiteral("BTN_START")), QStringLiteral("False"));
    for (int r = 0; r < rows; ++r)
        QCOMPARE(QModelIndex(items.at(2 * r)), cellIndex(r, 0));
    QCOMPARE(resets.size() + relayouts.size() + removals.size() + moves.size(), 0);
}

// A robot whose sensor names change on every refresh: the grid stops at its bound, the rows it
// has still follow their values, and the status bar says so once.
void TestSensors::gridBoundSaidOnce()
{
    constexpr int kRefreshes = 8;
    constexpr int kNewNames = 300; // per refresh: the bound is passed in the fourth
    QByteArrayList answers;
    for (int r = 0; r < kRefreshes; ++r) {
        QByteArray digital =
            "GetDigitalSensors\r\nDigital Sensor Name, Value\r\nKnown," + QByteArray::number(r % 2) + "\r\n";
        for (int i = 0; i < kNewNames; ++i)
            digital += "S" + QByteArray::number(r) + "_" + QByteArray::number(i) + ",1\r\n";
        answers << digital + '\x1a' << QByteArray("GetAnalogSensors\r\nSensorName,Value\r\n\x1a")
                << QByteArray("GetButtons\r\nButton Name,Pressed\r\n\x1a")
                << QByteArray("GetCharger\r\nLabel,Value\r\n\x1a")
                << QByteArray("GetCharger\r\nLabel,Value\r\n\x1a");
    }
    answers << QByteArray("TestMode Off\r\n\x1a"); // sent by the window as it closes
    PtyPeer peer(answers);
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    ModuleMain->TimerSensors->stop();
    RobotConnect->ConnectSerial(peer.slavePath());
    RobotConnect->Connected = true;
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    ProgramFixture::idle();

    const QString notice = ustrres::sensorgridfull().arg(Sensors::kMaxGridLines);
    refresh();
    const int firstRows = sensorRowCount(); // the headers, "Known" and the first new names
    QVERIFY2(firstRows > kNewNames, qPrintable(QString::number(firstRows)));
    refresh();
    refresh();
    QCOMPARE(sensorRowCount(), firstRows + 2 * kNewNames);
    QCOMPARE(frmMain->StatusNotice(), QString());
    refresh();
    QCOMPARE(sensorRowCount(), Sensors::kMaxGridLines);
    QCOMPARE(frmMain->StatusNotice(), notice);
    QVERIFY(notice.contains(QStringLiteral("1000")));

    frmMain->ShowStatusNotice(QString());
    for (int r = 4; r < kRefreshes; ++r)
        refresh();
    QCOMPARE(sensorRowCount(), Sensors::kMaxGridLines);
    QCOMPARE(frmMain->StatusNotice(), QString()); // once
    QCOMPARE(valueOf(QStringLiteral("Known")),
             (kRefreshes - 1) % 2 ? QStringLiteral("True") : QStringLiteral("False"));
    QVERIFY(RobotConnect->Connected);
    QVERIFY(program.errors.isEmpty());
    QCOMPARE(peer.received(5 * kRefreshes).count('\r'), 5 * kRefreshes);
}

void TestSensors::copyPaths()
{
    PageSession s;
    QVERIFY(startOnSensorsPage(s));
    refresh();

    QString expected;
    for (int r = 0; r < sensorRowCount(); ++r)
        expected += sensorCell(r, 0) + QLatin1Char('=') + sensorCell(r, 1) + QLatin1Char('\n');
    clickButton(frmMain->ui.Button6);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.startsWith(QStringLiteral("____   Discrete:   ____=\nSNSR_DC_JACK_CONNECT=False\n")));

    clickButton(frmMain->ui.Button5);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    clickButton(frmMain->ui.Button6);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    // The popup menu copies the selected rows with CR LF, connected or not.
    selectSensorRows(1, 2);
    ModuleMain->mnCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("SNSR_DC_JACK_CONNECT=False\r\nSNSR_DUSTBIN_IS_IN=True\r\n"));
    QCOMPARE(ModuleMain->PopupMenu1->actions().first()->text(), QStringLiteral("Copy"));
}

void TestSensors::autoUpdateBoxRunsTheTimer()
{
    ProgramFixture program;
    program.start();
    QVERIFY(frmMain->ui.chSensorAuto->isChecked());
    QVERIFY(ModuleMain->TimerSensors->isActive());
    QCOMPARE(ModuleMain->TimerSensors->interval(), 500);
    QTest::mouseClick(frmMain->ui.chSensorAuto, Qt::LeftButton);
    QVERIFY(!ModuleMain->TimerSensors->isActive());
    QTest::mouseClick(frmMain->ui.chSensorAuto, Qt::LeftButton);
    QVERIFY(ModuleMain->TimerSensors->isActive());
    // Not kept between runs.
    QTest::mouseClick(frmMain->ui.chSensorAuto, Qt::LeftButton);
    program.stop();
    QVERIFY(!program.readIni().contains(QStringLiteral("chSensorAuto")));
}

QTEST_MAIN(TestSensors)
#include "tst_sensors.moc"
