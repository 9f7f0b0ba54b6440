// The session recording: its line format written and read back, the fixture both the program
// and the simulator read, the writer's file (target, permissions, size limit, failed writes) and
// what the link gives it, byte for byte, against the simulator and a peer of our own.
#include "PtyPeer.h"
#include "SimProcess.h"
#include "SpecialFiles.h"
#include "TestSupport.h"

#include "platform/core/Errors.h"
#include "robot/uConnectionStream.h"
#include "robot/uRecording.h"
#include "robot/uSessionRecorder.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using Recording::Entry;
using Kind = Recording::Entry::Kind;

// Puts Entry into QVariant, which QTest uses to carry a column's value from a _data slot to
// QFETCH. The macro has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Recording::Entry)

namespace {

QString fixturePath()
{
    // QUORVEL_FIXTURES has to be a quoted string literal set by the build, because it is joined to
    // the path at compile time.
    return QStringLiteral(QUORVEL_FIXTURES "/recording/session.jsonl");
}

QByteArray everyByte()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Each byte's index equals its value, which the callers that cut out 0x1A rely on.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

Entry entry(Kind kind)
{
    Entry e;
    e.kind = kind;
    // A fixed UTC time with 678 ms, so that a format dropping the milliseconds or shifting the
    // zone would show up in the comparison.
    e.at = QDateTime(QDate(2026, 12, 31), QTime(15, 4, 5, 678), Qt::UTC);
    return e;
}

// Recording::read refuses data that does not begin with such a line, so tests put this one in
// front of the line they are about.
Entry header()
{
    Entry e = entry(Kind::Header);
    e.program = QStringLiteral("Quorvel");
    e.version = QStringLiteral("0.1.0.1");
    return e;
}

// A failed QCOMPARE returns from this helper only. The calling test carries on, but QTest has
// already marked it as failed.
void compareEntries(const Entry& got, const Entry& want)
{
    QCOMPARE(int(got.kind), int(want.kind));
    QCOMPARE(got.at, want.at);
    QCOMPARE(got.program, want.program);
    QCOMPARE(got.version, want.version);
    QCOMPARE(got.address, want.address);
    QCOMPARE(got.command, want.command);
    QCOMPARE(got.reply, want.reply);
    QCOMPARE(got.ms, want.ms);
    QCOMPARE(got.model, want.model);
    QCOMPARE(got.software, want.software);
    QCOMPARE(got.serial, want.serial);
    QCOMPARE(got.why, want.why);
}

QList<Kind> kindsOf(const QList<Entry>& entries)
{
    QList<Kind> kinds;
    for (const Entry& e : entries)
        kinds << e.kind;
    return kinds;
}

// Keeps the order of the file, so index 0 is the first exchange whatever connect, robot or header
// lines lie between.
QList<Entry> exchangesOf(const QList<Entry>& entries)
{
    QList<Entry> out;
    for (const Entry& e : entries) {
        if (e.kind == Kind::Exchange)
            out << e;
    }
    return out;
}

mode_t modeOf(const QString& path)
{
    // The word struct is needed because stat names both the type and the function.
    struct stat st
    {
    };
    // Masking with 07777 drops the file type and keeps the permission bits, so a private regular
    // file gives 0600. stat follows symlinks, so for a link this is the mode of the file behind
    // it. A failed stat gives 0, which cannot pass for 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// QTest runs the private slots in the order declared. A slot with a twin ending in _data runs once
// for each row the twin adds, and a failing row does not keep the next one from running.
class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void lineRoundTrip_data();
    void lineRoundTrip();
    void fixtureReadAndWritten();
    void cutShort_data();
    void cutShort();
    void notRead_data();
    void notRead();
    void target_data();
    void target();
    void sizeLimitEndsIt();
    void failedWriteEndsIt();
    void linkRecordsBytesAsReceived();
    void linkEvents();
};

void TestRecording::lineRoundTrip_data()
{
    QTest::addColumn<Entry>("e");
    Entry bytes = entry(Kind::Exchange);
    bytes.command = QStringLiteral("GetErr");
    // 512 bytes holding each value twice, among them LF, quote, backslash and NUL, which would
    // break a JSON line if they were written unescaped.
    bytes.reply = everyByte() + everyByte();
    bytes.ms = 1234.567;
    QTest::newRow("exchange, every byte 0-255") << bytes;
    Entry empty = entry(Kind::Exchange);
    empty.command = QStringLiteral("GetWarranty");
    QTest::newRow("exchange, empty reply") << empty;
    Entry connect = entry(Kind::Connect);
    connect.address = QStringLiteral("TCP:192.168.1.21:2167");
    QTest::newRow("connect") << connect;
    QTest::newRow("disconnect") << entry(Kind::Disconnect);
    Entry lost = entry(Kind::Lost);
    lost.why = QStringLiteral("no complete reply within 1003 ms");
    QTest::newRow("lost") << lost;
    Entry robot = entry(Kind::Robot);
    robot.model = QStringLiteral("XV28");
    robot.software = QStringLiteral("3.4.24079");
    robot.serial = QStringLiteral("KSH13315HN");
    robot.laser = QStringLiteral("V2.6.15295");
    QTest::newRow("robot") << robot;
    QTest::newRow("stop") << entry(Kind::Stop);
}

// One line each, whatever the bytes, and every field back as it was.
void TestRecording::lineRoundTrip()
{
    QFETCH(Entry, e);
    const QByteArray line = Recording::lineOf(e);
    QVERIFY(line.endsWith('\n'));
    // The reply of the first row holds two LF bytes of its own. A count of one shows that they
    // were escaped and that the only real LF ends the line.
    QCOMPARE(line.count('\n'), 1);
    const Recording::Contents back = Recording::read(Recording::lineOf(header()) + line);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    QVERIFY(!back.truncated);
    // Guards the at() calls below: on any other size the test returns here and does not index out
    // of range.
    QCOMPARE(back.entries.size(), 2);
    compareEntries(back.entries.at(0), header());
    compareEntries(back.entries.at(1), e);
}

// The file the simulator's tests replay too: read as written, and each line written again as it
// stands, so that both sides agree on the same bytes.
void TestRecording::fixtureReadAndWritten()
{
    const QByteArray data = readFile(fixturePath());
    const Recording::Contents contents = Recording::read(data);
    QVERIFY2(contents.error.isEmpty(), qPrintable(contents.error));
    // The fixture ends in an unfinished line on purpose. It sets truncated but is neither an error
    // nor an entry, so the list below has 15 kinds.
    QVERIFY(contents.truncated);
    const QList<Kind> kinds{Kind::Header,   Kind::Connect,  Kind::Exchange, Kind::Robot,    Kind::Exchange,
                            Kind::Exchange, Kind::Exchange, Kind::Exchange, Kind::Exchange, Kind::Exchange,
                            Kind::Exchange, Kind::Lost,     Kind::Connect,  Kind::Exchange, Kind::Disconnect};
    QCOMPARE(kindsOf(contents.entries), kinds);
    // Removes one byte at index 0x1A, which is the byte 0x1A itself, and leaves 255. Ctrl-Z ends a
    // reply, so it may stand only at the very end of the expected one.
    const QByteArray withoutCtrlZ = everyByte().remove(0x1A, 1);
    QCOMPARE(contents.entries.at(8).reply, "GetErr\r\n" + withoutCtrlZ + "\r\n\x1a");
    // The exchange just before the Lost entry: its reply has no Ctrl-Z, and the partial text is
    // kept as it came.
    QCOMPARE(contents.entries.at(10).reply, QByteArray("GetMotors\r\nParameter,Value\r\n"));
    // split drops each LF, so it is added back for the comparison. The loop counts entries and not
    // pieces, because the cut line at the end is a piece without an entry. Comparing bytes also
    // pins the order of the keys and the form of the numbers.
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < contents.entries.size(); ++i)
        QCOMPARE(Recording::lineOf(contents.entries.at(i)), lines.at(i) + '\n');
}

