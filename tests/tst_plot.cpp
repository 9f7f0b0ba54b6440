// The sensor plot in the whole program against the simulator: the grid's menu opens a window for
// the selected rows beside the main window, each refresh adds a point (the battery voltage falls
// while the vacuum runs), the plot breaks while another page shows, "Add to plot" adds a row to
// the plot in front, its CSV holds what was plotted; and "Save sensors..." writes the grid.
#include "PageSession.h"
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "WindowHelpers.h"
#include "platform/widgets/Dialogs.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "ui/uFrmPlot.h"

#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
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
    settleReads();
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
    void pointsWhateverPageShows();
    void addToPlotAndSaveTwoRows();
    void saveSensorsSnapshot();
    void rowsPickedOneByOne_data();
    void rowsPickedOneByOne();
};

void TestPlot::menuOpensWindowForSelectedRow()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    const QList<QAction*> items = ModuleMain->PopupMenu1->actions();
    QCOMPARE(items, (QList<QAction*>{ModuleMain->mnCopy, ModuleMain->mnPlot, ModuleMain->mnAddToPlot,
                                     ModuleMain->mnSaveSensors}));
    QCOMPARE(ModuleMain->mnPlot->text(), QStringLiteral("Plot over time"));
    QCOMPARE(ModuleMain->mnAddToPlot->text(), QStringLiteral("Add to plot"));
    QCOMPARE(ModuleMain->mnSaveSensors->text(), QStringLiteral("Save sensors..."));

    // A selection of two rows plots both in one window, beside the main window on its screen.
    const int volts = rowOf(QStringLiteral("BatteryVoltageInmV"));
    QVERIFY(volts >= 0);
    const QString next = sensorCell(volts + 1, 0);
    QPointer<TfrmPlot> first = plotFromMenu(volts, volts + 1);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Quorvel - BatteryVoltageInmV, ") + next);
    QCOMPARE(first->sensorNames(), (QStringList{QStringLiteral("BatteryVoltageInmV"), next}));
    QVERIFY(first->isVisible() && first->isWindow());
    const QRect screen = frmMain->screen()->availableGeometry();
    QVERIFY(screen.contains(first->frameGeometry()));
    QCOMPARE(first->screen(), frmMain->screen());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());

    const int fuel = rowOf(QStringLiteral("FuelPercent"));
    QPointer<TfrmPlot> second = plotFromMenu(fuel, fuel);
    QVERIFY(second && second != first);
    QCOMPARE(second->windowTitle(), QStringLiteral("Quorvel - FuelPercent"));
    QVERIFY(screen.contains(second->frameGeometry()));
    QVERIFY(second->frameGeometry() != first->frameGeometry());

    // Points come from the refresh; the plots send nothing of their own.
    const qsizetype sent = withoutClock(sim.loggedCommands()).size();
    refresh();
    refresh();
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), sent + 10);
    QCOMPARE(first->trace(0).size(), 2);
    QCOMPARE(first->trace(1).size(), 2);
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
    QCOMPARE(lines.first(), QByteArray("time,seconds,BatteryVoltageInmV"));
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression row(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-"
                                                "9]{3}[+-][0-9]{2}:[0-9]{2},[0-9]+\\.[0-9]{3},[0-9]+$"));
    for (int i = 0; i < refreshes; ++i) {
        const QString line = QString::fromLatin1(lines.at(i + 1));
        QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(line.section(u',', 2).toDouble(), v.at(i));
        // The clock time is the opening time plus the seconds.
        const QDateTime at = QDateTime::fromString(line.section(u',', 0, 0), Qt::ISODateWithMs);
        QCOMPARE(plot->openedAt().msecsTo(at), std::llround(line.section(u',', 1, 1).toDouble() * 1000));
    }
}

void TestPlot::pointsWhateverPageShows()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    QPointer<TfrmPlot> plot = plotFromMenu(rowOf(QStringLiteral("VBattV")), rowOf(QStringLiteral("VBattV")));
    QVERIFY(plot);
    refresh();
    QCOMPARE(plot->trace().size(), 1);

    // On the Motors page with a motor started, the plot's reads keep their share of the link
    // beside the motors' own: no gap in the line.
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet1);
    ProgramFixture::idle();
    clickBox(frmMain->ui.chBrush);
    const qsizetype mark = sim.loggedCommands().size();
    QElapsedTimer away;
    away.start();
    while (away.elapsed() < qint64(SensorPlot::kGapSeconds * 1000) + 300) {
        QTest::qWait(250);
        refresh();
    }
    const QStringList sent = sim.loggedCommands().mid(mark);
    QVERIFY(sent.contains(QStringLiteral("GetMotors")));
    QVERIFY(sent.contains(QStringLiteral("GetAnalogSensors")));
    QVERIFY(plot->trace().size() > 3);
    for (const SensorPlot::Point& p : plot->trace().points())
        QVERIFY(!p.startsSegment);
    clickBox(frmMain->ui.chBrush);

    // Without a plot the sensors are read only while their page shows.
    plot->close();
    QTRY_VERIFY(plot.isNull());
    const qsizetype closed = sim.loggedCommands().size();
    refresh();
    refresh();
    QVERIFY(!sim.loggedCommands().mid(closed).contains(QStringLiteral("GetAnalogSensors")));
}

