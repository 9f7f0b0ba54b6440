#pragma once

#include "platform/core/IniPropStorage.h"
#include "robot/uArrayAsPHP.h"
#include "robot/uMotorsReply.h"
#include "rules/uAbout.h"
#include "rules/uConsole.h"
#include "rules/uDriveRules.h"
#include "rules/uSchedule.h"
#include "rules/uSensors.h"
#include "rules/uVersionFacts.h"
#include "ui_uFrmMain.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class KeyPreview;
class TPoFile;
class QComboBox;
class QLabel;
class QPainter;
class QStatusBar;
class QTimer;

// The main window: every visible control and the state the pages share. The controller's
// handlers write these controls; the window's handlers run the controller's actions.
class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    // Builds the window from its form, runs FormCreate and restores the saved settings.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    Ui::TfrmMain ui;

    // Shared state of the pages.
    bool BatteryVoltageOk = false;
    bool RemoteControlOn = false;
    bool LdsRotationOn = false;
    QString InitialCaption;
    TDriveState DriveState = Stopped;
    int DriveSpeed = 0;
    // What the drive line adds: why the robot stopped or a key was refused, a slow link's cap.
    DriveRules::DriveNote DriveNote;

    // Command slots kFirstSlot..kLastSlot, indexed by slot number (the indexes below unused).
    template <typename T> using SlotTable = std::array<T, Console::kLastSlot + 1>;
    SlotTable<QComboBox*> CmdBoxes{};
    SlotTable<QComboBox*> RepeatBoxes{};
    SlotTable<qint32> RepeatPeriods{};
    SlotTable<qint32> RepeatCounters{};
    // Restored from the last session and not yet started by the user in this run.
    SlotTable<bool> RepeatPaused{};
    // The control of a slot by its name: slotControl<QComboBox>("edCmd", 4) is edCmd4.
    template <typename Control> Control* slotControl(const char* prefix, int slot) const
    {
        return findChild<Control*>(QLatin1String(prefix) + QString::number(slot));
    }

    TIniPropStorage IniPropStorage1;

    // The window's handlers, by page: each group lives in the file named above it.

    // uFrmMain.cpp: start-up and close steps.
    void FormCreate();
    void AfterConstruction();
    void FormClose();
    // The handlers that reach the controller from a control the settings restore changes (the
    // schedule box, the auto update box, the LifeStatLog page's showing): connected by the
    // controller as it binds itself to the window, so that the restore runs none of them.
    void ConnectControllerHandlers();
    // Writes the settings once; later calls do nothing. A failure is told (TellSettingsNotSaved).
    void SaveSettings();
    // A signal or the session's end closes the window: nothing on the way may wait for the user.
    bool ClosingUnattended = false;

    // uFrmMainOptions.cpp.
    void btnConnectOptionsClick();
    // The facts above the version reply; empty facts clear and hide them.
    void ShowVersionFacts(const VersionFacts::Facts& facts);
    // The same facts again in the language in force.
    void ShowVersionFactsTexts();
    // The schedule box: what a load read, shown without sending the switch back to the robot.
    void ShowSchedule(const Schedule::Reading& reading);
    // The column titles and day names again in the language in force.
    void ShowScheduleTexts();
    void chEnableScheduleChange();

    // uFrmMainSensors.cpp.
    // The selected lines (0-based) in grid order; the current line when none is selected; empty
    // when there is none either.
    QList<int> SensorRows() const;
    void chSensorAutoClick();

    // uFrmMainScanner.cpp: the page around the scan view imgScan and its strip paintSpectre
    // (ui/scanner/), which own the readings and the picture.
    void PageControl1Change();
    void PageControl1Changing();
    // Under the picture: the laser's health of the last scan and the reading under the mouse. The
    // window grows by their height, so that the picture keeps its room.
    static constexpr int kScanInfoHeight = 34;
    QLabel* lbScanHealth = nullptr;
    QLabel* lbScanReadout = nullptr;

    // uFrmMainMotors.cpp: motors and the remote control.
    void chLeftWheelChange();
    void chRightWheelChange();
    void chBrushChange();
    void chSideBrushChange();
    void chVacuumChange();
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void HandleDriveKey(quint16 key);
    void FormDeactivate();
    // The Motors page is the current page.
    bool MotorsPageShowing() const;
    // One GetMotors reading beside the boxes and in the list of other lines; empty readings clear them.
    void ShowMotorReadings(const TMotorReadings& readings);
    // The speed bars' values and the drive state line, again in the language in force.
    void ShowMotorsTexts();
    // The drive state line over the scan picture: shown while remote control is on.
    void ShowDriveState();
    QLabel* lbDriveState = nullptr;

    // uFrmMainRecharge.cpp.
    void lbWarnLowVoltageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift);

    // uFrmMainCommands.cpp.
    void btnSendCmdClick(QObject* sender);
    void edCmd_KeyUp(QObject* sender, int& key);
    void FormKeyUp(int& key, Qt::KeyboardModifiers shift);
    void cbRepeatTimeChange(QObject* sender);
    void chSaveLogToFileClick();
    void btnSelectLogFileNameClick();
    // The repeats restored from the settings wait for the user: each starts when its F key is
    // pressed or its period box is set again.
    void PauseRestoredRepeats();
    // The notice naming the paused repeats, shown after Connect; nothing when none is paused.
    void ShowPausedRepeats();
    // A repeat box's hint: its unit, or how to start it while paused.
    QString RepeatBoxHint(int slot) const;
    // The command history: the item list of CmdBoxes[4], offered by all six boxes.
    QStringList CommandHistory() const;
    // Makes history the item list of the boxes of firstSlot..9, keeping their texts.
    void ShareCommandHistory(const QStringList& history, int firstSlot);

    // uFrmMainLifeStatLog.cpp.
    void ShowLifeStatLog(const QStringList& items);
    void LifeStatLogShow();
    void btnCopyAll_LogClick();

    // uFrmMainAbout.cpp.
    void Label8Click();
    // The links to the user guide and the translating guide, in the language in force.
    void ShowDocumentLinks();

    // uStatusBar.cpp: the status bar at the bottom of the window.
    static constexpr int kStatusBarHeight = 20;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* TimerStatus = nullptr; // the reply's age, once a second
    // Has the controller rewrite the fields that changed: link, test mode, scanner; withReplyAge
    // the reply's age too.
    void UpdateStatusBar(bool withReplyAge);
    // The fields as the controller composed them; warning: the scanner field is a warning.
    void ShowStatus(const QString& link, const QString& testMode, const QString& scanner, bool warning);
    void ShowReplyAge(const QString& text);
    // A one-off notice in the bar's last field (text already translated), until the next notice
    // or ShowStatusNotice(QString()), or for ms milliseconds when ms > 0. The other fields stay.
    void ShowStatusNotice(const QString& text, int ms = 0);
    QString StatusNotice() const;
    // A notice in the warning colour (a stop or a refusal of driving), until the next notice.
    void ShowStatusWarning(const QString& text);
    // The session recording's figures, in a field of their own; empty hides it.
    void ShowRecordingStatus(const QString& text);

    // uLanguages.cpp: languages and the version in the caption.
    // The languages of the program's translation files become cbLanguage's items, by their own
    // names, with the language in force selected.
    void FillLanguageBox();
    // Finds the translation file for code (empty: command line, LANG, LC_ALL, LC_MESSAGES) and
    // applies it; when none is found nothing changes.
    void ApplyLanguage(const QString& code);
    // The caption "InitialCaption (translated caption)   ver a.b" and the repeat boxes' hints.
    void ComposeCaption();
    // count numbers of the program version joined by "."; empty without a version block.
    static QString VersionText(int count);
    void cbLanguageChange();
    // The path of the translation file in force; empty while the design language is.
    QString LanguageFile() const { return m_languageFile; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Each page connects its controls' signals and events to its handlers in its own file;
    // the constructor calls them all before the settings are restored.
    void connectOptionsPage();
    void connectSensorsPage();
    void connectScannerPage();
    void connectMotorsPage();
    void connectRechargePage();
    void connectCommandsPage();
    void showRepeatPaused(int slot, bool paused);
    void connectLifeStatLogPage();
    void connectAboutPage();
    // The pages' parts of ConnectControllerHandlers, each in its page's file.
    void connectOptionsController();
    void connectSensorsController();
    void connectLifeStatLogController();
    void fillAboutPage();
    // Label8 shows prefix and the link, or nothing when there is no link.
    void showTranslationLink(const QString& prefix);
    About::Link m_translationLink;
    QList<About::Link> m_documentLinks;
    // No completion in the editable boxes, no list opened by F4 (uFrmMain.cpp).
    void takeTypedTextAsTyped();
    void connectLanguages();
    void createStatusBar();
    void fitStatusFields();
    QLabel* m_statusLink = nullptr;
    QLabel* m_statusTestMode = nullptr;
    QLabel* m_statusScanner = nullptr;
    QLabel* m_statusReply = nullptr;
    QLabel* m_statusRecording = nullptr;
    QLabel* m_statusNotice = nullptr;
    QTimer m_noticeTimer;

    // The window caption as the translations applied so far have left it (ComposeCaption).
    QString m_translatedCaption;
    QString m_languageFile;
    bool m_typingLanguage = false; // ApplyLanguage runs for the language box's own text
    // The translation files whose skipped entries were told (once a run each).
    QStringList m_skippedEntriesTold;
    void TellSkippedEntries(const QString& path, const TPoFile& file);

    VersionFacts::Facts m_versionFacts;

    // Attaches or detaches chEnableScheduleChange.
    void attachScheduleSwitch(bool attach);
    QMetaObject::Connection m_scheduleSwitch;

    std::unique_ptr<KeyPreview> m_keyPreview;
    bool m_settingsSaved = false;
};

extern TfrmMain* frmMain;
