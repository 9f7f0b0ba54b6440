// The diagnostic report, controller side: the file name first, then one exchange per event-loop
// turn behind a non-modal progress dialog, so that the window stays usable and Cancel ends the
// collection between two exchanges; test mode and the scanner's rotation are put back as they
// were; the PDF is written only when everything has been collected.
#include "platform/core/Errors.h"
#include "platform/core/SaveTarget.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "rules/uReport.h"
#include "rules/uScanRules.h"
#include "rules/uVersionInfo.h"
#include "rules/ustrres.h"
#include "ui/check/uCheckRun.h"
#include "ui/scanner/uScanView.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QDateTime>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace {
// A scanner that has just been switched on sends empty scans until it turns: asked again after
// this pause, at most this many times.
constexpr int kScanRetryMs = 500;
constexpr int kScanTries = 10;
// The report's scan picture, in pixels: 4.8 m across at the page's 20 mm per pixel.
constexpr int kScanPictureSize = 480;

// Asks where the report goes until the place is one it may be written to (checked again when
// it is written); false when the user cancels.
bool askReportTarget(QString& name)
{
    for (;;) {
        if (!Dialogs::saveFile(QStringLiteral("PDF|*.pdf|ALL|*.*"), QStringLiteral("."), name))
            return false;
        const QString refusal = SaveTarget::refusal(name);
        if (refusal.isEmpty())
            return true;
        Dialogs::showMessage(ustrres::errorwritereport().arg(name, refusal));
    }
}

bool scannerTurning(const QList<ScanRules::Row>& rows)
{
    for (const ScanRules::Row& row : rows) {
        if (row.distance > 0)
            return true;
    }
    return false;
}
} // namespace

struct TModuleMain::ReportRun
{
    struct Step
    {
        QString command; // what the progress dialog names
        std::function<void()> run;
        Report::Reply Report::Data::*field = nullptr; // the section it fills; none for a switch
    };
    QList<Step> steps;
    int done = 0;
    int total = 0;
    QString fileName;
    Report::Data data;
    QPointer<QProgressDialog> progress;
    QTimer timer;
    bool testModeSwitched = false; // the report switched test mode on: it switches it off again
    bool rotationSwitched = false; // the same for the rotation
    int scanTries = 0;
    // The exchange of the step that runs, as the link reported it.
    QString reply;
};

void TModuleMain::ReportRunDeleter::operator()(ReportRun* run) const
{
    if (run->progress)
        run->progress->deleteLater();
    delete run;
}

void TModuleMain::actSaveReportUpdate(TAction*)
{
    actSaveReport->setEnabled(RobotConnect->Connected && !m_report);
}

