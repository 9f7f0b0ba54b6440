// The main window's frame: creation, the key preview, closing and saving the settings.
// Each page's handlers live in uFrmMain<Page>.cpp (see docs/ARCHITECTURE.md).
#include "ui/uFrmMain.h"

#include "platform/widgets/EventHook.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/KeyPreview.h"
#include "ui/uDataModule.h"
#include "ui/uSettingsPersistence.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    // The window may be made smaller than its pages' contents, as the size rules expect;
    // the pages then clip rather than forcing the window larger.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    createStatusBar();
    fillAboutPage();
    // Handlers must exist before the settings are restored: a restored check box runs its
    // handlers as a click would, and a restored repeat box sets its period.
    connectOptionsPage();
    connectSensorsPage();
    connectScannerPage();
    connectMotorsPage();
    connectRechargePage();
    connectCommandsPage();
    connectLifeStatLogPage();
    connectAboutPage();
    connectLanguages();
    takeTypedTextAsTyped();
    // The window sees every key before its controls.
    m_keyPreview = std::make_unique<KeyPreview>(
        this,
        [this](int& key, Qt::KeyboardModifiers shift) { Guard::guarded([&] { FormKeyDown(key, shift); }); },
        [this](int& key, Qt::KeyboardModifiers shift) { Guard::guarded([&] { FormKeyUp(key, shift); }); });
    Guard::guarded([this] { FormCreate(); });
    Guard::guarded([this] {
        IniPropStorage1.load();
        RestoreMainFormSettings(this, IniPropStorage1);
        PauseRestoredRepeats();
    });
}

void TfrmMain::takeTypedTextAsTyped()
{
    // What the user types is what runs: a box that completed "!test" to a listed "!testing", or
    // "6" to "60", would send or use a text nobody typed. And F4 runs slot 4 wherever the focus
    // is: the list Qt opens on F4 would take the keys that follow (Enter would copy an item into
    // the box). Alt+Down still opens a list.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        if (box->isEditable())
            box->setCompleter(nullptr);
        hookEvent(box, QEvent::KeyPress, [](QEvent* event) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return key->key() == Qt::Key_F4 && !(key->modifiers() & ~Qt::KeypadModifier);
        });
    }
}

TfrmMain::~TfrmMain()
{
    // Destroyed without a regular close: the values are written now.
    SaveSettings();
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
    const QString names = TModuleMain::GetPortNames();
    if (!names.isEmpty())
        ui.textComPortN->addItems(names.split(QLatin1Char(',')));
    ui.textComPortN->setEditText(text);

    InitialCaption = windowTitle();
    ui.PageControl1->setCurrentIndex(0);

    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot) {
        CmdBoxes[slot] = slotControl<QComboBox>("edCmd", slot);
        RepeatBoxes[slot] = slotControl<QComboBox>("cbRepeatTime", slot);
    }
    LdsRotationOn = false;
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
    ModuleMain->actDisconnect->execute();
    ModuleMain->FreeTransports();
}

void TfrmMain::ConnectControllerHandlers()
{
    connectOptionsController();
    connectSensorsController();
    connectLifeStatLogController();
}

void TfrmMain::SaveSettings()
{
    if (m_settingsSaved)
        return;
    m_settingsSaved = true;
    Guard::guarded([this] {
        SaveMainFormSettings(this, IniPropStorage1);
        QString reason;
        if (!IniPropStorage1.save(&reason))
            TellSettingsNotSaved(IniPropStorage1.fileName(), reason, ClosingUnattended || !isVisible());
    });
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    Guard::guarded([this] { FormClose(); });
    SaveSettings();
    event->accept();
}
