// The controller's frame: its components, the action list and its update rule, the timers and
// the start-up step. What an action or a timer does lives in the file of its page
// (uDataModule<Page>.cpp, see docs/ARCHITECTURE.md).
#include "ui/uDataModule.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "robot/uSessionRecorder.h"
#include "rules/uLanguage.h"
#include "rules/uRobotIcon.h"
#include "rules/ustrres.h"
#include "ui/check/uCheckRun.h"
#include "ui/drive/uDriveGuard.h"
#include "ui/recording/uReplaySimulator.h"
#include "ui/uFrmMain.h"
#include "ui/uProgram.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTimer>

// Null until a controller is constructed. The constructor sets it before it creates actions or
// binds the window, so code reached from there can already use it.
TModuleMain* ModuleMain = nullptr;

namespace {

// The category whose actions ActionList1Update enables and disables with the connection. It must
// match the text in kActions exactly.
const QString kRobot = QStringLiteral("robot");

// One action of ActionList1. controls: the object names of the window's buttons and check boxes
// bound to it, separated by blanks.
struct ActionRow
{
    // A pointer to member, like the two handlers below, so the table can be constant data that
    // exists before any controller; the constructor and bindToMainWindow apply it to their own
    // object.
    TAction* TModuleMain::*field;
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    bool autoCheck;
    // Null leaves the action without an execute handler, and a null update likewise leaves it
    // without one of its own.
    void (TModuleMain::*execute)();
    // Receives the action being updated, which lets one handler serve several rows, as actChrCheck
    // does for the three robor_chr actions.
    void (TModuleMain::*update)(TAction* sender);
    const char* controls;
};

using M = TModuleMain;
// In the order of the list.
const ActionRow kActions[] = {
    {&M::actScan, "actScan", "robot", "", "", false, &M::actScanExecute, nullptr, ""},
    {&M::actSensors, "actSensors", "robot", "", "", false, &M::actSensorsExecute, nullptr, ""},
    {&M::actConnect, "actConnect", "gui", "Connect", "", false, &M::actConnectExecute, &M::actConnectUpdate,
     "Button4"},
    {&M::actDisconnect, "actDisconnect", "robot", "Disconnect", "", false, &M::actDisconnectExecute, nullptr,
     "Button5"},
    {&M::actSetSchedule, "actSetSchedule", "robot", "Save Schedule", "", false, &M::actSetScheduleExecute,
     nullptr, "btnSetSchedule"},
    {&M::actGetSchedule, "actGetSchedule", "robot", "Load schedule", "Load schedule", false,
     &M::actGetScheduleExecute, nullptr, "btnLoadSh"},
    {&M::actSetCurrentTime, "actSetCurrentTime", "robot", "Set time to Neato from computer", "", false,
     &M::actSetCurrentTimeExecute, nullptr, "btnTimeUpdate"},
    {&M::actScanLDS, "actScanLDS", "testmode", "Scan LDS", "", false, &M::actScanLDSExecute, nullptr,
     "chkScanLDS chLidar"},
    {&M::actRemoteControl, "actRemoteControl", "testmode", "Remote Control (push arrows)", "", false,
     &M::actRemoteControlExecute, nullptr, "chRemoteControl"},
    {&M::actChrSet100PercentBattery, "actChrSet100PercentBattery", "robor_chr", "Set 100% Battery", "", false,
     &M::actChrSet100PercentBatteryExecute, &M::actChrCheck, "btnSet100PercentBattery"},
    {&M::actChrEnableVaccum, "actChrEnableVaccum", "robor_chr", "Enable Vaccum Motor and Disconnect", "",
     false, &M::actChrEnableVaccumExecute, &M::actChrCheck, "btnEnableVaccum"},
    {&M::actChrEnableBrush, "actChrEnableBrush", "robor_chr", "Enable Brush Motor and Disconnect", "", false,
     &M::actChrEnableBrushExecute, &M::actChrCheck, "btnEnableBrush"},
    {&M::actCopySensorData, "actCopySensorData", "gui", "copy all", "", false, &M::actCopySensorDataExecute,
     nullptr, "Button6"},
    {&M::actGetLifeStatLog, "actGetLifeStatLog", "robot", "Get Log", "", false, &M::actGetLifeStatLogExecute,
     nullptr, "BitBtn1"},
    {&M::actTestModeEnabled, "actTestModeEnabled", "robot", "Test mode enabled", "", true,
     &M::actTestModeEnabledExecute, nullptr, "chTestMode chButtonTest"},
    // No execute handler: it lends the Run buttons their caption and enabled state only.
    {&M::actBtnSendCmd, "actBtnSendCmd", "robot", "Run", "", false, nullptr, nullptr,
     "btnCmd4 btnCmd5 btnCmd6 btnCmd7 btnCmd8 btnCmd9"},
    {&M::actInitProgram, "actInitProgram", "system", "", "", false, &M::actInitProgramExecute, nullptr, ""},
    {&M::actMotors, "actMotors", "robot", "", "", false, &M::actMotorsExecute, nullptr, ""},
    {&M::actStopAll, "actStopAll", "robot", "Stop all", "", false, &M::actStopAllExecute, nullptr,
     "btnStopAll"},
    {&M::actSaveReport, "actSaveReport", "gui", "Save report...", "", false, &M::actSaveReportExecute,
     &M::actSaveReportUpdate, "btnSaveReport"},
    {&M::actCheckRobot, "actCheckRobot", "gui", "Check robot...", "", false, &M::actCheckRobotExecute,
     &M::actCheckRobotUpdate, "btnCheckRobot"},
    {&M::actRecordSession, "actRecordSession", "gui", "Record session...", "", false,
     &M::actRecordSessionExecute, nullptr, "btnRecordSession"},
    {&M::actStopRecording, "actStopRecording", "gui", "Stop recording", "", false,
     &M::actStopRecordingExecute, &M::actStopRecordingUpdate, "btnStopRecording"},
    {&M::actOpenRecording, "actOpenRecording", "gui", "Open recording...", "", false,
     &M::actOpenRecordingExecute, nullptr, "btnOpenRecording"},
};

} // namespace