void TModuleMain::actSaveReportExecute()
{
    if (!RobotConnect->Connected || m_report)
        return;
    const QDateTime taken = QDateTime::currentDateTime();
    QString name = QStringLiteral("robot-report-%1.pdf").arg(taken.toString(QStringLiteral("yyyyMMdd-HHmm")));
    if (!askReportTarget(name))
        return;

    m_report.reset(new ReportRun);
    ReportRun& r = *m_report;
    r.fileName = name;
    r.data.taken = taken;
    r.data.programVersion = VersionInfo::VersionText(4);
    r.data.port = frmMain->ui.textComPortN->currentText();
    if (m_check && !m_check->lines().isEmpty()) {
        r.data.check = m_check->lines();
        r.data.checkSummary = m_check->summary();
        r.data.checkTaken = m_check->taken();
    }

    // Each step is one exchange; its reply reaches the step through the link's OnExchange.
    auto query = [this](Report::Reply Report::Data::*field, const QString& command,
                        std::function<void()> call) {
        m_report->steps.append({command,
                                [this, field, command, call] {
                                    ReportRun& run = *m_report;
                                    Report::Reply& reply = run.data.*field;
                                    reply.command = command;
                                    run.reply.clear();
                                    try {
                                        call();
                                        reply.text = run.reply;
                                        reply.failure = Report::failureOf(reply.text);
                                    } catch (const EQuorvelError& e) {
                                        // A lost link is no answer of the robot: ReportStep ends
                                        // the collection.
                                        if (!RobotConnect->Connected)
                                            throw;
                                        reply.failure = e.message();
                                    }
                                },
                                field});
    };
    using D = Report::Data;
    query(&D::version, QStringLiteral("GetVersion"), [] { Robot->GetVersion(); });
    query(&D::warranty, QStringLiteral("GetWarranty"), [] { Robot->GetWarranty(); });
    query(&D::charger, QStringLiteral("GetCharger"), [] { Robot->GetCharger(); });
    query(&D::clock, QStringLiteral("GetTime"), [this] {
        Robot->GetTime();
        m_report->data.clockRead = QDateTime::currentDateTime();
    });
    query(&D::errors, QStringLiteral("GetErr"), [] { Robot->GetErr(); });
    query(&D::digital, QStringLiteral("GetDigitalSensors"), [this] {
        m_report->data.testMode = bool(Robot->TestMode);
        Robot->GetDigitalSensors();
    });
    query(&D::analog, QStringLiteral("GetAnalogSensors"), [] { Robot->GetAnalogSensors(); });
    query(&D::buttons, QStringLiteral("GetButtons"), [] { Robot->GetButtons(); });

    // The scan needs test mode and the rotation; what was off before is switched off afterwards.
    r.steps.append({QStringLiteral("TestMode On"), [this] {
                        if (Robot->TestMode || frmMain->LdsRotationOn)
                            return;
                        // Noted first: once sent, the robot may be in test mode even if the link
                        // goes before the answer.
                        m_report->testModeSwitched = true;
                        Robot->SetTestMode(true);
                    }});
    r.steps.append({QStringLiteral("SetLDSRotation on"), [this] {
                        if (frmMain->LdsRotationOn)
                            return;
                        m_report->rotationSwitched = true;
                        Robot->SetLDSRotation(true);
                    }});
    query(&D::scan, QStringLiteral("GetLDSScan"), [this] {
        ReportRun& run = *m_report;
        Robot->GetLDSScan();
        const QList<ScanRules::Row> rows = ScanRules::readScan(run.reply);
        if (!scannerTurning(rows) && ++run.scanTries < kScanTries && RobotConnect->Connected) {
            // Asked again after a pause (ReportStep puts the step back in front).
            run.timer.setInterval(kScanRetryMs);
        }
        TScanView view;
        view.resize(kScanPictureSize, kScanPictureSize);
        view.imgScanResize();
        view.setRobotIcon(&ImageListNeato);
        view.ShowScan(rows);
        run.data.scanPicture = view.ScanPicture();
    });
    r.steps.append({QStringLiteral("SetLDSRotation off"), [this] {
                        if (m_report->rotationSwitched && !frmMain->LdsRotationOn)
                            Robot->SetLDSRotation(false);
                        if (RobotConnect->Connected)
                            m_report->rotationSwitched = false;
                    }});
    r.steps.append({QStringLiteral("TestMode Off"), [this] {
                        if (m_report->testModeSwitched && !frmMain->LdsRotationOn &&
                            !frmMain->RemoteControlOn) {
                            Robot->SetTestMode(false);
                            ShowTestMode();
                        }
                        if (RobotConnect->Connected)
                            m_report->testModeSwitched = false;
                    }});
    query(&D::motors, QStringLiteral("GetMotors"), [] { Robot->GetMotors(); });
    query(&D::schedule, QStringLiteral("GetSchedule"), [] { Robot->GetSchedule(); });
    query(&D::lifeStatLog, QStringLiteral("GetLifeStatLog"), [] { Robot->GetLifeStatLog(); });
    r.total = int(r.steps.size());

    auto* progress = new QProgressDialog(frmMain);
    progress->setObjectName(QStringLiteral("dlgReportProgress"));
    progress->setWindowModality(Qt::NonModal);
    progress->setWindowTitle(ustrres::reporttitle());
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setRange(0, r.total + 1);
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, this, Guard::wrap([this] { CancelReport(); }));
    progress->show();
    r.progress = progress;

    r.timer.setSingleShot(true);
    r.timer.setInterval(0);
    connect(&r.timer, &QTimer::timeout, this, Guard::wrap([this] { ReportStep(); }));
    // The first step goes out from the click itself: a turn of the event loop in between would let
    // a due periodic read take the idle link first, and the user would wait for all of it.
    ReportStep();
}

