// The sensor plot in the whole program against the simulator: the grid's menu opens a window for
// the selected row, each refresh adds a point (the battery voltage falls while the vacuum runs),
// the plot breaks while another page shows, and its CSV holds what was plotted.
#include "Dialogs.h"
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "WindowHelpers.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uFrmPlot.h"
#include "uNeatoRobot.h"

#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QValueAxis>
#include <QtTest>

namespace {

constexpr int kSensorsPage = 1;

QString iniFor(const QString& port)
{
    return QStringLiteral("[MainForm]\ntextComPortN_Text=%1\nchAutoDetectPort_Checked=0\n").arg(port);
}

TSensorGrid* grid()
{
    return frmMain->ui.listSensors;
}

int rowOf(const QString& name)
{
    return sensorRowOf(name);
}

void refresh()
{
    ModuleMain->TimerSensorsTimer();
    ProgramFixture::idle();
}

QStringList withoutClock(QStringList commands)
{
    commands.removeAll(QStringLiteral("GetTime"));
    return commands;
}

// Starts the program against a simulator, on the Sensors page after one refresh, with the
// timers driven by hand.
bool connectProgram(ProgramFixture& program)
{
    if (!program.startOnCommandsPage())
        return false;
    ModuleMain->TimerSensors->stop();
    ProgramFixture::idle();
    QTest::mouseClick(frmMain->ui.Button4, Qt::LeftButton);
    ProgramFixture::idle();
    if (!RobotConnect->Connected || !program.messages.isEmpty())
        return false;
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    refresh();
    return sensorRowCount() > 0;
}

// Selects rows first..last of the grid and opens a plot from the popup menu.
TfrmPlot* plotFromMenu(int first, int last)
{
    grid()->clearSelection();
    selectSensorRows(first, last);
    const QList<TfrmPlot*> before = frmMain->findChildren<TfrmPlot*>();
    ModuleMain->mnPlot->trigger();
    ProgramFixture::idle();
    for (TfrmPlot* p : frmMain->findChildren<TfrmPlot*>()) {
        if (!before.contains(p))
            return p;
    }
    return nullptr;
}

QList<double> valuesOf(const TfrmPlot* plot)
{
    QList<double> v;
    for (const SensorPlot::Point& p : plot->trace().points())
        v << p.value;
    return v;
}

} // namespace

class TestPlot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menuOpensWindowForSelectedRow();
    void voltageFallsWhileVacuumRuns();
    void pauseWhileAnotherPageShows();
};

void TestPlot::menuOpensWindowForSelectedRow()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    const QList<QAction*> items = ModuleMain->PopupMenu1->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0), ModuleMain->mnCopy);
    QCOMPARE(items.at(1), ModuleMain->mnPlot);
    QCOMPARE(ModuleMain->mnPlot->text(), QStringLiteral("Plot over time"));

    // A selection of two rows plots its first.
    const int volts = rowOf(QStringLiteral("BatteryVoltageInmV"));
    QVERIFY(volts >= 0);
    QPointer<TfrmPlot> first = plotFromMenu(volts, volts + 1);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Quorvel - BatteryVoltageInmV"));
    QVERIFY(first->isVisible() && first->isWindow());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());

    const int fuel = rowOf(QStringLiteral("FuelPercent"));
    QPointer<TfrmPlot> second = plotFromMenu(fuel, fuel);
    QVERIFY(second && second != first);
    QCOMPARE(second->windowTitle(), QStringLiteral("Quorvel - FuelPercent"));

    // Points come from the refresh; the plots send nothing of their own.
    const qsizetype sent = withoutClock(sim.loggedCommands()).size();
    refresh();
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), sent + 10);
    QCOMPARE(first->trace().size(), 2);
    QCOMPARE(second->trace().size(), 2);
    QCOMPARE(second->trace().points().back().value, sensorCell(fuel, 1).toDouble());

    // Closing one ends its collection; the other goes on.
    first->close();
    QTRY_VERIFY(first.isNull());
    refresh();
    QCOMPARE(second->trace().size(), 3);

    // The grid itself is as before: Copy still copies the selection.
    grid()->clearSelection();
    selectSensorRows(fuel, fuel);
    ModuleMain->mnCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("FuelPercent=%1\r\n").arg(sensorCell(fuel, 1)));

    // The windows close with the program, and the settings file knows nothing of them.
    program.stop();
    QVERIFY(second.isNull());
    for (const QString& line : program.readIni().split(u'\n'))
        QVERIFY2(!line.section(u'=', 0, 0).contains(QStringLiteral("plot"), Qt::CaseInsensitive),
                 qPrintable(line));
}

