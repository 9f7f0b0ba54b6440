// The Commands page: which slot a click or key means, repeat periods, the log file controls.
#include "Errors.h"
#include "KeyPreview.h"
#include "uConsole.h"
#include "uDataModule.h"
#include "uFrmMain.h"

#include <QFile>

// The slot number is the sender's "tag" property, so one handler serves several buttons. A sender
// without that property gives 0.
void TfrmMain::btnSendCmdClick(QObject* sender)
{
    ModuleMain->RunCommandSlot(sender->property("tag").toInt());
}

void TfrmMain::edCmd_KeyUp(QObject* sender, int& key)
{
    if (key == VK::Return)
        ModuleMain->RunCommandSlot(sender->property("tag").toInt());
}

void TfrmMain::FormKeyUp(int& key, Qt::KeyboardModifiers)
{
    // Virtual key codes 115 to 120 are F4 to F9, and taking off 111 gives the slot: 115 runs slot
    // 4, 120 runs slot 9.
    if (key >= 115 && key <= 120 && ModuleMain)
        ModuleMain->RunCommandSlot(key - 111);
}

void TfrmMain::cbRepeatTimeChange(QObject* sender)
{
    auto* box = qobject_cast<QComboBox*>(sender);
    const int slot = sender->property("tag").toInt();
    // Only slots 4 to 9 take a period here. Any other tag, or a sender that is not a combo box,
    // changes nothing.
    if (box && slot >= 4 && slot <= 9)
        RepeatPeriods[slot] = Console::repeatPeriodOf(box->currentText());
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

void AppendToFile(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw EQuorvelError(
            QStringLiteral("Cannot open the log file \"%1\": %2").arg(fileName, file.errorString()));
    }
    // The link reads the robot's bytes as Latin-1: writing Latin-1 puts them in the file unchanged.
    const QByteArray bytes = text.toLatin1();
    // QFile buffers, so a full count from write() does not prove that the bytes left the program;
    // flush() brings out an error such as a full disk while it can still be reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw EQuorvelError(
            QStringLiteral("Cannot write the log file \"%1\": %2").arg(fileName, file.errorString()));
    }
}
