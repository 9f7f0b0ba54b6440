// Commands page, window side: which slot a click or key means, the shared history, repeat
// periods, the log file controls. Running a slot is the controller's (uDataModuleCommands.cpp).
#include "platform/widgets/EventHook.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/KeyPreview.h"
#include "rules/uConsole.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QKeyEvent>
#include <QLineEdit>

void TfrmMain::connectCommandsPage()
{
    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot) {
        QPushButton* b = slotControl<QPushButton>("btnCmd", slot);
        b->setProperty("tag", slot);
        connect(b, &QPushButton::clicked, this, Guard::wrap([this, b] { btnSendCmdClick(b); }));

        QComboBox* box = slotControl<QComboBox>("edCmd", slot);
        box->setProperty("tag", slot);
        // The history is ours: Enter must not add items on its own.
        box->setInsertPolicy(QComboBox::NoInsert);
        // When editing finishes (Enter, leaving the box) the box selects the item that matches its
        // text, ignoring letter case if a completer says so: "!time" would become a stored "!TIME".
        // The window's boxes have no completer (takeTypedTextAsTyped), so the match is exact.
        // The box itself has the focus (its editor is only a focus proxy) and hands keys to the
        // editor directly, past the editor's filters; a key sent to the editor and ignored there
        // comes on to the box. So the box sees every key release once: watch the box, not the editor.
        hookEvent(box, QEvent::KeyRelease, [this, box](QEvent* event) {
            int key = virtualKeyOf(static_cast<QKeyEvent*>(event)->key());
            edCmd_KeyUp(box, key);
            return key == 0;
        });

        QComboBox* repeat = slotControl<QComboBox>("cbRepeatTime", slot);
        repeat->setProperty("tag", slot);
        repeat->setInsertPolicy(QComboBox::NoInsert);
        connect(repeat, &QComboBox::currentTextChanged, this,
                Guard::wrap([this, repeat] { cbRepeatTimeChange(repeat); }));
    }
    connect(ui.chSaveLogToFile, &QCheckBox::toggled, this, Guard::wrap([this] { chSaveLogToFileClick(); }));
    connect(ui.btnSelectLogFileName, &QPushButton::clicked, this,
            Guard::wrap([this] { btnSelectLogFileNameClick(); }));
}

void TfrmMain::btnSendCmdClick(QObject* sender)
{
    ModuleMain->RunCommandSlot(sender->property("tag").toInt());
}

void TfrmMain::edCmd_KeyUp(QObject* sender, int& key)
{
    if (key == VK::Return)
        ModuleMain->RunCommandSlot(sender->property("tag").toInt());
}

namespace {

QString keyOf(int slot)
{
    return QStringLiteral("F%1").arg(slot);
}

} // namespace

void TfrmMain::FormKeyUp(int& key, Qt::KeyboardModifiers)
{
    if (const int slot = Console::slotOfKey(key); slot) {
        showRepeatPaused(slot, false);
        ModuleMain->RunCommandSlot(slot);
    }
}

void TfrmMain::cbRepeatTimeChange(QObject* sender)
{
    auto* box = qobject_cast<QComboBox*>(sender);
    const int slot = sender->property("tag").toInt();
    if (box && slot >= Console::kFirstSlot && slot <= Console::kLastSlot) {
        RepeatPeriods[slot] = Console::repeatPeriodOf(box->currentText());
        showRepeatPaused(slot, false);
    }
}

void TfrmMain::PauseRestoredRepeats()
{
    // Nothing the user did not start in this run may move the robot: a stored "SetMotor ..."
    // repeat would drive it as soon as the link opens.
    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot)
        showRepeatPaused(slot, RepeatPeriods[slot] > 0);
}

void TfrmMain::showRepeatPaused(int slot, bool paused)
{
    if (RepeatPaused[slot] == paused)
        return;
    RepeatPaused[slot] = paused;
    QComboBox* box = RepeatBoxes[slot];
    box->setStyleSheet(paused ? QStringLiteral("color: gray; font-style: italic;") : QString());
    box->setToolTip(RepeatBoxHint(slot));
    const QString description = QStringLiteral("Repeat period of %1 in seconds").arg(keyOf(slot));
    box->setAccessibleDescription(paused ? description + QStringLiteral(", paused since the last session")
                                         : description);
}

QString TfrmMain::RepeatBoxHint(int slot) const
{
    return RepeatPaused[slot] ? ustrres::repeatpausedhint().arg(keyOf(slot)) : ustrres::runtimerinsecond();
}

void TfrmMain::ShowPausedRepeats()
{
    QStringList keys;
    for (int slot = Console::kFirstSlot; slot <= Console::kLastSlot; ++slot) {
        if (RepeatPaused[slot])
            keys << keyOf(slot);
    }
    if (!keys.isEmpty())
        ShowStatusNotice(ustrres::repeatspaused().arg(keys.join(QStringLiteral(", "))));
}

void TfrmMain::chSaveLogToFileClick()
{
    const bool on = ui.chSaveLogToFile->isChecked();
    ui.edLogFileName->setEnabled(on);
    ui.btnSelectLogFileName->setEnabled(on);
}

void TfrmMain::btnSelectLogFileNameClick()
{
    if (ModuleMain->SaveDialogLogFile.Execute())
        ui.edLogFileName->setEditText(ModuleMain->SaveDialogLogFile.FileName);
}

QStringList TfrmMain::CommandHistory() const
{
    QStringList history;
    for (int i = 0; i < CmdBoxes[Console::kFirstSlot]->count(); ++i)
        history << CmdBoxes[Console::kFirstSlot]->itemText(i);
    return history;
}

void TfrmMain::ShareCommandHistory(const QStringList& history, int firstSlot)
{
    for (int slot = firstSlot; slot <= Console::kLastSlot; ++slot) {
        QComboBox* box = CmdBoxes[slot];
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        if (items == history)
            continue;
        // Refilling the list must not change what the user has typed in the box, nor where the
        // cursor and the selection are: a repeat timer refills every box while one is being edited.
        QLineEdit* edit = box->lineEdit();
        const QString text = box->currentText();
        const int cursor = edit ? edit->cursorPosition() : 0;
        int anchor = cursor;
        if (edit && edit->hasSelectedText())
            anchor = edit->selectionStart() == cursor ? edit->selectionEnd() : edit->selectionStart();
        box->clear();
        box->addItems(history);
        box->setEditText(text);
        if (edit)
            edit->setSelection(anchor, cursor - anchor);
    }
}