void TestPlot::addToPlotAndSaveTwoRows()
{
    // Numbers and times in the file stay as they are under a German locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));

    // With no plot open, "Add to plot" opens one.
    const int volts = rowOf(QStringLiteral("BatteryVoltageInmV"));
    selectSensorRows(volts, volts);
    ModuleMain->mnAddToPlot->trigger();
    ProgramFixture::idle();
    QCOMPARE(frmMain->findChildren<TfrmPlot*>().size(), 1);
    TfrmPlot* older = frmMain->findChildren<TfrmPlot*>().first();
    // The newest plot is in front, and a row goes to it.
    TfrmPlot* plot = plotFromMenu(volts, volts);
    QVERIFY(plot && plot != older);
    QCOMPARE(TfrmPlot::front(), plot);
    const int amps = rowOf(QStringLiteral("CurrentInmA"));
    QVERIFY(amps >= 0);
    grid()->clearSelection();
    selectSensorRows(amps, amps);
    ModuleMain->mnAddToPlot->trigger();
    QCOMPARE(plot->sensorNames(), (QStringList{"BatteryVoltageInmV", "CurrentInmA"}));
    QCOMPARE(older->sensorNames(), QStringList{"BatteryVoltageInmV"});
    QCOMPARE(plot->legendTexts(), (QStringList{"BatteryVoltageInmV (mV)", "CurrentInmA (mA)"}));
    QCOMPARE(plot->valueAxes().size(), 2);
    // Again: nothing doubled.
    ModuleMain->mnAddToPlot->trigger();
    QCOMPARE(plot->lineCount(), 2);

    refresh();
    refresh();
    QCOMPARE(plot->trace(0).size(), 2);
    QCOMPARE(plot->trace(1).size(), 2);
    QCOMPARE(plot->trace(1).points().back().value, sensorCell(amps, 1).toDouble());

    program.saveFileName = QDir(program.folder()).filePath(QStringLiteral("two"));
    plot->mnSaveCsv->trigger();
    QCOMPARE(program.saveRequests.size(), 1);
    QCOMPARE(program.saveRequests.first().fileName, QStringLiteral("BatteryVoltageInmV_CurrentInmA.csv"));
    QFile csv(program.saveFileName + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QByteArray("time,seconds,BatteryVoltageInmV,CurrentInmA"));
    const SensorPlot::Point& v = plot->trace(0).points().front();
    const SensorPlot::Point& a = plot->trace(1).points().front();
    QCOMPARE(v.seconds, a.seconds);
    // The local time with milliseconds and the zone's offset, the seconds with three decimals and
    // a point whatever the locale, the values as the robot wrote them.
    static const QRegularExpression line(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}"
                                                        "[+-]\\d\\d:\\d\\d),(\\d+\\.\\d{3}),(\\d+),(\\d+)$"));
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(lines.at(1)));
    QVERIFY2(m.hasMatch(), lines.at(1).constData());
    QCOMPARE(QDateTime::fromString(m.captured(1), Qt::ISODateWithMs),
             plot->openedAt().addMSecs(qRound64(v.seconds * 1000)));
    QCOMPARE(m.captured(2).toDouble(), std::round(v.seconds * 1000) / 1000);
    QCOMPARE(m.captured(3).toDouble(), v.value);
    QCOMPARE(m.captured(4).toDouble(), a.value);

    // A plot full of rows takes no more and says so.
    grid()->clearSelection();
    const int fuel = rowOf(QStringLiteral("FuelPercent"));
    selectSensorRows(fuel, fuel + 5);
    ModuleMain->mnAddToPlot->trigger();
    QCOMPARE(plot->lineCount(), SensorPlot::kMaxLines);
    QCOMPARE(program.messages, QStringList{"A plot holds at most six lines; the other rows were not added."});
    QLocale::setDefault(QLocale::c());
}