void TModuleMain::ReportStep()
{
    if (!m_report)
        return;
    ReportRun& r = *m_report;
    if (r.steps.isEmpty()) {
        FinishReport();
        return;
    }
    const ReportRun::Step step = r.steps.takeFirst();
    if (r.progress)
        r.progress->setLabelText(ustrres::reportcollecting().arg(step.command));
    r.timer.setInterval(0);
    // Lost between two steps (a periodic read saw it and said so): nothing more can be asked.
    if (!RobotConnect->Connected) {
        r.steps.prepend(step);
        ReportLinkLost(step.command, QString());
        return;
    }
    RobotConnect->OnExchange = [this](const QString& command, const QString& reply) {
        m_report->reply = reply;
        m_report->data.exchanges.append({command, reply.toLatin1().size()});
    };
    try {
        step.run();
    } catch (const EQuorvelError& e) {
        RobotConnect->OnExchange = nullptr;
        if (RobotConnect->Connected)
            throw;
        r.steps.prepend(step);
        ReportLinkLost(step.command, e.message());
        return;
    } catch (...) {
        RobotConnect->OnExchange = nullptr;
        throw;
    }
    RobotConnect->OnExchange = nullptr;
    if (!RobotConnect->Connected) {
        r.steps.prepend(step);
        ReportLinkLost(step.command, QString());
        return;
    }
    if (r.timer.interval() > 0)
        r.steps.prepend(step); // the scanner was not turning yet: the same step again, later
    else
        ++r.done;
    if (r.progress)
        r.progress->setValue(r.done);
    r.timer.start();
}

void TModuleMain::CancelReport()
{
    if (!m_report)
        return;
    ReportRun& r = *m_report;
    r.timer.stop();
    // Nothing more is asked; only what the report switched on is switched off again.
    RobotConnect->OnExchange = [this](const QString& command, const QString& reply) {
        m_report->data.exchanges.append({command, reply.toLatin1().size()});
    };
    const auto clear = qScopeGuard([] { RobotConnect->OnExchange = nullptr; });
    if (r.rotationSwitched && !frmMain->LdsRotationOn)
        Robot->SetLDSRotation(false);
    if (r.testModeSwitched && !frmMain->LdsRotationOn && !frmMain->RemoteControlOn) {
        Robot->SetTestMode(false);
        ShowTestMode();
    }
    m_report.reset();
}

void TModuleMain::ReportLinkLost(const QString& at, const QString& error)
{
    ReportRun& r = *m_report;
    r.timer.stop();
    // The step the link went at was sent and got no answer; the ones after it were never sent.
    bool first = true;
    for (const ReportRun::Step& step : std::as_const(r.steps)) {
        if (step.field) {
            Report::Reply& reply = r.data.*step.field;
            reply.command = step.command;
            reply.text.clear();
            if (first)
                reply.failure = ustrres::reportlostduring();
            else
                reply.notAsked = true;
        }
        first = false;
    }
    r.steps.clear();
    r.data.lostAt = at;
    // What the report switched on cannot be switched off over a closed link.
    r.data.leftOn = r.testModeSwitched || r.rotationSwitched;
    r.testModeSwitched = r.rotationSwitched = false;
    if (r.progress)
        r.progress->hide();
    // The lost-link box first, as everywhere else, then what becomes of the report.
    if (!error.isEmpty())
        Guard::reportError(error);
    if (!m_report)
        return;
    if (!Dialogs::askYesCancel(ustrres::reportincompleteask().arg(at))) {
        m_report.reset();
        return;
    }
    FinishReport();
}

void TModuleMain::FinishReport()
{
    // Taken out first: a write failure ends the collection too.
    std::unique_ptr<ReportRun, ReportRunDeleter> run = std::move(m_report);
    if (run->progress) {
        run->progress->setLabelText(ustrres::reportwriting());
        run->progress->setValue(run->total);
    }
    QString error;
    while (!Report::writePdf(run->data, run->fileName, &error)) {
        // What was collected is kept until it is written somewhere or the user gives it up.
        if (run->progress)
            run->progress->hide();
        Dialogs::showMessage(ustrres::errorwritereport().arg(run->fileName, error) + QLatin1Char('\n') +
                             ustrres::reportchooseanother());
        if (!askReportTarget(run->fileName))
            return;
    }
}