// The dialog works on a copy of the name, so a cancelled one returns false and leaves FileName as
// it was. An accepted name is kept and offered again the next time.
bool TSaveDialog::Execute()
{
    QString name = FileName;
    if (!Dialogs::saveFile(Filter, InitialDir, name, OverwritePrompt))
        return false;
    FileName = name;
    return true;
}

// Builds the parts in the order in which they depend on each other: the list and its actions, the
// timers, the icon and the menus, then the binding to the window, which needs the action fields
// and the icon, and last the start-up step, which runs through one of the actions. Moving either
// of the last two calls up would make them use pointers that are not set yet.
TModuleMain::TModuleMain(TProgram& program, QObject* parent) : QObject(parent), m_program(program)
{
    setObjectName(QStringLiteral("ModuleMain"));
    ModuleMain = this;

    ActionList1 = new TActionList(QStringLiteral("ActionList1"), this);
    ActionList1->onUpdate = [this](TAction* a, bool& handled) { ActionList1Update(a, handled); };

    for (const ActionRow& row : kActions) {
        auto* a = new TAction(QLatin1String(row.name), ActionList1);
        a->setCategory(QLatin1String(row.category));
        a->setCaption(QString::fromUtf8(row.caption));
        // An empty hint is not passed on, so the action keeps whatever hint it was created with.
        if (*row.hint)
            a->setHint(QString::fromUtf8(row.hint));
        a->setAutoCheck(row.autoCheck);
        // The member pointer is copied into the lambda, as the loop's row is out of scope by the
        // time the action runs.
        if (row.execute)
            a->onExecute = [this, execute = row.execute] { (this->*execute)(); };
        if (row.update)
            a->onUpdate = [this, a, update = row.update] { (this->*update)(a); };
        // Fills the named field, for example actScan, through which the rest of the controller
        // reaches the action.
        this->*row.field = a;
    }

    // Makes a timer owned by the controller, with the interval in milliseconds and the handler run
    // inside the guard. start() does not call the handler itself: timeouts are delivered by the
    // event loop, the first one after a full interval.
    auto makeTimer = [this](const char* name, int interval, bool running, void (TModuleMain::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, Guard::wrap([this, handler] { (this->*handler)(); }));
        if (running)
            t->start();
        return t;
    };
    TimerRunCmd = makeTimer("TimerRunCmd", 1000, true, &M::TimerRunCmdTimer);
    TimerGetTime = makeTimer("TimerGetTime", 1000, true, &M::TimerGetTimeTimer);
    TimerSensors = makeTimer("TimerSensors", 500, true, &M::TimerSensorsTimer);
    // This timer and the next are created stopped, unlike the three above, which run from
    // construction on whether or not a robot is connected. Their handlers therefore have to cope
    // with a closed link.
    TimerScan = makeTimer("TimerScan", 500, false, &M::TimerScanTimer);
    TimerMotors = makeTimer("TimerMotors", 500, false, &M::TimerMotorsTimer);
    DriveGuard = new TDriveGuard(this);

    SaveDialogLogFile.Filter = QStringLiteral("TXT|*.txt|ALL|*.*");
    SaveDialogLogFile.InitialDir = QStringLiteral(".");

    // This has to stay the first picture added, since the scan view draws picture 0 as the robot.
    ImageListNeato.add(drawRobotIcon());

    // Made without a parent, because a QMenu accepts only a widget as parent and the controller is
    // a plain QObject. The destructor deletes it, and PopupMenuScan too.
    PopupMenu1 = new QMenu();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnCopy = PopupMenu1->addAction(QStringLiteral("Copy"));
    mnCopy->setObjectName(QStringLiteral("mnCopy"));
    // Naming this as the context object ends the connection when the controller is destroyed, so
    // the captured pointer is not used after that.
    connect(mnCopy, &QAction::triggered, this, Guard::wrap([this] { mnCopyClick(); }));
    mnPlot = PopupMenu1->addAction(QStringLiteral("Plot over time"));
    mnPlot->setObjectName(QStringLiteral("mnPlot"));
    connect(mnPlot, &QAction::triggered, this, Guard::wrap([this] { mnPlotClick(); }));
    mnAddToPlot = PopupMenu1->addAction(QStringLiteral("Add to plot"));
    mnAddToPlot->setObjectName(QStringLiteral("mnAddToPlot"));
    connect(mnAddToPlot, &QAction::triggered, this, Guard::wrap([this] { mnAddToPlotClick(); }));
    mnSaveSensors = PopupMenu1->addAction(QStringLiteral("Save sensors..."));
    mnSaveSensors->setObjectName(QStringLiteral("mnSaveSensors"));
    connect(mnSaveSensors, &QAction::triggered, this, Guard::wrap([this] { mnSaveSensorsClick(); }));

    // Repairers share scans when they ask for help: the picture as shown or whole, the readings as a
    // table.
    PopupMenuScan = new QMenu();
    PopupMenuScan->setObjectName(QStringLiteral("PopupMenuScan"));
    mnSavePicture = PopupMenuScan->addAction(QStringLiteral("Save picture..."));
    mnSavePicture->setObjectName(QStringLiteral("mnSavePicture"));
    connect(mnSavePicture, &QAction::triggered, this, Guard::wrap([this] { mnSavePictureClick(); }));
    mnSaveWholePicture = PopupMenuScan->addAction(QStringLiteral("Save whole scan picture..."));
    mnSaveWholePicture->setObjectName(QStringLiteral("mnSaveWholePicture"));
    connect(mnSaveWholePicture, &QAction::triggered, this,
            Guard::wrap([this] { mnSaveWholePictureClick(); }));
    mnSaveScan = PopupMenuScan->addAction(QStringLiteral("Save scan..."));
    mnSaveScan->setObjectName(QStringLiteral("mnSaveScan"));
    connect(mnSaveScan, &QAction::triggered, this, Guard::wrap([this] { mnSaveScanClick(); }));

    bindToMainWindow();
    FormCreate();
}

