#include "uFrmMain.h"

#include "Guard.h"
#include "KeyPreview.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmConnectionOptions.h"
#include "uFrmMainSettings.h"

#include "BuildSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    // The window may be made smaller than its pages' contents, as the size rules expect;
    // the pages then clip rather than forcing the window larger.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    fillAboutPage();
    // Handlers must exist before the settings are restored: a restored check box runs its
    // handlers as a click would, and a restored repeat box sets its period.
    connectHandlers();
    Guard::guarded([this] { FormCreate(); });
    Guard::guarded([this] {
        IniPropStorage1.load();
        RestoreMainFormSettings(this, IniPropStorage1);
    });
}

TfrmMain::~TfrmMain()
{
    // Destroyed without a regular close: the values are written now.
    SaveSettings();
}

void TfrmMain::fillAboutPage()
{
    const QString dashes(40, QLatin1Char('-'));
    const QStringList lines = {
        dashes,
        QStringLiteral("Quorvel"),
        dashes,
        QString(),
        QStringLiteral("Author: ") + QStringLiteral(QUORVEL_ABOUT_AUTHOR),
        QStringLiteral(QUORVEL_ABOUT_WEB1),
        QStringLiteral(QUORVEL_ABOUT_WEB2),
        QStringLiteral("E-mail: ") + QStringLiteral(QUORVEL_ABOUT_EMAIL),
        QStringLiteral("Messenger: ") + QStringLiteral(QUORVEL_ABOUT_MESSENGER),
        QString(),
        QStringLiteral("Translations: ") + QStringLiteral(QUORVEL_ABOUT_TRANSLATION_REPO),
        QStringLiteral("Source code: ") + QStringLiteral(QUORVEL_ABOUT_SOURCE_REPO),
        QString(),
        QStringLiteral("Поддержать автора:"),
        QStringLiteral(QUORVEL_ABOUT_DONATE1),
        QStringLiteral(QUORVEL_ABOUT_DONATE2),
        QString(),
        QStringLiteral("2016"),
    };
    ui.MemoAbout->setPlainText(lines.join(QLatin1Char('\n')));
    ui.edTranslateAuthor->setText(QStringLiteral("Translate author: ") + QStringLiteral(QUORVEL_TRANSLATOR));
    ui.edTranslateAuthor->setCursorPosition(0);
    ui.Label8->setText(QStringLiteral("Translate: ") + QStringLiteral(QUORVEL_TRANSLATE_URL));
    ui.Label8->setCursor(Qt::PointingHandCursor);
    ui.Label8->installEventFilter(this);
}

void TfrmMain::Label8Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QUORVEL_TRANSLATE_URL)));
}

void TfrmMain::FormCreate()
{
    ui.chAutoDetectPort->setVisible(false);
    ui.chAutoConnect->setVisible(false);
    ui.chAutoConnect->setEnabled(false);
    ui.lbWarnLowVoltage->setVisible(false);

    // The port list: the serial devices present, one per item. The text comes from the settings.
    const QString text = ui.textComPortN->currentText();
    ui.textComPortN->clear();
    const QString names = TRobotConnect::GetPortNames();
    if (!names.isEmpty())
        ui.textComPortN->addItems(names.split(QLatin1Char(',')));
    ui.textComPortN->setEditText(text);

    InitialCaption = windowTitle();
    ui.PageControl1->setCurrentIndex(0);

    QComboBox* const cmd[] = {ui.edCmd4, ui.edCmd5, ui.edCmd6, ui.edCmd7, ui.edCmd8, ui.edCmd9};
    QComboBox* const rep[] = {ui.cbRepeatTime4, ui.cbRepeatTime5, ui.cbRepeatTime6,
                              ui.cbRepeatTime7, ui.cbRepeatTime8, ui.cbRepeatTime9};
    for (int slot = 4; slot <= 9; ++slot) {
        CmdBoxes[slot] = cmd[slot - 4];
        RepeatBoxes[slot] = rep[slot - 4];
    }
    LdsRotationOn = false;
}

QStringList TfrmMain::CommandHistory() const
{
    QStringList history;
    for (int i = 0; i < CmdBoxes[4]->count(); ++i)
        history << CmdBoxes[4]->itemText(i);
    return history;
}

void TfrmMain::ShareCommandHistory(const QStringList& history, int firstSlot)
{
    for (int slot = firstSlot; slot <= 9; ++slot) {
        QComboBox* box = CmdBoxes[slot];
        // Refilling the list must not change what the user has typed in the box.
        const QString text = box->currentText();
        box->clear();
        box->addItems(history);
        box->setEditText(text);
    }
}

void TfrmMain::AfterConstruction()
{
    ShareCommandHistory(CommandHistory(), 5);
    if (width() < 600)
        resize(600, height());
    if (height() < 300)
        resize(width(), 400);
}

