// Takes the README's screenshots: the real program against the simulator, one picture per page,
// grabbed from the display it runs on. scripts/take-screenshots runs it under Xvfb.
//
//     quorvel-shots OUTDIR [LANGUAGE]
// With a language code (en, de, ru) the pages are taken in that translation from languages/.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "platform/widgets/Guard.h"
#include "rules/ustrres.h"
#include "ui/check/uCheckRun.h"
#include "ui/scanner/uScanView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"
#include "ui/uFrmPlot.h"
#include "ui/uTranslations.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace {

QString outDir;
int failures = 0;

void shoot(QWidget* page, const char* name, int settleMs = 400)
{
    frmMain->ui.PageControl1->setCurrentWidget(page);
    frmMain->raise();
    frmMain->activateWindow();
    ProgramFixture::idle(settleMs);
    const QPixmap shot = frmMain->screen()->grabWindow(frmMain->winId());
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(file, "PNG")) {
        std::fprintf(stderr, "quorvel-shots: could not save %s\n", qPrintable(file));
        ++failures;
        return;
    }
    std::printf("%s %dx%d\n", qPrintable(file), shot.width(), shot.height());
}

// Ticks a box through its own click, as a user would, so that its handler runs.
void tick(QAbstractButton* box, bool on)
{
    if (box->isChecked() != on)
        box->click();
}

// Selects the sensor grid's row of that name, as a click on it does.
void selectSensor(const QString& name)
{
    TSensorGrid* grid = frmMain->ui.listSensors;
    const Sensors::SensorLines& lines = grid->lines();
    for (int r = 0; r < lines.count(); ++r) {
        if (lines.name(r) == name) {
            grid->clearSelection();
            grid->selectionModel()->select(
                QItemSelection(grid->model()->index(r, 0), grid->model()->index(r, 1)),
                QItemSelectionModel::Select);
            return;
        }
    }
    std::fprintf(stderr, "quorvel-shots: no sensor row %s\n", qPrintable(name));
    ++failures;
}

void save(const QPixmap& shot, const char* name)
{
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(file, "PNG")) {
        std::fprintf(stderr, "quorvel-shots: could not save %s\n", qPrintable(file));
        ++failures;
        return;
    }
    std::printf("%s %dx%d\n", qPrintable(file), shot.width(), shot.height());
}