// The timers are children and go with the QObject base. What is left to do here is to unhook the
// recorder's callback and to delete the two menus that have no parent. RobotConnect is tested
// because it can still be null.
TModuleMain::~TModuleMain()
{
    // The recorder outlives the controller: it must not call back into it.
    if (RobotConnect && RobotConnect->Recorder)
        RobotConnect->Recorder->OnEnded = nullptr;
    delete PopupMenu1;
    delete PopupMenuScan;
}

// Joins the actions to the window's controls and gives the sensor grid and the scan picture their
// context menus. It relies on frmMain and its pages existing already, and on every action field
// being filled.
void TModuleMain::bindToMainWindow()
{
    for (const ActionRow& row : kActions) {
        // The text "chkScanLDS chLidar" gives two names, and both check boxes are bound to the one
        // action. An empty text gives no names, as empty parts are skipped.
        const QStringList names =
            QString::fromLatin1(row.controls).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            // On the pages only: the connection options dialog, also a child of the window, has a
            // button of the same name as the LifeStatLog page's.
            if (auto* control = frmMain->ui.PageControl1->findChild<QAbstractButton*>(name))
                (this->*row.field)->bind(control);
        }
    }

    frmMain->ConnectControllerHandlers();

    auto& ui = frmMain->ui;
    ui.listSensors->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is a scroll area, so the position it reports is relative to its viewport and must
    // be mapped from there. Mapping from the grid itself would shift the menu by the headers.
    connect(ui.listSensors, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guard::guarded([&] { PopupMenu1->popup(frmMain->ui.listSensors->viewport()->mapToGlobal(pos)); });
    });
    // The view is given the address of the controller's own list, not ownership of it.
    ui.imgScan->setRobotIcon(&ImageListNeato);
    ui.imgScan->setContextMenuPolicy(Qt::CustomContextMenu);
    // The picture is a plain label without a viewport, so its own coordinates are the right ones
    // to map.
    connect(ui.imgScan, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guard::guarded([&] { PopupMenuScan->popup(frmMain->ui.imgScan->mapToGlobal(pos)); });
    });
}

