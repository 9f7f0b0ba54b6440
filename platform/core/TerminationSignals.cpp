/*
 * Carries termination signals out of the signal handler into the event loop. The handler writes
 * one byte to a pipe, the notifier wakes on its read end, and the reader passes each byte to the
 * stored callback. Pipe, notifier and callback are shared globals, and an existing notifier marks
 * the handlers as installed.
 */
#include "platform/core/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> g_notifier;
std::function<void(int)> g_onSignal;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Async-signal-safe: one write to a non-blocking pipe. A full pipe means a close is pending.
void onSignalRaised(int signalNumber)
{
    // The handler can interrupt code about to check errno, so write must not leave its own value
    // there.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void readPipe()
{
    unsigned char bytes[64];
    // Reads until the pipe is empty, when the non-blocking read returns -1 and ends the loop.
    for (;;) {
        const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            if (g_onSignal)
                g_onSignal(bytes[i]);
        }
    }
}

} // namespace

namespace TerminationSignals {

void install(std::function<void(int)> onSignal)
{
    g_onSignal = std::move(onSignal);
    // A repeated install keeps the pipe and handlers; only the callback above changes.
    if (g_notifier)
        return;
    if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return; // no pipe: the signals keep their default action
    g_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] { readPipe(); });
    struct sigaction action
    {
    };
    action.sa_handler = onSignalRaised;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

void uninstall()
{
    if (!g_notifier)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Defaults come back before the pipe is closed, so that the handler is not left writing to a
    // closed descriptor.
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    g_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_onSignal = nullptr;
}

} // namespace TerminationSignals
