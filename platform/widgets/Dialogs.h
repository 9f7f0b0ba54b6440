#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes and the save dialog, behind one seam that tests answer programmatically.
namespace Dialogs {

enum class Kind
{
    Message,
    Error,
    YesCancel,
    SaveFile,
    OpenFile
};
enum class Answer
{
    Ok,
    Yes,
    Cancel
};

struct Request
{
    Kind kind = Kind::Message;
    QString text;                 // message text, or the save dialog's title
    QString filter;               // save dialog: "TXT|*.txt|ALL|*.*" style filter
    QString initialDir;           // save dialog
    QString fileName;             // save and open dialogs: proposed name
    bool confirmOverwrite = true; // save dialog: ask before an existing file is chosen
};

struct Reply
{
    Answer answer = Answer::Ok;
    QString fileName; // save dialog: the chosen file when answer is Ok
};

// While a responder is installed no real dialog is shown: the responder answers instead.
using Responder = std::function<Reply(const Request&)>;
void setResponder(Responder responder);
void clearResponder();
bool hasResponder();
// Hands request to the installed responder (hasResponder() must be true).
Reply respond(const Request& request);

// The simple modal message box with an OK button.
void showMessage(const QString& text);
// Modal question with the buttons Yes and Cancel; true on Yes.
bool askYesCancel(const QString& text);
// The save dialog. filter uses "Caption|pattern|Caption|pattern"; true when confirmed,
// and then fileName holds the chosen file. confirmOverwrite false: an existing file is taken
// without the question whether to replace it (for files that are appended to).
bool saveFile(const QString& filter, const QString& initialDir, QString& fileName,
              bool confirmOverwrite = true);
// The open dialog for an existing file, with the same filter; true when one was chosen.
bool openFile(const QString& filter, const QString& initialDir, QString& fileName);
// "TXT|*.txt|ALL|*.*" as a Qt name filter: "TXT (*.txt);;ALL (*.*)".
QString qtFilterOf(const QString& filter);

// The window dialogs are centred on; the main window sets itself here.
void setDialogParent(QWidget* parent);
QWidget* dialogParent();

} // namespace Dialogs
