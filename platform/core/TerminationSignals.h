#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT (a desktop session ending, a service manager stopping the program,
// Ctrl+C in the terminal it was started from) turned
// into an ordinary event: the handler only writes the signal's number to a pipe, and a socket
// notifier hands it to onSignal in the event loop of the thread that installed it, where the
// program may do anything (close its window, save, talk to the robot). Nothing else is done
// inside the signal handler.
namespace TerminationSignals {

// Installs the handlers; onSignal(signalNumber) runs once per signal received. Installing again
// replaces onSignal.
void install(std::function<void(int)> onSignal);
// Restores the default dispositions and drops onSignal.
void uninstall();

} // namespace TerminationSignals