void TestPlot::voltageFallsWhileVacuumRuns()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(QStringLiteral("TCP:127.0.0.1:%1").arg(sim.tcpPort())));
    QVERIFY(connectProgram(program));
    TfrmPlot* plot = plotFromMenu(rowOf(QStringLiteral("BatteryVoltageInmV")),
                                  rowOf(QStringLiteral("BatteryVoltageInmV")));
    QVERIFY(plot);

    ModuleMain->actTestModeEnabled->execute();
    QVERIFY(Robot->TestMode);
    RobotConnect->SendCommand(QStringLiteral("SetMotor VacuumOn VacuumSpeed 100"));
    // The simulated battery drains in real time; a shot of the plot can ask for a longer run.
    const int refreshes = qEnvironmentVariableIsSet("QUORVEL_PLOT_SHOT_REFRESHES")
                              ? qEnvironmentVariableIntValue("QUORVEL_PLOT_SHOT_REFRESHES")
                              : 12;
    for (int i = 0; i < refreshes; ++i) {
        QTest::qWait(400);
        refresh();
        // The point is the value the grid shows now.
        QCOMPARE(plot->trace().points().back().value,
                 sensorCell(rowOf(QStringLiteral("BatteryVoltageInmV")), 1).toDouble());
    }
    RobotConnect->SendCommand(QStringLiteral("SetMotor VacuumOff"));
    QCOMPARE(plot->trace().size(), refreshes);
    const QList<double> v = valuesOf(plot);
    QVERIFY2(v.last() < v.first() - 10, qPrintable(QStringLiteral("%1 -> %2").arg(v.first()).arg(v.last())));
    for (qsizetype i = 1; i < v.size(); ++i)
        QVERIFY2(v.at(i) <= v.at(i - 1), "the voltage rose while the vacuum ran");
    QVERIFY(plot->axisY()->min() <= v.last() && plot->axisY()->max() >= v.first());
    if (qEnvironmentVariableIsSet("QUORVEL_PLOT_SHOT_HOLD_MS"))
        QTest::qWait(qEnvironmentVariableIntValue("QUORVEL_PLOT_SHOT_HOLD_MS"));

    // Saved through the window's menu: a title line, then one line per point.
    program.saveFileName = QDir(program.folder()).filePath(QStringLiteral("discharge.csv"));
    plot->mnSaveCsv->trigger();
    QFile csv(program.saveFileName);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), refreshes + 2); // the last line end leaves an empty piece
    QCOMPARE(lines.first(), QByteArray("seconds,BatteryVoltageInmV"));
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression row(QStringLiteral("^[0-9]+\\.[0-9]{3},[0-9]+$"));
    for (int i = 0; i < refreshes; ++i) {
        const QString line = QString::fromLatin1(lines.at(i + 1));
        QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(line.section(u',', 1).toDouble(), v.at(i));
    }
}

void TestPlot::pauseWhileAnotherPageShows()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    TfrmPlot* plot = plotFromMenu(rowOf(QStringLiteral("VBattV")), rowOf(QStringLiteral("VBattV")));
    QVERIFY(plot);
    refresh();
    refresh();
    QCOMPARE(plot->trace().size(), 2);

    // Away from the page the ticks add nothing; back on it the line starts anew.
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage + 1);
    QElapsedTimer away;
    away.start();
    while (away.elapsed() < qint64(SensorPlot::kGapSeconds * 1000) + 300) {
        QTest::qWait(250);
        refresh();
    }
    QCOMPARE(plot->trace().size(), 2);
    frmMain->ui.PageControl1->setCurrentIndex(kSensorsPage);
    refresh();
    refresh();
    QList<bool> starts;
    for (const SensorPlot::Point& p : plot->trace().points())
        starts << p.startsSegment;
    QCOMPARE(starts, (QList<bool>{false, false, true, false}));
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