void TestRecording::cutShort_data()
{
    QTest::addColumn<int>("line");    // the file ends inside this line (0: the first)
    QTest::addColumn<int>("kept");    // of its bytes (LF included)
    QTest::addColumn<int>("entries"); // read
    QTest::addColumn<bool>("truncated");
    const QList<QByteArray> lines = readFile(fixturePath()).split('\n');
    // Every entry has one line, so line numbers from 0 are also entry indexes: 8 is the reply
    // checked in fixtureReadAndWritten, 14 the final Disconnect.
    const int getErr = 8;
    const int last = 14;
    // The length without the LF, which split removed; size + 1 therefore keeps the line end too.
    const auto size = [&](int line) { return int(lines.at(line).size()); };
    QTest::newRow("at a line end") << last << size(last) + 1 << 15 << false;
    // Everything but the LF: the line is whole and counts.
    QTest::newRow("its line end missing") << last << size(last) << 15 << false;
    QTest::newRow("its closing brace missing") << last << size(last) - 1 << 14 << true;
    QTest::newRow("inside a reply of every byte") << getErr << size(getErr) / 2 << getErr << true;
    QTest::newRow("inside the first line") << 0 << 10 << 0 << true;
}

// A crash mid-write: the last line is cut, the lines before it are the recording.
void TestRecording::cutShort()
{
    QFETCH(int, line);
    QFETCH(int, kept);
    QFETCH(int, entries);
    QFETCH(bool, truncated);
    const QByteArray data = readFile(fixturePath());
    qsizetype start = 0;
    for (int i = 0; i < line; ++i)
        start = data.indexOf('\n', start) + 1;
    const Recording::Contents contents = Recording::read(data.first(start + kept));
    QCOMPARE(contents.entries.size(), entries);
    QCOMPARE(contents.truncated, truncated);
    // A first line cut short leaves no recording at all.
    QCOMPARE(contents.error.isEmpty(), entries > 0);
}

