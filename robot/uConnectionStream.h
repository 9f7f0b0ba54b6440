#pragma once

#include "robot/uLinkScheduler.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class BlockLink;
class BlockSerial;
class ETransportError;
class TcpBlockSocket;
class WsBlockSocket;
class TRobotNeato;
class TLinkWorker;
class TSessionRecorder;

// The one link to the robot: a serial port, a TCP connection to a serial-to-network bridge or a
// WebSocket to a WiFi serial bridge,
// carrying one command line (ended by CR) for one reply (lines ended by CR LF, then Ctrl-Z).
// Every command of every feature goes through SendCommand, which is why it also keeps the
// robot model's TestMode in step with the "TestMode On" and "TestMode Off" it sends.
// The exchanges run on the link's worker thread (TLinkWorker), whose scheduler decides whose
// exchange comes next. A handler's SendCommand blocks its thread until its reply, ahead of every
// queued read; a periodic read (Read) runs there when its turn comes, and its completion on the
// GUI thread. The fields below are that thread's view of the link: written on it only, brought up
// to date after every blocking call and before every completion.
class TRobotConnect
{
public:
    BlockSerial* Serial = nullptr;   // owned; created by Init, destroyed by FreeTransports
    TcpBlockSocket* Tcp = nullptr;   // owned; send and receive time-outs 250 ms
    WsBlockSocket* Ws = nullptr;     // owned; a WebSocket whose messages carry the serial bytes
    bool TcpMode = false;            // the open connection is the TCP one
    bool WsMode = false;             // the open connection is the WebSocket one
    bool Connected = false;          // set by the connect procedure, cleared by Disconnect
    bool Busy = false;               // a blocking SendCommand of this thread is running
    TRobotNeato* RobotRef = nullptr; // not owned; its TestMode follows the commands sent
    // What the last successful open opened: the device name, or "TCP:host:port".
    QString Endpoint;
    // When the link last closed by itself (a device gone, a reply past its deadline): the values
    // the window shows are from before. Null while the link is open or was closed on purpose.
    QTime LinkLostAt;
    // Started at each complete reply (its Ctrl-Z read); invalid before the first of this link.
    QElapsedTimer SinceLastReply;
    // The serial line's speed and reply deadline (ms), set by the connect procedure from the
    // connection options before it opens a serial device; the bridges ignore both.
    int BaudRate = baudRate;
    int SerialDeadlineMs = serialDeadlineMs;
    // Told of every command that went out for a handler and its reply (empty when the exchange
    // failed), for whoever must show how it got what it shows; unset, nobody is told. Periodic
    // reads are not told.
    std::function<void(const QString& command, const QString& reply)> OnExchange;
    // Not owned: while it records, it is given every exchange (a handler's and a read's alike)
    // with the bytes as received, and every open, close and loss of the link, on the worker.
    TSessionRecorder* Recorder = nullptr;

    TRobotConnect();
    TRobotConnect(const TRobotConnect&) = delete;
    TRobotConnect& operator=(const TRobotConnect&) = delete;
    ~TRobotConnect();

    void Init();
    // Closes and destroys both transports; no connection is left open afterwards.
    void FreeTransports();

    // Serial devices present under /dev, joined by ",": ttyS*, then ttyUSB*, ttyACM*, ttyAM*,
    // each group in directory listing order.
    static QString GetPortNames();
    // The same for the devices in folder (tests arrange a folder of their own).
    static QString portNamesIn(const QString& folder);

    // Both raise ETransportError (code, description) when the link cannot be opened.
    void ConnectTcp(const QString& host, quint16 port);
    void ConnectSerial(const QString& portName);
    // url: ws://host[:port][/path]; the bridge's reply deadlines are those of TCP.
    void ConnectWebSocket(const QString& url);
    void Disconnect();

    // One command, its reply (complete lines; empty when nothing was sent or nothing came).
    // Input still waiting from before is discarded first: it belongs to no command.
    // Raises ELinkLostError when the device goes away or the reply is cut (it missed its deadline
    // or stopped short of its end), and EReplyTooLong when the reply passes replyMaxBytes or
    // replyMaxLines, after closing the link: a cut reply is never returned.
    // From the GUI thread (or any but the worker's) it waits for the reply; inside a read's job
    // it runs on the worker.
    QString SendCommand(const QString& command);

    // The periodic reads. A kind of read, by name and wanted period (a timer's); its number.
    int AddRead(const QString& name, int periodMs);
    // What a read's job hands back: run on the GUI thread once the read is done, unless the link
    // was closed or opened since (then nothing runs: what it read belongs to another link).
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;
    // Asks for one read of that kind: job runs on the worker when the scheduler gives it the
    // link (its exchanges through SendCommand as anywhere), errors raised there are raised again
    // by the completion. One read of a kind waits at a time: asking again replaces its job.
    void Read(int read, int periodMs, Job job);
    // The read is no longer wanted (page left, rotation off): a queued request of it goes.
    void Withdraw(int read);
    // Safety requests: after the user's, before every read, never shared down. A one-off, and a
    // standing one that falls due every periodMs from its last start until stopped. Their jobs
    // and completions are as Read's; they run only while the link is open.
    quint64 SubmitSafety(Job job);
    quint64 StartSafety(int periodMs, Job job);
    void StopSafety(quint64 id);
    // Inside a job: body's exchanges go out before any request that waits or comes meanwhile
    // (what the job decided is what the robot gets next).
    void Uninterrupted(const std::function<void()>& body);
    // Runs every completion (the controller's guard, so that an error shows as any handler's);
    // unset, an error of a completion is dropped.
    std::function<void(const Completion&)> CompletionGuard;
    // Tests and benchmarks: no read queued or running within timeoutMs (their completions may
    // still wait for the event loop).
    bool WaitForReads(int timeoutMs = 30000);
    // What the scheduler measured of a read, and its own cost per request in microseconds.
    TLinkScheduler::ReadStats ReadStats(int read);
    double SchedulerCostUs();