QImage TModuleMain::drawRobotIcon()
{
    // The same drawing as the window and desktop icons, on white as the scan picture is, turned
    // so that its front points along angle 0, the way the robot drives.
    return RobotIcon::image(32, Qt::white, 90);
}

// Start-up goes through the action and not straight to its handler. Its category is "system", so
// the connection rule in ActionList1Update does not disable it.
void TModuleMain::FormCreate()
{
    actInitProgram->execute();
}

// ActionList1Update and actConnectUpdate read RobotConnect without a null test, so the robot has
// to exist before the list is first updated. That is why it is created ahead of everything else
// here.
void TModuleMain::actInitProgramExecute()
{
    m_program.CreateRobot();
    AddReads();
    WatchRecorder();
    // Language start-up: LC_CTYPE (or the command line, or LANG) chooses the translation, the box
    // lists the languages with that one selected, and the caption shows the version.
    frmMain->ApplyLanguage(Language::startupCode(Language::processEnvironment()));
    frmMain->FillLanguageBox();
    frmMain->ComposeCaption();
}

// Applies the connection rule to one action, and uses two particular actions as hooks for work
// that is to be done at each update of the list. Taking actTestModeEnabled or actMotors out of the
// list would stop that work as well.
void TModuleMain::ActionList1Update(TAction* action, bool& handled)
{
    // The comparison is exact, so the "testmode" and "robor_chr" actions are not covered by this
    // rule; the latter have actChrCheck instead. Only a match sets handled.
    if (action->category() == kRobot) {
        action->setEnabled(RobotConnect->Connected);
        handled = true;
    }
    if (action == actTestModeEnabled)
        ShowTestMode();
    // The readings timer follows the link as the actions do, wherever it opens or closes.
    if (action == actMotors) {
        // Both calls are made at every update of actMotors, not just when the link changes, so
        // they must bear being repeated with the same state.
        UpdateTimerMotors();
        DriveGuard->FollowLink(RobotConnect->Connected);
    }
}

// The reverse of the rule for the "robot" category: Connect is enabled while there is no
// connection, and Disconnect, which is in that category, while there is one.
void TModuleMain::actConnectUpdate(TAction*)
{
    actConnect->setEnabled(!RobotConnect->Connected);
}
