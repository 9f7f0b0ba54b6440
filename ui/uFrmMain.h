#pragma once

#include "IniPropStorage.h"
#include "uArrayAsPHP.h"
#include "ui_uFrmMain.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class KeyPreview;
class QComboBox;

enum TDriveState
{
    Stopped = 0,
    Forward = 1,
    TurningLeft = 2,
    TurningRight = 3,
    Backward = 4
};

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

    // Command slots 4..9 (index by slot number; 0..3 unused).
    std::array<QComboBox*, 10> CmdBoxes{};
    std::array<QComboBox*, 10> RepeatBoxes{};
    std::array<qint32, 10> RepeatPeriods{};
    std::array<qint32, 10> RepeatCounters{};

    std::array<ArrOfStr, 360> ScanByAngle;

    TIniPropStorage IniPropStorage1;

    // Start-up and close steps.
    void FormCreate();
    void AfterConstruction();
    void FormClose();

    // Options page.
    void btnConnectOptionsClick();
    // Recharge page.
    void lbWarnLowVoltageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift);

    // Commands page.
    void btnSendCmdClick(QObject* sender);
    void edCmd_KeyUp(QObject* sender, int& key);
    void FormKeyUp(int& key, Qt::KeyboardModifiers shift);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void cbRepeatTimeChange(QObject* sender);
    void chSaveLogToFileClick();
    void btnSelectLogFileNameClick();

    // About page.
    void Label8Click();

    // The command history: the item list of CmdBoxes[4], offered by all six boxes.
    QStringList CommandHistory() const;
    // Makes history the item list of the boxes of firstSlot..9, keeping their texts.
    void ShareCommandHistory(const QStringList& history, int firstSlot);

    // Writes the settings once; later calls do nothing.
    void SaveSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void fillAboutPage();
    std::unique_ptr<KeyPreview> m_keyPreview;
    bool m_settingsSaved = false;
};

extern TfrmMain* frmMain;

// Appends text to the file, creating it when missing; raises EQuorvelError when it cannot.
void AppendToFile(const QString& fileName, const QString& text);
