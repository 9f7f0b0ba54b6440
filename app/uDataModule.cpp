// The controller's frame: its components, the action list and its update rule, the timers and
// the start-up step. What an action or a timer does lives in the file of its page
// (uDataModule<Page>.cpp, see docs/ARCHITECTURE.md).
#include "uDataModule.h"

#include "Dialogs.h"
#include "Guard.h"
#include "uConnectionStream.h"
#include "uFrmMain.h"
#include "uNeatoRobot.h"
#include "uRobotIcon.h"
#include "uLanguage.h"
#include "ustrres.h"

#include <QMenu>
#include <QTimer>

// Set by the constructor and cleared by the destructor, which leaves it alone if it points to
// another module by then.
TModuleMain* ModuleMain = nullptr;

namespace {
// Actions of this category are enabled and disabled with the connection by ActionList1Update. The
// text is compared exactly, so "gui", "testmode", "robor_chr" and "system" actions fall outside
// that rule.
const QString kRobot = QStringLiteral("robot");
}

bool TSaveDialog::Execute()
{
    // The dialog works on a copy that starts as the previous choice, so cancelling leaves FileName
    // as it was.
    QString name = FileName;
    if (!Dialogs::saveFile(Filter, InitialDir, name))
        return false;
    FileName = name;
    return true;
}