void TestRecording::notRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    const QByteArray first = Recording::lineOf(header());
    Entry exchange = entry(Kind::Exchange);
    exchange.command = QStringLiteral("GetTime");
    const QByteArray line = Recording::lineOf(exchange);
    QTest::newRow("empty") << QByteArray() << "no recording's first line";
    QTest::newRow("no first line") << line << "line 1: not a recording's first line";
    QTest::newRow("a text file") << QByteArray("GetVersion\r\nComponent,Major\r\n") << "line 1: ";
    // The same kind of damage as in cutShort, but with a whole line after it. Only an unfinished
    // last line counts as truncation; anywhere else it is an error.
    QTest::newRow("a damaged line inside") << first + "{\"type\":\"exch\n" + line << "line 2: ";
    QTest::newRow("an array") << first + "[1,2]\n"
                              << "line 2: not an object";
    QTest::newRow("no type") << first + "{\"at\":\"x\"}\n"
                             << "line 2: no type";
    // The doubled backslash leaves the JSON escape for U+0100, which is 256. Each reply character
    // stands for one byte, so 255 is the highest that can be turned back.
    QTest::newRow("a reply beyond Latin-1") << first + "{\"type\":\"exchange\",\"reply\":\"\\u0100\"}\n"
                                            << "line 2: a reply character beyond U+00FF";
}

void TestRecording::notRead()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    const Recording::Contents contents = Recording::read(data);
    QVERIFY2(contents.error.startsWith(error), qPrintable(contents.error));
}

void TestRecording::target_data()
{
    // A keyword that target() turns into a path, except that a value starting with a slash is used
    // as the path itself.
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a new name") << "new" << true;
    QTest::newRow("a regular file, readable by all") << "file" << true;
    QTest::newRow("a symlink to a regular file") << "link" << true;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("a device") << "/dev/null" << false;
}

// A regular file or a new name, nothing else; private to the user once written.
void TestRecording::target()
{
    QFETCH(QString, what);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    // Nothing exists under this name yet, so the "new" row needs no branch of its own below.
    QString path = dir.filePath(QStringLiteral("target"));
    if (what == QLatin1String("file") || what == QLatin1String("link")) {
        writeFile(dir.filePath(QStringLiteral("file")),
                  "old contents, longer than the recording's first line "
                  "so that a file not cut would show it\n");
        // Owner read and write, group and others read. The recorder has to narrow this to 0600 on
        // a file it did not create, which the mode check after stop() proves.
        QFile::setPermissions(dir.filePath(QStringLiteral("file")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::ReadGroup);
        if (what == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("file")), path));
        else
            path = dir.filePath(QStringLiteral("file"));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    } else if (what == QLatin1String("fifo")) {
        // A plain open of a FIFO for writing blocks until a reader appears, and there is none
        // here. The recorder has to refuse it without waiting, or the test would hang.
        QVERIFY(makeFifo(path));
    } else if (what.startsWith(QLatin1Char('/'))) {
        path = what;
    }
    TSessionRecorder recorder;
    QString error;
    QCOMPARE(recorder.start(path, QStringLiteral("9.8.7.6"), &error), taken);
    QCOMPARE(recorder.isRecording(), taken);
    // A refused target has to leave a message. The return also keeps the reads below away from the
    // folder, the FIFO and the device.
    if (!taken) {
        QVERIFY(!error.isEmpty());
        return;
    }
    recorder.stop();
    QCOMPARE(modeOf(path), mode_t(0600));
    const Recording::Contents contents = Recording::read(readFile(path));
    QVERIFY2(contents.error.isEmpty(), qPrintable(contents.error));
    // The outer parentheses keep the preprocessor from splitting the braced list at its comma into
    // extra macro arguments.
    QCOMPARE(kindsOf(contents.entries), (QList<Kind>{Kind::Header, Kind::Stop}));
    QCOMPARE(contents.entries.first().version, QStringLiteral("9.8.7.6"));
}