void TestPlot::saveSensorsSnapshot()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    QTest::qWait(20);
    const QDateTime before = QDateTime::currentDateTime();
    refresh();
    const QDateTime after = QDateTime::currentDateTime();

    program.saveFileName = QDir(program.folder()).filePath(QStringLiteral("snapshot"));
    const qsizetype sent = withoutClock(sim.loggedCommands()).size();
    ModuleMain->mnSaveSensors->trigger();
    // Written from the grid: nothing asked of the robot.
    QCOMPARE(withoutClock(sim.loggedCommands()).size(), sent);
    QCOMPARE(program.saveRequests.size(), 1);
    QCOMPARE(program.saveRequests.first().fileName, QStringLiteral("sensors.csv"));
    QCOMPARE(program.saveRequests.first().filter, QStringLiteral("CSV|*.csv|ALL|*.*"));
    QFile file(program.saveFileName + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("name,value,time"));
    QCOMPARE(lines.size(), sensorRowCount() + 2);
    for (int r = 0; r < sensorRowCount(); ++r) {
        const QList<QByteArray> fields = lines.at(r + 1).split(',');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(QString::fromUtf8(fields.at(0)), sensorCell(r, 0));
        QCOMPARE(QString::fromUtf8(fields.at(1)), sensorCell(r, 1));
        // Every row came from the last refresh.
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(fields.at(2)), Qt::ISODateWithMs);
        QVERIFY2(at.isValid() && at >= before.addMSecs(-1) && at <= after.addMSecs(1),
                 fields.at(2).constData());
    }
    // The simulator's own values, as its battery reports them.
    QVERIFY(lines.contains("FuelPercent," + sensorCell(rowOf(QStringLiteral("FuelPercent")), 1).toLatin1() +
                           ',' + lines.at(rowOf(QStringLiteral("FuelPercent")) + 1).split(',').at(2)));
    QVERIFY(program.messages.isEmpty() && program.errors.isEmpty());

    // A folder that cannot be written is reported, and no file appears.
    program.saveFileName = QDir(program.folder()).filePath(QStringLiteral("missing/snapshot.csv"));
    ModuleMain->mnSaveSensors->trigger();
    QCOMPARE(program.errors.size(), 1);
    QVERIFY2(program.errors.first().startsWith(
                 QStringLiteral("Cannot write the sensor list \"%1\"").arg(program.saveFileName)),
             qPrintable(program.errors.first()));
    QVERIFY(!QFile::exists(program.saveFileName));
}

void TestPlot::rowsPickedOneByOne_data()
{
    // Clicks on the grid: a row's name, with "+" for Ctrl and ">" for Shift in front.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("picked"); // in grid order
    const QString volts = QStringLiteral("BatteryVoltageInmV");
    const QString fuel = QStringLiteral("FuelPercent");
    QTest::newRow("Ctrl adds a row apart") << QStringList{volts, "+" + fuel} << QStringList{volts, fuel};
    QTest::newRow("grid order, whatever the clicks'")
        << QStringList{fuel, "+" + volts} << QStringList{volts, fuel};
    QTest::newRow("Ctrl again removes it")
        << QStringList{volts, "+" + fuel, "+" + volts} << QStringList{fuel};
    QTest::newRow("Shift extends") << QStringList{volts, ">+2"} << QStringList{volts, "+1", "+2"};
}

void TestPlot::rowsPickedOneByOne()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, picked);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(iniFor(sim.linkPath()));
    QVERIFY(connectProgram(program));
    const int volts = rowOf(QStringLiteral("BatteryVoltageInmV"));
    // "+n": the row n below the voltage's.
    const auto rowOfName = [&](const QString& name) {
        return name.startsWith(QLatin1Char('+')) ? volts + name.mid(1).toInt() : rowOf(name);
    };
    for (QString click : clicks) {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (click.startsWith(QLatin1Char('>'))) {
            mods = Qt::ShiftModifier;
            click.remove(0, 1);
        } else if (click.startsWith(QLatin1Char('+')) && rowOf(click.mid(1)) >= 0) {
            mods = Qt::ControlModifier;
            click.remove(0, 1);
        }
        const int row = rowOfName(click);
        QVERIFY2(row >= 0, qPrintable(click));
        grid()->scrollTo(grid()->model()->index(row, 0));
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cell.center());
    }
    QStringList names, copied;
    for (const QString& p : picked) {
        const int row = rowOfName(p);
        names << sensorCell(row, 0);
        copied << sensorCell(row, 0) + QLatin1Char('=') + sensorCell(row, 1) + QStringLiteral("\r\n");
    }
    ModuleMain->mnCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied.join(QString()));
    const QList<TfrmPlot*> before = frmMain->findChildren<TfrmPlot*>();
    ModuleMain->mnPlot->trigger();
    ProgramFixture::idle();
    TfrmPlot* plot = nullptr;
    for (TfrmPlot* p : frmMain->findChildren<TfrmPlot*>()) {
        if (!before.contains(p))
            plot = p;
    }
    QVERIFY(plot);
    QCOMPARE(plot->sensorNames(), names);
    QVERIFY(program.messages.isEmpty());
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
