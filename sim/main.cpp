// quorvel-robot-sim: a robot that answers on a pseudo-terminal, a TCP port and a WebSocket port, for trying
// the program without a robot and for the tests.
#include "SimBreakage.h"
#include "SimLink.h"
#include "SimPtyLink.h"
#include "SimReplay.h"
#include "SimRobot.h"
#include "SimRoom.h"
#include "SimTcpLink.h"
#include "SimTrack.h"
#include "SimWsLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Carries a signal from its handler into the event loop: onSignal writes to [1], the notifier in
// main reads from [0]. Both stay -1 until pipe2 fills them, so the handlers must be installed
// after that.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only a few calls such as write are allowed, so it does no more
// than wake the event loop. The result can be ignored: the pipe does not block, and if it is full
// there is already a byte waiting that will end the program.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Ends the process with status 2 through std::exit, which does not run the destructors of main's
// local objects. Whatever such an object must undo outside the process has to be undone before
// this is called.
[[noreturn]] void usageError(const QString& text)
{
    std::fprintf(stderr, "quorvel-robot-sim: %s\n", qPrintable(text));
    std::exit(2);
}

// Both limits are inclusive, and text that is not a whole number ends the program. The fallback is
// returned unchecked, so it may lie outside the range to mark an option that was not given: --baud
// accepts 10 and up, yet its absence yields 0.
int intOption(const QCommandLineParser& parser, const QString& name, int min, int max, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < min || v > max)
        usageError(QStringLiteral("--%1 wants a whole number from %2 to %3").arg(name).arg(min).arg(max));
    return v;
}

} // namespace

