#include "platform/widgets/Guard.h"

#include "platform/core/Errors.h"
#include "platform/core/PlatformTexts.h"
#include "platform/widgets/Dialogs.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>
#include <exception>

namespace {

// The one error dialog while it is open: a real box, or the request a responder is answering.
QPointer<QMessageBox> s_openBox;
Dialogs::Request* s_openRequest = nullptr;
// Paint events being delivered right now (counted by TApplication).
int s_paintDepth = 0;

void appendLine(QString& text, const QString& line)
{
    text += QLatin1Char('\n');
    text += line;
}

void showErrorDialog(const QString& message)
{
    if (s_openBox) {
        QString text = s_openBox->text();
        appendLine(text, message);
        s_openBox->setText(text);
        return;
    }
    if (s_openRequest) {
        appendLine(s_openRequest->text, message);
        return;
    }
    if (Dialogs::hasResponder()) {
        Dialogs::Request request;
        request.kind = Dialogs::Kind::Error;
        request.text = message;
        s_openRequest = &request;
        try {
            Dialogs::respond(request);
        } catch (...) {
            s_openRequest = nullptr;
            throw;
        }
        s_openRequest = nullptr;
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets to show it with (a program without a window): stderr is all there is.
        qWarning("%s", qUtf8Printable(message));
        return;
    }
    // On the heap: the parent may go away while the modal loop runs (the program closing).
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(),
                                                message, QMessageBox::Ok, Dialogs::dialogParent());
    box->setTextFormat(Qt::PlainText);
    s_openBox = box;
    box->exec();
    s_openBox = nullptr;
    delete box.data();
}

} // namespace

namespace Guard {

bool guarded(const std::function<void()>& body) noexcept
{
    try {
        if (body)
            body();
        return true;
    } catch (...) {
        reportCurrentException();
    }
    return false;
}

void reportError(const QString& message) noexcept
{
    try {
        if (s_paintDepth > 0) {
            // A modal loop inside a paint event would repaint recursively: report right after it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [message] { reportError(message); }, Qt::QueuedConnection);
            return;
        }
        showErrorDialog(message);
    } catch (...) {
        // Reporting must never throw; what is left is the terminal.
        qWarning("%s", qUtf8Printable(message));
    }
}

void reportCurrentException() noexcept
{
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const EQuorvelError& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(PlatformTexts::text("Unknown error"));
    }
}

int openErrorDialogs()
{
    return (s_openBox || s_openRequest) ? 1 : 0;
}

QString openErrorText()
{
    if (s_openBox)
        return s_openBox->text();
    if (s_openRequest)
        return s_openRequest->text;
    return {};
}

} // namespace Guard

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    const bool paint = event->type() == QEvent::Paint;
    if (paint)
        ++s_paintDepth;
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        Guard::reportCurrentException();
    }
    if (paint)
        --s_paintDepth;
    return result;
}