// The order matters: the action list comes before the actions that are created in it, the actions
// before they are bound to the window's controls, and FormCreate last, because it executes one of
// them.
TModuleMain::TModuleMain(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ModuleMain"));
    ModuleMain = this;

    ActionList1 = new TActionList(QStringLiteral("ActionList1"), this);
    ActionList1->onUpdate = [this](TAction* a, bool& handled) { ActionList1Update(a, handled); };

    using M = TModuleMain;
    actScan = makeAction(QStringLiteral("actScan"), kRobot, QString(), &M::actScanExecute);
    actSensors = makeAction(QStringLiteral("actSensors"), kRobot, QString(), &M::actSensorsExecute);
    actConnect = makeAction(QStringLiteral("actConnect"), QStringLiteral("gui"), QStringLiteral("Connect"),
                            &M::actConnectExecute);
    // Connect must be available exactly when the robot actions are not, so it has its own rule
    // instead of the category's.
    actConnect->onUpdate = [this] { actConnectUpdate(); };
    actDisconnect = makeAction(QStringLiteral("actDisconnect"), kRobot, QStringLiteral("Disconnect"),
                               &M::actDisconnectExecute);
    actSetSchedule = makeAction(QStringLiteral("actSetSchedule"), kRobot, QStringLiteral("Save Schedule"),
                                &M::actSetScheduleExecute);
    actGetSchedule = makeAction(QStringLiteral("actGetSchedule"), kRobot, QStringLiteral("Load schedule"),
                                &M::actGetScheduleExecute);
    actGetSchedule->setHint(QStringLiteral("Load schedule"));
    actSetCurrentTime =
        makeAction(QStringLiteral("actSetCurrentTime"), kRobot,
                   QStringLiteral("Set time to Neato from computer"), &M::actSetCurrentTimeExecute);
    actScanLDS = makeAction(QStringLiteral("actScanLDS"), QStringLiteral("testmode"),
                            QStringLiteral("Scan LDS"), &M::actScanLDSExecute);
    actRemoteControl =
        makeAction(QStringLiteral("actRemoteControl"), QStringLiteral("testmode"),
                   QStringLiteral("Remote Control (push arrows)"), &M::actRemoteControlExecute);
    actChrSet100PercentBattery =
        makeAction(QStringLiteral("actChrSet100PercentBattery"), QStringLiteral("robor_chr"),
                   QStringLiteral("Set 100% Battery"), &M::actChrSet100PercentBatteryExecute);
    actChrEnableVaccum =
        makeAction(QStringLiteral("actChrEnableVaccum"), QStringLiteral("robor_chr"),
                   QStringLiteral("Enable Vaccum Motor and Disconnect"), &M::actChrEnableVaccumExecute);
    actChrEnableBrush =
        makeAction(QStringLiteral("actChrEnableBrush"), QStringLiteral("robor_chr"),
                   QStringLiteral("Enable Brush Motor and Disconnect"), &M::actChrEnableBrushExecute);
    // The action is captured by value, so each handler keeps checking its own action after the
    // loop variable is gone.
    for (TAction* a : {actChrSet100PercentBattery, actChrEnableVaccum, actChrEnableBrush})
        a->onUpdate = [this, a] { actChrCheck(a); };
    actCopySensorData = makeAction(QStringLiteral("actCopySensorData"), QStringLiteral("gui"),
                                   QStringLiteral("copy all"), &M::actCopySensorDataExecute);
    actGetLifeStatLog = makeAction(QStringLiteral("actGetLifeStatLog"), kRobot, QStringLiteral("Get Log"),
                                   &M::actGetLifeStatLogExecute);
    actTestModeEnabled = makeAction(QStringLiteral("actTestModeEnabled"), kRobot,
                                    QStringLiteral("Test mode enabled"), &M::actTestModeEnabledExecute);
    actTestModeEnabled->setAutoCheck(true);
    // No execute handler is given, so makeAction leaves onExecute unset. The six command buttons
    // share this action.
    actBtnSendCmd = makeAction(QStringLiteral("actBtnSendCmd"), kRobot, QStringLiteral("Run"), nullptr);
    // The "system" category keeps this action out of the robot rule, which would disable it at
    // start-up while RobotConnect is still null.
    actInitProgram = makeAction(QStringLiteral("actInitProgram"), QStringLiteral("system"), QString(),
                                &M::actInitProgramExecute);

    // Creates a timer owned by the module, with its handler run through Guard::guarded like those
    // of the menu entries. The member pointer is captured by value because it is a parameter that
    // ends with this call.
    auto makeTimer = [this](const char* name, int interval, bool running, void (TModuleMain::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this,
                [this, handler] { Guard::guarded([this, handler] { (this->*handler)(); }); });
        if (running)
            t->start();
        return t;
    };
    // These timers start before Robot and RobotConnect exist. That works because a timeout is
    // delivered by the event loop, not in the middle of this constructor, and FormCreate creates
    // both objects before it ends.
    TimerRunCmd = makeTimer("TimerRunCmd", 1000, true, &M::TimerRunCmdTimer);
    TimerGetTime = makeTimer("TimerGetTime", 1000, true, &M::TimerGetTimeTimer);
    TimerSensors = makeTimer("TimerSensors", 500, true, &M::TimerSensorsTimer);
    // Left stopped here: actScanLDSExecute starts it when the scanner's rotation goes on and stops
    // it when the rotation goes off.
    TimerScan = makeTimer("TimerScan", 500, false, &M::TimerScanTimer);

    SaveDialogLogFile.Filter = QStringLiteral("TXT|*.txt|ALL|*.*");
    SaveDialogLogFile.InitialDir = QStringLiteral(".");

    // ShowScan draws this picture by its index 0, so it has to stay the first one added.
    ImageListNeato.add(drawRobotIcon());

    // The menus get no parent, so the destructor has to delete them itself.
    PopupMenu1 = new QMenu();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnCopy = PopupMenu1->addAction(QStringLiteral("Copy"));
    mnCopy->setObjectName(QStringLiteral("mnCopy"));
    connect(mnCopy, &QAction::triggered, this, [this] { Guard::guarded([this] { mnCopyClick(); }); });

    // Repairers share scans when they ask for help: the picture as shown, the readings as a table.
    PopupMenuScan = new QMenu();
    PopupMenuScan->setObjectName(QStringLiteral("PopupMenuScan"));
    mnSavePicture = PopupMenuScan->addAction(QStringLiteral("Save picture..."));
    mnSavePicture->setObjectName(QStringLiteral("mnSavePicture"));
    connect(mnSavePicture, &QAction::triggered, this, Guard::wrap([this] { mnSavePictureClick(); }));
    mnSaveScan = PopupMenuScan->addAction(QStringLiteral("Save scan..."));
    mnSaveScan->setObjectName(QStringLiteral("mnSaveScan"));
    connect(mnSaveScan, &QAction::triggered, this, Guard::wrap([this] { mnSaveScanClick(); }));

    bindToMainWindow();
    FormCreate();
}