// Checks the options, sets up the robot, then starts the endpoints and runs the event loop until a
// signal arrives or the last endpoint closes. The order of the local objects matters: links refer
// to robot and log, and track refers to robot, so those are declared first and destroyed last.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-robot-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A simulated robot vacuum on its service port: echoes each command line, answers it "
                       "in the robot's formats with CR LF line ends and one Ctrl-Z.\n"
                       "When ready it prints one line per endpoint: \"pty /dev/pts/N\", \"tcp "
                       "127.0.0.1:PORT\" and \"ws 127.0.0.1:PORT\".\n"
                       "The scanner sees a ") +
        SimRoom::describe() +
        QStringLiteral(
            ".\nBeyond the robot's commands it takes \"SimButton <BTN_name> 1|0\" (hold a button "
            "down or let it go), \"SimLift 1|0\" (lift the robot off the floor or put it back), "
            "\"SimBump <LSIDEBIT|LFRONTBIT|RSIDEBIT|RFRONTBIT|LLDSBIT|RLDSBIT> 1|0\" (hold a bumper "
            "pressed), \"SimStall 1|0\" (hold both wheels fast: they get nowhere at a high load) and "
            "\"SimDustBin 1|0\" (put the dust bin in or take it out)."));
    parser.addHelpOption();
    // An entry with a third string takes a value of that name; one without is a plain switch.
    // Options that may be repeated are read further down with values(), which returns each one
    // given, the others with value() or isSet().
    parser.addOptions({
        {QStringLiteral("pty"),
         QStringLiteral("Serve a pseudo-terminal; make <link> a symlink to its device."),
         QStringLiteral("link")},
        {QStringLiteral("tcp"),
         QStringLiteral("Serve TCP on 127.0.0.1:<port>, one client at a time (0 = any free port)."),
         QStringLiteral("port")},
        {QStringLiteral("ws"),
         QStringLiteral(
             "Serve WebSocket on ws://127.0.0.1:<port> as a WiFi serial bridge does: replies in text "
             "messages of at most 1460 bytes, one byte per character, a new client drops the old one, "
             "\"TestMode Off\" sent to the robot when the client goes (0 = any free port)."),
         QStringLiteral("port")},
        {QStringLiteral("log"), QStringLiteral("Append every received command line to <file>."),
         QStringLiteral("file")},
        {QStringLiteral("battery-volts"), QStringLiteral("Battery voltage at start (default 16.34)."),
         QStringLiteral("volts")},
        {QStringLiteral("d-series"),
         QStringLiteral("Answer the sensor, charger and motor queries as a D-series robot does (unit column, "
                        "its own names).")},
        {QStringLiteral("refuse"),
         QStringLiteral(
             "Answer <command> as firmware that does not know it (\"Unknown Cmd\"); may be repeated."),
         QStringLiteral("command")},
        {QStringLiteral("break"),
         QStringLiteral(
             "Break a part of the robot, with the symptoms a broken one shows; may be repeated: ") +
             SimBreakage::names().join(QStringLiteral(", ")) + QStringLiteral("."),
         QStringLiteral("part")},
        {QStringLiteral("silent"), QStringLiteral("Read commands but never answer.")},
        {QStringLiteral("reply-delay-ms"), QStringLiteral("Wait <ms> before each reply."),
         QStringLiteral("ms")},
        {QStringLiteral("baud"),
         QStringLiteral("Pace reply bytes as a UART at <rate> would (10 bits a byte)."),
         QStringLiteral("rate")},
        {QStringLiteral("cut-after"),
         QStringLiteral("Send only the first <n> bytes of each reply (a longer reply loses its Ctrl-Z)."),
         QStringLiteral("n")},
        {QStringLiteral("garbage"),
         QStringLiteral(
             "Mix random bytes, NULs and a line without LF into every reply (still ended by Ctrl-Z).")},
        {QStringLiteral("ctrlz-tail"),
         QStringLiteral(
             "End every reply with Ctrl-Z, CR LF, Ctrl-Z (as some firmware does) instead of one Ctrl-Z.")},
        {QStringLiteral("track"),
         QStringLiteral("Write the robot's way to <file>: every 50 ms while it moves \"<ms> pos <x> <y> "
                        "<heading> <left> <right>\" (mm on the floor, degrees, mm each wheel turned), and "
                        "\"<ms> cmd <line>\" for each command received."),
         QStringLiteral("file")},
        {QStringLiteral("at-drive"),
         QStringLiteral("Run the simulator's own <ms>:<command> (SimBump, SimLift, SimStall, SimButton) "
                        "<ms> milliseconds after the wheels first turn; may be repeated."),
         QStringLiteral("ms:command")},
        {QStringLiteral("hangup-after"),
         QStringLiteral(
             "After <n> commands close the endpoint: the pty and its link, or the TCP client and port."),
         QStringLiteral("n")},
        {QStringLiteral("stop-at"),
         QStringLiteral("Stop the whole simulator (SIGSTOP) when the command <line> arrives, before it is "
                        "answered; SIGCONT lets it answer."),
         QStringLiteral("line")},
        {QStringLiteral("die-at"),
         QStringLiteral("End the simulator at once (SIGKILL) when the command <line> arrives."),
         QStringLiteral("line")},
        {QStringLiteral("replay"),
         QStringLiteral(
             "Answer from the session recording <file> instead: each command with the recorded reply "
             "of the same command, in recorded order, the last one again when they run out; a "
             "setting never recorded with its echo alone, anything else with \"Unknown Cmd\"."),
         QStringLiteral("file")},
        {QStringLiteral("replay-timing"),
         QStringLiteral("With --replay: wait before each reply as long as the recorded one took.")},
    });
    // Handles --help, unknown options and missing values itself by printing a message and exiting,
    // so the code below sees only options from the list above.
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (!parser.isSet(QStringLiteral("pty")) && !parser.isSet(QStringLiteral("tcp")) &&
        !parser.isSet(QStringLiteral("ws")))
        usageError(QStringLiteral("give --pty LINK, --tcp PORT, --ws PORT or several (--help for more)"));

    SimFaults faults;
    faults.silent = parser.isSet(QStringLiteral("silent"));
    faults.garbage = parser.isSet(QStringLiteral("garbage"));
    faults.ctrlZTail = parser.isSet(QStringLiteral("ctrlz-tail"));
    faults.replyDelayMs = intOption(parser, QStringLiteral("reply-delay-ms"), 0, 3600000, 0);
    faults.baud = intOption(parser, QStringLiteral("baud"), 10, 100000000, 0);
    // Here 0 is a value the user may give, so -1 stands for an option that is absent.
    faults.cutAfter = intOption(parser, QStringLiteral("cut-after"), 0, 100000000, -1);
    faults.hangupAfter = intOption(parser, QStringLiteral("hangup-after"), 1, 100000000, 0);
    faults.stopAt = parser.value(QStringLiteral("stop-at")).toLatin1();
    faults.dieAt = parser.value(QStringLiteral("die-at")).toLatin1();

    double volts = 16.34;
    if (parser.isSet(QStringLiteral("battery-volts"))) {
        bool ok = false;
        volts = parser.value(QStringLiteral("battery-volts")).toDouble(&ok);
        if (!ok || volts < 6 || volts > 17)
            usageError(QStringLiteral("--battery-volts wants a voltage from 6 to 17, e.g. 11.5"));
    }

    // With 0 meaning any free port, the number cannot tell whether the endpoint was asked for;
    // isSet decides that when the links are created.
    const int tcpPort = intOption(parser, QStringLiteral("tcp"), 0, 65535, 0);
    const int wsPort = intOption(parser, QStringLiteral("ws"), 0, 65535, 0);

    // Created even without --log, because every link is given its address and --track hooks into
    // it as well.
    SimCommandLog log;
    if (parser.isSet(QStringLiteral("log")) && !log.open(parser.value(QStringLiteral("log"))))
        usageError(QStringLiteral("cannot open log file %1").arg(parser.value(QStringLiteral("log"))));

    SimRobot robot(volts);
    SimTrack track(robot);
    if (parser.isSet(QStringLiteral("track"))) {
        if (!track.open(parser.value(QStringLiteral("track"))))
            usageError(
                QStringLiteral("cannot open track file %1").arg(parser.value(QStringLiteral("track"))));
        log.onLine = [&track](const QByteArray& line) { track.command(line); };
    }
    // Independent of --track: atDrive starts the track's timer itself, so the commands run without
    // a track file too.
    for (const QString& event : parser.values(QStringLiteral("at-drive"))) {
        bool ok = false;
        const int ms = event.section(QLatin1Char(':'), 0, 0).toInt(&ok);
        // Takes everything after the first colon, so the command may contain colons itself. From
        // 800:SimBump LFRONTBIT 1 come 800 and "SimBump LFRONTBIT 1"; without a colon the command
        // is empty and gets rejected below.
        const QString command = event.section(QLatin1Char(':'), 1);
        if (!ok || ms < 0 || !command.startsWith(QLatin1String("Sim"), Qt::CaseInsensitive))
            usageError(
                QStringLiteral("--at-drive wants <ms>:<Sim command>, e.g. 800:\"SimBump LFRONTBIT 1\""));
        track.atDrive(ms, command.toLatin1());
    }

    // O_NONBLOCK matters at both ends: the handler must never hang on a full pipe, and the read
    // loop below ends only when an empty pipe makes read fail.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        usageError(QStringLiteral("pipe2 failed"));
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char buf[16];
        while (::read(signalPipe[0], buf, sizeof buf) > 0) {
        }
        // Leaves app.exec() normally, so the links are destroyed at the end of main instead of the
        // process dying at the signal.
        QCoreApplication::quit();
    });
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Writing to a pipe or socket whose reader has gone would otherwise kill the process; now the
    // write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    robot.setDSeries(parser.isSet(QStringLiteral("d-series")));
    for (const QString& command : parser.values(QStringLiteral("refuse")))
        robot.refuse(command);
    // Gathers all --break options first, so the robot receives them together in a single call.
    // set() returns false for a part it does not accept, which ends the program with the list of
    // names.
    SimBreakage broken;
    for (const QString& part : parser.values(QStringLiteral("break"))) {
        if (!broken.set(part))
            usageError(QStringLiteral("--break takes one of: %1")
                           .arg(SimBreakage::names().join(QStringLiteral(", "))));
    }
    robot.setBroken(broken);
    // Declared outside the if block because the robot is handed its address and needs it for as
    // long as the event loop runs.
    SimReplay replay;
    if (parser.isSet(QStringLiteral("replay"))) {
        QString replayError;
        if (!replay.load(parser.value(QStringLiteral("replay")), &replayError))
            usageError(replayError);
        robot.replayFrom(&replay, parser.isSet(QStringLiteral("replay-timing")));
    } else if (parser.isSet(QStringLiteral("replay-timing"))) {
        usageError(QStringLiteral("--replay-timing needs --replay FILE"));
    }
    // Holds plain pointers for the loop and the closed handler below; the unique_ptrs own the
    // links. An endpoint that was not asked for stays null and is not in the list.
    QList<SimLink*> links;
    std::unique_ptr<SimPtyLink> pty;
    std::unique_ptr<SimTcpLink> tcp;
    std::unique_ptr<SimWsLink> ws;
    QString error;
    if (parser.isSet(QStringLiteral("pty"))) {
        pty = std::make_unique<SimPtyLink>(robot, faults, &log);
        if (!pty->start(parser.value(QStringLiteral("pty")), &error))
            usageError(error);
        links << pty.get();
    }
    if (parser.isSet(QStringLiteral("tcp"))) {
        tcp = std::make_unique<SimTcpLink>(robot, faults, &log);
        // The cast loses nothing, since intOption has already limited the port to 0 to 65535.
        if (!tcp->start(quint16(tcpPort), &error)) {
            // Has to happen by hand, as usageError exits without running the destructor of pty.
            pty.reset(); // removes the link
            usageError(error);
        }
        links << tcp.get();
    }
    if (parser.isSet(QStringLiteral("ws"))) {
        ws = std::make_unique<SimWsLink>(robot, faults, &log);
        if (!ws->start(quint16(wsPort), &error)) {
            // The same clean-up as for a failed TCP start. The listening TCP port needs none,
            // because the system closes it when the process ends.
            pty.reset();
            usageError(error);
        }
        links << ws.get();
    }

    // With every endpoint hung up there is nothing left to serve.
    for (SimLink* link : links) {
        // Runs each time a link closes and quits only when none is open any more. With --pty and
        // --tcp, a TCP hang-up leaves the simulator running for as long as the pty is open.
        QObject::connect(link, &SimLink::closed, &app, [&links] {
            for (SimLink* l : links) {
                if (l->isOpen())
                    return;
            }
            QCoreApplication::quit();
        });
    }

    // Printed only after every endpoint has started, so a program that waits for these lines can
    // connect at once. The ports come from the links, not the options: --tcp 0 prints the port
    // that was really chosen.
    if (pty)
        std::printf("pty %s\n", qPrintable(pty->slavePath()));
    if (tcp)
        std::printf("tcp 127.0.0.1:%u\n", unsigned(tcp->port()));
    if (ws)
        std::printf("ws 127.0.0.1:%u\n", unsigned(ws->port()));
    // When stdout is a pipe the lines would otherwise sit in the buffer while the event loop runs,
    // and a waiting reader would not see them.
    std::fflush(stdout);

    const int rc = app.exec();
    // The links go first, while the robot and the log they refer to still exist.
    pty.reset();
    tcp.reset();
    ws.reset();
    return rc;
}