// At its size limit the recording ends itself, says so once, and the file holds every exchange
// counted and the reason.
void TestRecording::sizeLimitEndsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.jsonl"));
    TSessionRecorder recorder;
    // Set before start(), and small enough that 100 exchanges overrun it once a line takes more
    // than 40 bytes.
    recorder.maxBytes = 4000;
    QList<TSessionRecorder::End> ends;
    recorder.OnEnded = [&](TSessionRecorder::End why, const QString&) { ends << why; };
    QString error;
    QVERIFY(recorder.start(path, QStringLiteral("1"), &error));
    const QByteArray reply = "GetTime\r\nSunday 15:00:07\r\n\x1a";
    // Keeps calling after the recording has ended. Those calls must be harmless: they neither
    // report the end again nor raise the count.
    for (int i = 0; i < 100; ++i)
        recorder.exchange(QDateTime::currentDateTimeUtc(), QStringLiteral("GetTime"), reply, 3);
    QCOMPARE(ends, QList<TSessionRecorder::End>{TSessionRecorder::End::SizeLimit});
    QVERIFY(!recorder.isRecording());
    const TSessionRecorder::Status status = recorder.status();
    // Loose bounds, so that a small change of the line format does not break the test: more than
    // 10 exchanges fit, but fewer than the 100 sent.
    QVERIFY(status.exchanges > 10 && status.exchanges < 100);
    const QByteArray data = readFile(path);
    // The closing Stop line counts towards the limit as well, so the recorder has to end while
    // there is still room for it.
    QVERIFY(data.size() <= recorder.maxBytes);
    const Recording::Contents contents = Recording::read(data);
    QVERIFY2(contents.error.isEmpty(), qPrintable(contents.error));
    QCOMPARE(exchangesOf(contents.entries).size(), status.exchanges);
    QCOMPARE(contents.entries.last().kind, Kind::Stop);
    QCOMPARE(contents.entries.last().why, QStringLiteral("size limit"));
}

// The disk refuses a write (here the process's file size limit): the recording ends, says why,
// and what reached the file reads as the exchanges before.
void TestRecording::failedWriteEndsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("refused.jsonl"));
    TSessionRecorder recorder;
    QStringList details;
    // The QCOMPARE returns from the lambda only. On a wrong reason the detail is not added, so the
    // size check further down fails too.
    recorder.OnEnded = [&](TSessionRecorder::End why, const QString& detail) {
        QCOMPARE(why, TSessionRecorder::End::WriteFailed);
        details << detail;
    };
    QString error;
    QVERIFY(recorder.start(path, QStringLiteral("1"), &error));
    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // limit fails with EFBIG instead, and that is the error the recorder is meant to see.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 3000;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QByteArray reply = "GetTime\r\nSunday 15:00:07\r\n\x1a";
    // Stops at the first refused write; the 100 is there only so that a recorder which never
    // notices cannot loop forever.
    for (int i = 0; i < 100 && recorder.isRecording(); ++i)
        recorder.exchange(QDateTime::currentDateTimeUtc(), QStringLiteral("GetTime"), reply, 3);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the handler belong to the whole process, so both are restored before the
    // checks, whose early return would otherwise leave them in force for the tests that follow.
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(details.size(), 1);
    QVERIFY(!details.first().isEmpty());
    QVERIFY(!recorder.isRecording());
    // A write that crosses the limit may store part of a line. read takes that as a cut last line
    // and not as an error, so the count below must cover whole exchanges only.
    const Recording::Contents contents = Recording::read(readFile(path));
    QVERIFY2(contents.error.isEmpty(), qPrintable(contents.error));
    QCOMPARE(exchangesOf(contents.entries).size(), recorder.status().exchanges);
}