TModuleMain::~TModuleMain()
{
    // The timers are children of this object and go later, with the QObject base; only what has no
    // parent is deleted here.
    delete PopupMenu1;
    delete PopupMenuScan;
    // The link goes before the robot because its RobotRef points to Robot.
    delete RobotConnect;
    RobotConnect = nullptr;
    delete Robot;
    Robot = nullptr;
    if (ModuleMain == this)
        ModuleMain = nullptr;
}

// Creates an action in ActionList1, so the list must exist already. The handler may be null for an
// action that only needs a caption and the enabling rule.
TAction* TModuleMain::makeAction(const QString& name, const QString& category, const QString& caption,
                                 void (TModuleMain::*execute)())
{
    auto* a = new TAction(name, ActionList1);
    a->setCategory(category);
    a->setCaption(caption);
    if (execute)
        a->onExecute = [this, execute] { (this->*execute)(); };
    return a;
}

void TModuleMain::bindToMainWindow()
{
    // Without a main window the actions still exist but have no controls; actInitProgramExecute
    // makes the same test.
    if (!frmMain)
        return;
    auto& ui = frmMain->ui;
    actConnect->bind(ui.Button4);
    actDisconnect->bind(ui.Button5);
    actSetSchedule->bind(ui.btnSetSchedule);
    actGetSchedule->bind(ui.btnLoadSh);
    actSetCurrentTime->bind(ui.btnTimeUpdate);
    // Both boxes are bound to one action, so the scan has a single checked state whichever box was
    // clicked.
    actScanLDS->bind(ui.chkScanLDS);
    actScanLDS->bind(ui.chLidar);
    actRemoteControl->bind(ui.chRemoteControl);
    actChrSet100PercentBattery->bind(ui.btnSet100PercentBattery);
    actChrEnableVaccum->bind(ui.btnEnableVaccum);
    actChrEnableBrush->bind(ui.btnEnableBrush);
    actCopySensorData->bind(ui.Button6);
    actGetLifeStatLog->bind(ui.BitBtn1);
    actTestModeEnabled->bind(ui.chTestMode);
    actTestModeEnabled->bind(ui.chButtonTest);
    // One action serves all six buttons, so they are enabled and disabled together.
    for (QPushButton* b : {ui.btnCmd4, ui.btnCmd5, ui.btnCmd6, ui.btnCmd7, ui.btnCmd8, ui.btnCmd9})
        actBtnSendCmd->bind(b);

    ui.listSensors->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the position relative to its viewport, not its frame, so the
    // viewport does the mapping. The scan picture below maps its own position.
    connect(ui.listSensors, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guard::guarded([&] { PopupMenu1->popup(frmMain->ui.listSensors->viewport()->mapToGlobal(pos)); });
    });
    ui.imgScan->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.imgScan, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guard::guarded([&] { PopupMenuScan->popup(frmMain->ui.imgScan->mapToGlobal(pos)); });
    });
}

QImage TModuleMain::drawRobotIcon()
{
    // The same drawing as the window and desktop icons, on white as the scan picture is.
    return RobotIcon::image(32, Qt::white);
}

void TModuleMain::FormCreate()
{
    actInitProgram->execute();
}

void TModuleMain::actInitProgramExecute()
{
    // Robot is created first so that RobotRef can be set before Init runs. Connected then starts
    // as false, which keeps the robot actions disabled until actConnectExecute sets it.
    Robot = new TRobotNeato();
    RobotConnect = new TRobotConnect();
    RobotConnect->RobotRef = Robot;
    RobotConnect->Init();
    RobotConnect->Connected = false;
    // Language start-up: the box lists the language files, LC_CTYPE (or the command line, or
    // LANG) chooses the translation, and the caption shows the version.
    if (frmMain) {
        frmMain->FillLanguageBox();
        frmMain->ApplyLanguage(Language::startupCode(Language::processEnvironment()));
        frmMain->ComposeCaption();
    }
}

void TModuleMain::ActionList1Update(TAction* action, bool& handled)
{
    if (action->category() == kRobot) {
        // A missing RobotConnect counts as not connected, so the rule also holds before start-up
        // has created it.
        action->setEnabled(RobotConnect && RobotConnect->Connected);
        // Set for this category alone; for other actions the flag stays as the caller passed it.
        handled = true;
    }
}

void TModuleMain::actConnectUpdate()
{
    actConnect->setEnabled(!(RobotConnect && RobotConnect->Connected));
}
