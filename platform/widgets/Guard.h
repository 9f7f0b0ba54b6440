#pragma once

#include <QApplication>
#include <QString>
#include <functional>

// The one handler guard. Every entry point that Qt calls into (action execute, timer tick,
// control event, key, paint, close) runs its body through guarded(): an exception that
// reaches it is shown in the standard error dialog and the program goes on. No exception
// ever unwinds through a Qt frame.
//
// At most one error dialog is open at a time: an error raised while it is open (timers keep
// ticking inside its modal loop) is added to the open dialog instead of stacking a new one.
namespace Guard {

// Runs body; reports any escaping exception. Returns false when one escaped.
bool guarded(const std::function<void()>& body) noexcept;

// body as a slot that runs inside the guard; the signal's arguments are not passed on:
//     connect(button, &QPushButton::clicked, this, Guard::wrap([this] { btnCmdClick(); }));
template <typename Body> auto wrap(Body body)
{
    return [body = std::move(body)] { guarded(body); };
}

// Shows message in the standard error dialog (or adds it to the one already open).
void reportError(const QString& message) noexcept;

// Reports the exception being handled; call only inside a catch block.
void reportCurrentException() noexcept;

// Number of error dialogs currently open (0 or 1); for tests.
int openErrorDialogs();

// The text of the open error dialog (empty when none is open); for tests.
QString openErrorText();

} // namespace Guard

// The application object of the program: an exception that escapes an event handler nobody
// guarded is reported like any other instead of ending the program.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