void command(QComboBox* box, QAbstractButton* send, const QString& text)
{
    box->setCurrentText(text);
    send->click();
    ProgramFixture::idle(100);
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    if (app.arguments().size() != 2 && app.arguments().size() != 3) {
        std::fprintf(stderr, "usage: quorvel-shots OUTDIR [LANGUAGE]\n");
        return 2;
    }
    outDir = app.arguments().at(1);
    const QString language = app.arguments().value(2);
    // The source tree's languages folder stands beside the program; the start-up picks English.
    Translations::setProgramLocation(QStringLiteral(QUORVEL_SOURCE_DIR), QStringLiteral("Quorvel"));
    Translations::setArguments({});
    QDir().mkpath(outDir);

    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "quorvel-shots: %s\n", qPrintable(sim.errorText()));
        return 1;
    }
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\n").arg(sim.linkPath()));
    program.start();
    frmMain->move(0, 0);
    auto& ui = frmMain->ui;
    if (!language.isEmpty()) {
        frmMain->ApplyLanguage(language);
        frmMain->ComposeCaption();
        if (frmMain->LanguageFile().isEmpty()) {
            std::fprintf(stderr, "quorvel-shots: no translation for %s\n", qPrintable(language));
            return 1;
        }
    }

    ui.Button4->click();        // Connect
    ProgramFixture::idle(1300); // the robot clock is read once a second
    shoot(ui.TabSheet3, "options");

    // The robot check, every question answered at once; nobody at the switches.
    {
        ui.btnCheckRobot->click();
        TRobotCheck& check = ModuleMain->CheckRun();
        TfrmRobotCheck* w = check.window();
        w->move(0, 0);
        w->btnCheckStart->click();
        QString handled;
        QElapsedTimer clock;
        clock.start();
        while (check.running() && clock.elapsed() < 60000) {
            ProgramFixture::idle(20);
            const QString prompt = w->lbCheckPrompt->text();
            if (!w->btnCheckYes->isVisible() || prompt == handled)
                continue;
            handled = prompt;
            (prompt.contains(QLatin1Char('\n')) ? w->btnCheckSkip : w->btnCheckYes)->click();
        }
        ProgramFixture::idle(300);
        save(w->screen()->grabWindow(w->winId()), "check");
        w->close();
    }

    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    tick(ui.chSensorAuto, true);
    shoot(ui.TabSheet2, "sensors", 1500);

    // The battery's voltage and current in one plot, beside the main window, with the readout.
    selectSensor(QStringLiteral("BatteryVoltageInmV"));
    ModuleMain->mnPlot->trigger();
    for (const char* name : {"CurrentInmA", "FuelPercent"}) {
        selectSensor(QString::fromLatin1(name));
        ModuleMain->mnAddToPlot->trigger();
    }
    if (TfrmPlot* plot = TfrmPlot::front()) {
        ProgramFixture::idle(6000);
        const QRectF area = plot->chartView()->chart()->plotArea();
        const QPoint at = plot->chartView()->mapFromScene(plot->chartView()->chart()->mapToScene(
            QPointF(area.left() + area.width() * 0.55, area.center().y())));
        QTest::mouseMove(plot->chartView()->viewport(), at);
        plot->showReadoutAt(at);
        ProgramFixture::idle(300);
        save(plot->screen()->grabWindow(plot->winId()), "plot");
        if (qEnvironmentVariableIsSet("QUORVEL_SHOTS_SCREEN")) {
            save(plot->screen()->grabWindow(0), "plot-screen");
            save(QPixmap::fromImage(plot->picture()), "plot-export");
        }
        plot->close();
    } else {
        std::fprintf(stderr, "quorvel-shots: no plot window\n");
        ++failures;
    }
    tick(ui.chSensorAuto, false);

    ui.PageControl1->setCurrentWidget(ui.tabScan);
    tick(ui.chkScanLDS, true);
    shoot(ui.tabScan, "scanner", 2500);
    // Zoomed in about the robot, the pointer on an echo of the wall ahead: the readout under it.
    {
        TScanView* view = ui.imgScan;
        view->zoomAbout(view->view().origin(), 2.0);
        for (int a = 0; a < 30; ++a) {
            const std::optional<ScanRules::Row>& reading = view->ScanByAngle()[size_t(a)];
            const auto dot =
                reading && !reading->error ? view->view().dotOf(a, reading->distance) : std::nullopt;
            if (dot && view->rect().contains(*dot)) {
                QMouseEvent move(QEvent::MouseMove, QPointF(*dot), view->mapToGlobal(QPointF(*dot)),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(view, &move);
                break;
            }
        }
        shoot(ui.tabScan, "scanner-zoom", 300);
        view->resetView();
    }
    tick(ui.chkScanLDS, false);

    // The brush and the vacuum running, their readings beside the boxes; Stop all ends them.
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    tick(ui.chBrush, true);
    tick(ui.chVacuum, true);
    shoot(ui.TabSheet1, "motors", 1200);
    ui.btnStopAll->click();
    shoot(ui.TabSheet4, "recharge");

    ui.PageControl1->setCurrentWidget(ui.TabSheet6);
    command(ui.edCmd4, ui.btnCmd4, QStringLiteral("GetVersion"));
    command(ui.edCmd5, ui.btnCmd5, QStringLiteral("GetCharger"));
    shoot(ui.TabSheet6, "commands");

    ui.PageControl1->setCurrentWidget(ui.LifeStatLog);
    ui.BitBtn1->click();
    shoot(ui.LifeStatLog, "lifestatlog", 600);

    shoot(ui.TabSheet5, "about");

    ui.Button5->click(); // Disconnect
    ProgramFixture::idle(100);
    program.stop();

    for (const QString& m : program.messages + program.errors)
        std::fprintf(stderr, "quorvel-shots: the program said: %s\n", qPrintable(m));
    return failures == 0 ? 0 : 1;
}