// Whatever the peer sends, the recording holds it as it came: every byte value, the Ctrl-Z, a
// line without its LF, none of what finishing the reply adds or drops.
void TestRecording::linkRecordsBytesAsReceived()
{
    const QByteArray withoutCtrlZ = everyByte().remove(0x1A, 1);
    // The first answer carries all 256 values, with 0x1A only as its end. The second has text
    // after its last LF, which SendCommand leaves out of its result but the recording must keep.
    const QByteArrayList answers{"GetErr\r\n" + withoutCtrlZ + "\x1a",
                                 QByteArray("GetTime\r\nno line end\x1a")};
    PtyPeer peer(answers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bytes.jsonl"));
    TSessionRecorder recorder;
    QString error;
    QVERIFY(recorder.start(path, QStringLiteral("1"), &error));
    TRobotConnect link;
    link.Init();
    link.Recorder = &recorder;
    link.ConnectSerial(peer.slavePath());
    // The test sets this flag itself after connecting; linkEvents shows that a command sent while
    // it is false records nothing.
    link.Connected = true;
    // The spaces are deliberate: the recorded command is expected without them.
    link.SendCommand(QStringLiteral("  GetErr "));
    QCOMPARE(link.SendCommand(QStringLiteral("GetTime")), QStringLiteral("GetTime\r\n"));
    link.Disconnect();
    recorder.stop();
    const QList<Entry> exchanges = exchangesOf(Recording::read(readFile(path)).entries);
    QCOMPARE(exchanges.size(), 2);
    QCOMPARE(exchanges.at(0).command, QStringLiteral("GetErr"));
    QCOMPARE(exchanges.at(0).reply, answers.at(0));
    QCOMPARE(exchanges.at(1).reply, answers.at(1));
    // Not strictly less, since both exchanges can fall within the same millisecond.
    QVERIFY(exchanges.at(0).at.isValid() && exchanges.at(0).at <= exchanges.at(1).at);
}

// The simulator: connect with its address, a robot line after GetVersion, the exchange that
// found the link gone followed by the loss and why, nothing while the link is closed, and a
// disconnect only for a link that was open.
void TestRecording::linkEvents()
{
    SimProcess sim;
    // The simulator answers two commands and then hangs up, so GetVersion and GetTime succeed and
    // the third command finds the link gone.
    QVERIFY2(sim.start({QStringLiteral("--hangup-after"), QStringLiteral("2")}), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.jsonl"));
    TSessionRecorder recorder;
    QByteArrayList versionReplies;
    // Stands in for the parsing of the version reply: it keeps what it was given and sets one
    // field that is easy to recognise. Returning true lets the robot line be written.
    recorder.ReadRobot = [&](const QByteArray& reply, Entry* robot) {
        versionReplies << reply;
        robot->model = QStringLiteral("read");
        return true;
    };
    QString error;
    QVERIFY(recorder.start(path, QStringLiteral("1"), &error));
    TRobotConnect link;
    link.Init();
    // Attached before ConnectTcp, otherwise the Connect line would be missing from the recording.
    link.Recorder = &recorder;
    link.ConnectTcp(QStringLiteral("127.0.0.1"), sim.tcpPort());
    link.Connected = true;
    link.SendCommand(QStringLiteral("GetVersion"));
    link.SendCommand(QStringLiteral("GetTime"));
    QVERIFY_THROWS_EXCEPTION(ELinkLostError, link.SendCommand(QStringLiteral("GetCharger")));
    // The link clears the flag itself when it is lost. The next SendCommand therefore neither
    // throws nor adds a line, and Disconnect has no open link to record.
    QVERIFY(!link.Connected);
    link.SendCommand(QStringLiteral("GetCharger"));
    link.Disconnect();
    recorder.stop();

    const QList<Entry> entries = Recording::read(readFile(path)).entries;
    QCOMPARE(kindsOf(entries), (QList<Kind>{Kind::Header, Kind::Connect, Kind::Exchange, Kind::Robot,
                                            Kind::Exchange, Kind::Exchange, Kind::Lost, Kind::Stop}));
    QCOMPARE(entries.at(1).address, QStringLiteral("TCP:127.0.0.1:%1").arg(sim.tcpPort()));
    // The robot line is read from the GetVersion reply as it was recorded, and only from it.
    QCOMPARE(versionReplies, QByteArrayList{entries.at(2).reply});
    QCOMPARE(entries.at(3).model, QStringLiteral("read"));
    // The robot line takes the time of the exchange it was read from, not the time it was written.
    QCOMPARE(entries.at(3).at, entries.at(2).at);
    QVERIFY(entries.at(4).reply.endsWith('\x1a'));
    QCOMPARE(entries.at(5).command, QStringLiteral("GetCharger"));
    QVERIFY2(entries.at(6).why.startsWith(QLatin1String("link gone")), qPrintable(entries.at(6).why));
    // GetVersion, GetTime and the GetCharger that failed. The GetCharger sent after the loss is
    // not counted.
    QCOMPARE(recorder.status().exchanges, 3);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