    // What SendCommand makes of a raw reply: a final Ctrl-Z removed, CR LF supplied when a
    // non-empty text does not end in LF.
    static QString finishReply(QString reply);
    // Whether a reply not yet complete has run out of time at now (ms after the send): past
    // deadlineMs, unless it is still streaming (its last bytes, at lastBytesAt, came within
    // laterWaitMs; -1: none came yet) and now is not past capMs.
    static bool replyExpired(qint64 now, qint64 lastBytesAt, int deadlineMs, int capMs, int laterWaitMs);

    // Serial line settings and deadlines of one exchange, in milliseconds (the first two the
    // defaults of BaudRate and SerialDeadlineMs).
    static constexpr int baudRate = 57600;
    static constexpr int serialDeadlineMs = 1000;
    // A reply still streaming at the deadline (a slow UART, a bridge that starts late) goes on
    // as long as its bytes keep coming, but never past this.
    static constexpr int serialStreamingCapMs = 10000;
    static constexpr int serialFirstByteWaitMs = 5000;
    static constexpr int serialByteWaitMs = 100;
    static constexpr int tcpDeadlineMs = 10000;
    static constexpr int tcpTimeoutMs = 250;
    // Bounds on one reply, so that a peer that never stops talking cannot take all memory. Real
    // replies are a few KB (the laser scan, 363 lines, is the longest the program asks for
    // often); the bounds are three orders of magnitude above that and hold the 4 MB line the link
    // is measured with. Bytes count everything before the Ctrl-Z, lines the complete lines.
    static constexpr qsizetype replyMaxBytes = 16 * 1024 * 1024;
    static constexpr qsizetype replyMaxLines = 100000;

private:
    std::unique_ptr<TLinkWorker> m_worker;
    // The worker's state of the link, under m_stateMutex: the worker writes it, the GUI thread
    // reads it after a blocking call and before a completion (sync).
    std::mutex m_stateMutex;
    bool m_open = false;                // the transport is open and no error closed it
    QTime m_lostAt;                     // when an error closed it
    QElapsedTimer m_lastReply;          // the last complete reply
    std::optional<bool> m_sentTestMode; // the last test-mode switch a read's job sent
    // Worker: a reply of this link has ended with its Ctrl-Z, so the link passes it on and over a
    // bridge too only the Ctrl-Z ends a reply (before, the bridge may be one that drops it).
    bool m_ctrlZSeen = false;
    // Counts opens and closes (the GUI thread writes it under the lock); a read asked under
    // another count runs and shows nothing.
    quint64 m_generation = 0;
    void newGeneration();
    // The GUI thread's view from the worker's state.
    void sync();
    // Worker: one command's exchange on the open link (nothing on a closed one). forRead: a
    // read's job sends it, so its test-mode switch reaches the model with the completion.
    QString exchangeCommand(const QString& trimmed, bool forRead);
    // A job that runs only on the link it was asked of, and a completion shown only while the
    // GUI thread's link is still that one.
    Job forThisLink(Job job);
    // Opens a transport on the worker: a new generation, no history.
    void opened(std::function<void()> open);

    // The waits of one exchange: the deadline after the send; how long past it a reply that is
    // still streaming may go on (capMs <= deadlineMs: not at all); the first read's wait and every
    // later one's (also the most a streaming reply may pause); lineEndMayEnd: a reply whose
    // bytes stopped at a line end has ended even without its Ctrl-Z (a bridge may drop it).
    struct Timing
    {
        int deadlineMs;
        int capMs;
        int firstWaitMs;
        int laterWaitMs;
        bool lineEndMayEnd;
    };
    Timing serialTiming() const;
    // Worker: the serial waits of the link it opened last.
    Timing m_serialTiming{serialDeadlineMs, serialStreamingCapMs, serialFirstByteWaitMs, serialByteWaitMs,
                          false};
    // The bridges' (TCP and WebSocket): the socket's receive time-out for every wait.
    static constexpr Timing tcpTiming{tcpDeadlineMs, tcpDeadlineMs, tcpTimeoutMs, tcpTimeoutMs, true};

    // The one exchange, whichever link carries it: what is waiting dropped, the command line
    // sent, the reply collected. A link that fails or goes away is closed and raises.
    QByteArray exchange(BlockLink& link, const QByteArray& commandLine, const Timing& timing);
    // Collects one reply: complete lines until Ctrl-Z. While bytes keep coming within laterWaitMs
    // of each other the deadline waits for them, up to capMs after the send. A reply cut by the
    // deadline or the cap closes the link and raises ELinkLostError (replyWasCut); past the
    // bounds the link is closed and EReplyTooLong raised.
    QByteArray collectReply(BlockLink& link, const Timing& timing);
    static std::optional<bool> testModeOf(const QString& command);
    // Worker: closes whichever transport is open.
    void closeTransports();
    // The link closed by itself: closed, the time noted, and why kept for the recording, which
    // writes it after the exchange it ended.
    void closeOnError(const QString& why);
    // Worker, while a recording runs: every byte the exchange received, and why the link closed
    // in it.
    bool m_keepReceived = false;
    QByteArray m_received;
    QString m_lostWhy;
    // Closes the link because the device went away and raises the error with a line telling the
    // user what to do.
    [[noreturn]] void linkGone(const ETransportError& error);
};

// The one connection of the program, created and owned by the program object (ui/uProgram).
extern TRobotConnect* RobotConnect;
