/*
 * Shows modal messages, questions and file dialogs, or lets an installed responder answer in their
 * place. The four asking functions check for a responder first: with one, they fill a Request and
 * turn its Reply into their own result. Without one they run a Qt dialog on the heap, parented to
 * the stored window, and delete it afterwards. The responder and that window are state shared by
 * the whole file, so both must be set before the call they are meant to affect.
 */
#include "platform/widgets/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace {

Dialogs::Responder s_responder;
// Reads null once the window is destroyed, so a later dialog opens without a parent instead of
// with a dangling one.
QPointer<QWidget> s_parent;

// Runs a modal box on the heap: its parent may be deleted while the box's loop runs.
QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton,
                                   QMessageBox::StandardButton escapeButton)
{
    QPointer<QMessageBox> box =
        new QMessageBox(icon, QCoreApplication::applicationName(), text, buttons, Dialogs::dialogParent());
    // Keeps markup characters in the text, such as those in a file name, from being rendered as
    // rich text.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(defaultButton);
    box->setEscapeButton(escapeButton);
    // If the box is destroyed while its loop runs, exec returns 0, which matches no button, so
    // askYesCancel gives false; the pointer is then null and the delete does nothing.
    const int result = box->exec();
    delete box.data();
    return static_cast<QMessageBox::StandardButton>(result);
}

} // namespace

namespace Dialogs {

void setResponder(Responder responder)
{
    s_responder = std::move(responder);
}

void clearResponder()
{
    s_responder = nullptr;
}

bool hasResponder()
{
    return static_cast<bool>(s_responder);
}

Reply respond(const Request& request)
{
    // A copy: the responder may replace or clear itself while it answers.
    const Responder responder = s_responder;
    // Cancel rather than the default Ok, so that a call with no responder reads as a refusal.
    if (!responder) {
        Reply reply;
        reply.answer = Answer::Cancel;
        return reply;
    }
    return responder(request);
}

void showMessage(const QString& text)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::Message;
        request.text = text;
        respond(request);
        return;
    }
    runBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesCancel(const QString& text)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::YesCancel;
        request.text = text;
        return respond(request).answer == Answer::Yes;
    }
    // Closing the box counts as Cancel.
    return runBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes,
                  QMessageBox::Cancel) == QMessageBox::Yes;
}

bool saveFile(const QString& filter, const QString& initialDir, QString& fileName, bool confirmOverwrite)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::SaveFile;
        request.filter = filter;
        request.initialDir = initialDir;
        request.fileName = fileName;
        request.confirmOverwrite = confirmOverwrite;
        const Reply reply = respond(request);
        // Ok with an empty name counts as cancelled, and fileName keeps the caller's value.
        if (reply.answer != Answer::Ok || reply.fileName.isEmpty())
            return false;
        fileName = reply.fileName;
        return true;
    }
    // An empty directory stays empty, because QDir would turn it into the current one.
    const QString dir = initialDir.isEmpty() ? QString() : QDir(initialDir).absolutePath();
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), QString(), dir, qtFilterOf(filter));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The Qt option is the negative of the parameter.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!fileName.isEmpty())
        dialog->selectFile(fileName);
    // The order matters: exec may return after the dialog was destroyed with its parent, so the
    // pointer is tested before selectedFiles is called on it. The choice is copied out before the
    // delete.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString chosen = accepted ? dialog->selectedFiles().constFirst() : QString();
    delete dialog.data();
    if (!accepted || chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool openFile(const QString& filter, const QString& initialDir, QString& fileName)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::OpenFile;
        request.filter = filter;
        request.initialDir = initialDir;
        request.fileName = fileName;
        const Reply reply = respond(request);
        if (reply.answer != Answer::Ok || reply.fileName.isEmpty())
            return false;
        fileName = reply.fileName;
        return true;
    }
    const QString dir = initialDir.isEmpty() ? QString() : QDir(initialDir).absolutePath();
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), QString(), dir, qtFilterOf(filter));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike saveFile, only a file that already exists can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString chosen = accepted ? dialog->selectedFiles().constFirst() : QString();
    delete dialog.data();
    if (!accepted || chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

QString qtFilterOf(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Steps over caption and pattern pairs: "TXT|*.txt;*.log|ALL|*.*" splits into four parts and
    // gives "TXT (*.txt *.log);;ALL (*.*)". A lone "*.txt" gives "*.txt (*.txt)", and an empty
    // filter gives an empty string.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString caption = parts.at(i).trimmed();
        // A caption without a pattern is its own pattern.
        QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : caption;
        if (caption.isEmpty() && patterns.isEmpty())
            continue;
        // Several patterns are separated by ';' here and by spaces in Qt.
        patterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Both values go into one arg call, so a "%2" inside a caption is not taken for a
        // placeholder.
        entries.append(QStringLiteral("%1 (%2)").arg(caption.isEmpty() ? patterns : caption, patterns));
    }
    return entries.join(QStringLiteral(";;"));
}

void setDialogParent(QWidget* parent)
{
    s_parent = parent;
}

QWidget* dialogParent()
{
    return s_parent.data();
}

} // namespace Dialogs