void TfrmMain::FormClose()
{
    if (ModuleMain)
        ModuleMain->actDisconnect->execute();
    if (RobotConnect)
        RobotConnect->FreeTransports();
}

void TfrmMain::SaveSettings()
{
    if (m_settingsSaved)
        return;
    m_settingsSaved = true;
    Guard::guarded([this] {
        SaveMainFormSettings(this, IniPropStorage1);
        IniPropStorage1.save();
    });
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    Guard::guarded([this] { FormClose(); });
    SaveSettings();
    event->accept();
}

void TfrmMain::btnConnectOptionsClick()
{
    if (frmConnectionOptions)
        frmConnectionOptions->exec();
}

void TfrmMain::lbWarnLowVoltageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift)
{
    if ((shift & Qt::ControlModifier) && (shift & Qt::AltModifier)) {
        ui.lbWarnLowVoltage->setVisible(false);
        BatteryVoltageOk = true;
    }
}

void TfrmMain::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    Q_UNUSED(key);
    // Arrow-key driving arrives with the remote control.
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease &&
        std::find(CmdBoxes.begin() + 4, CmdBoxes.end(), watched) != CmdBoxes.end()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        int key = virtualKeyOf(ke->key());
        Guard::guarded([&] { edCmd_KeyUp(watched, key); });
        if (key == 0)
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == ui.Label8) {
        Guard::guarded([this] { Label8Click(); });
    } else if (event->type() == QEvent::MouseButtonRelease && watched == ui.lbWarnLowVoltage) {
        auto* me = static_cast<QMouseEvent*>(event);
        Guard::guarded([&] { lbWarnLowVoltageMouseUp(me->button(), me->modifiers()); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::connectHandlers()
{
    connect(ui.btnConnectOptions, &QPushButton::clicked, this,
            [this] { Guard::guarded([this] { btnConnectOptionsClick(); }); });
    ui.lbWarnLowVoltage->installEventFilter(this);

    QPushButton* const runButtons[] = {ui.btnCmd4, ui.btnCmd5, ui.btnCmd6,
                                       ui.btnCmd7, ui.btnCmd8, ui.btnCmd9};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = runButtons[i];
        b->setProperty("tag", 4 + i);
        connect(b, &QPushButton::clicked, this,
                [this, b] { Guard::guarded([this, b] { btnSendCmdClick(b); }); });
    }
    QComboBox* const cmdBoxes[] = {ui.edCmd4, ui.edCmd5, ui.edCmd6, ui.edCmd7, ui.edCmd8, ui.edCmd9};
    for (int i = 0; i < 6; ++i) {
        QComboBox* box = cmdBoxes[i];
        box->setProperty("tag", 4 + i);
        // The history is ours: Enter must not add items on its own.
        box->setInsertPolicy(QComboBox::NoInsert);
        // When editing finishes (Enter, leaving the box) the box selects the item that matches its
        // text, ignoring letter case as its completer does: "!time" would become a stored "!TIME".
        // A case-sensitive completer keeps the command as typed.
        if (box->completer())
            box->completer()->setCaseSensitivity(Qt::CaseSensitive);
        // The box itself has the focus (its editor is only a focus proxy) and hands keys to the
        // editor directly, past the editor's filters; a key sent to the editor and ignored there
        // comes on to the box. So the box sees every key release once: watch the box, not the editor.
        box->installEventFilter(this);
    }
    QComboBox* const repeatBoxes[] = {ui.cbRepeatTime4, ui.cbRepeatTime5, ui.cbRepeatTime6,
                                      ui.cbRepeatTime7, ui.cbRepeatTime8, ui.cbRepeatTime9};
    for (int i = 0; i < 6; ++i) {
        QComboBox* box = repeatBoxes[i];
        box->setProperty("tag", 4 + i);
        box->setInsertPolicy(QComboBox::NoInsert);
        connect(box, &QComboBox::currentTextChanged, this,
                [this, box] { Guard::guarded([this, box] { cbRepeatTimeChange(box); }); });
    }
    connect(ui.chSaveLogToFile, &QCheckBox::toggled, this,
            [this] { Guard::guarded([this] { chSaveLogToFileClick(); }); });
    connect(ui.btnSelectLogFileName, &QPushButton::clicked, this,
            [this] { Guard::guarded([this] { btnSelectLogFileNameClick(); }); });

    m_keyPreview = std::make_unique<KeyPreview>(
        this,
        [this](int& key, Qt::KeyboardModifiers shift) { Guard::guarded([&] { FormKeyDown(key, shift); }); },
        [this](int& key, Qt::KeyboardModifiers shift) { Guard::guarded([&] { FormKeyUp(key, shift); }); });
}
