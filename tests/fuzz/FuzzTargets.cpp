#include "FuzzTargets.h"

#include "platform/core/IniPropStorage.h"
#include "platform/core/PoFile.h"
#include "platform/core/TextHelpers.h"
#include "robot/uArrayAsPHP.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"
#include "robot/uRecording.h"
#include "rules/uConnectText.h"
#include "rules/uConsole.h"
#include "rules/uLanguage.h"
#include "rules/uLifeStatLog.h"
#include "rules/uScanRules.h"
#include "rules/uSchedule.h"
#include "rules/uSensorPlot.h"
#include "rules/uSensorSnapshot.h"
#include "rules/uSensors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A broken promise of a reader: report it the way a sanitizer would, and stop.
void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A reply as SendCommand hands it on: one character per byte.
QString reply(const uint8_t* data, size_t size)
{
    return QString::fromLatin1(bytes(data, size));
}

void replyParsers(const uint8_t* data, size_t size)
{
    const QString text = reply(data, size);
    const QString finished = TRobotConnect::finishReply(text);
    check(finished.isEmpty() || finished.endsWith(QLatin1Char('\n')), "a finished reply ends in LF");
    const QString trimmed = Text::trimControl(text);
    check(trimmed.isEmpty() || (trimmed.front().unicode() > 0x20 && trimmed.back().unicode() > 0x20),
          "nothing up to blank is left at either end");

    const QStringList lines = TRobotNeato::splitReplyLines(text);
    for (const QString& line : lines) {
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
              "lines hold no line break");
        int i = 0;
        double d = 0;
        TRobotNeato::toDecimalInt(line, &i);
        if (TRobotNeato::toDecimalDouble(line, &d))
            check(qIsFinite(d), "a decimal number is finite");
    }
    TRobotNeato::parseBooleanList(text);
    TRobotNeato::parseValueList(text);
    const NameValueList charger = TRobotNeato::parseChargerList(text);
    TRobotNeato::fuelPercentOf(charger);
    TRobotNeato::batteryVoltageOf(charger);
    const double time = TRobotNeato::timeOfReply(text);
    check(time == -1 || (time >= 0 && time < 1), "a time of day is a fraction of a day, or -1");
}

// The first line is the delimiter, the rest the text; the first byte's low bit the flag.
void explode(const uint8_t* data, size_t size)
{
    const QString all = reply(data, size);
    const qsizetype cut = all.indexOf(QLatin1Char('\n'));
    const QString delimiter = cut < 0 ? QString() : all.left(cut);
    const QString text = cut < 0 ? all : all.mid(cut + 1);
    const bool emptyIfNone = size > 0 && (data[0] & 1);
    const ArrOfStr pieces = Explode(delimiter, text, emptyIfNone);
    const bool found = !delimiter.isEmpty() && text.contains(delimiter);
    if (!found) {
        check(emptyIfNone ? pieces.isEmpty() : pieces == QStringList{text},
              "no delimiter: empty or the text");
        return;
    }
    check(pieces.join(delimiter) == text, "the pieces joined give the text back");
    check(pieces.size() == text.count(delimiter) + 1 || delimiter.size() > 1,
          "N delimiters give N + 1 pieces");
}

void iniStore(const uint8_t* data, size_t size)
{
    TIniPropStorage store;
    store.loadText(bytes(data, size));
    store.readString(QStringLiteral("textComPortN_Text"));
    store.readInteger(QStringLiteral("Top"), 7);
    store.readBoolean(QStringLiteral("chAutoDetectPort_Checked"), true);
    const QStringList history = store.readStrings(QStringLiteral("edCmd4"));
    check(history.size() <= TIniPropStorage::MaxStrings, "a damaged Count builds no more lines than allowed");

    // What we write must be what is read back: the editor finds the line the reader reads.
    const QString port = QStringLiteral("TCP:192.168.1.5:3000");
    store.writeString(QStringLiteral("textComPortN_Text"), port);
    check(store.readString(QStringLiteral("textComPortN_Text")) == port, "a written value reads back");
    const QStringList lines{QStringLiteral("GetVersion"), QString(),
                            QStringLiteral("SetMotor LWheelDist 100")};
    store.writeStrings(QStringLiteral("edCmd4"), lines);
    check(store.readStrings(QStringLiteral("edCmd4")) == lines, "written lines read back");
    check(store.readString(QStringLiteral("textComPortN_Text")) == port, "a list leaves other values alone");
}

// Every line of a "GetLDSScan" reply through the scanner page's reader and what it paints.
void scanLines(const uint8_t* data, size_t size)
{
    for (const QString& line : TRobotNeato::splitReplyLines(reply(data, size))) {
        const std::optional<ScanRules::Row> row = ScanRules::readLine(line);
        if (!row)
            continue;
        check(row->angle >= 0 && row->angle < ScanRules::kAngles, "a reading's angle is 0 to 359");
        ScanRules::dotOf(300, 252, row->angle, row->distance);
        ScanRules::cellsOf(row);
    }
}

void schedule(const uint8_t* data, size_t size)
{
    const QString text = reply(data, size);
    const Schedule::Reading reading = Schedule::readSchedule(text);
    int day = 0;
    for (const QString& line : reading.days.lines()) {
        const QString cell = line.section(QLatin1Char('='), 1);
        int hour = -1;
        int minute = -1;
        if (Schedule::parseTimeCell(cell, &hour, &minute))
            check(hour >= 0 && hour < 24 && minute >= 0 && minute < 60, "a time cell is a time of day");
        const int weekday = day++ % Schedule::kDaysInWeek;
        if (const auto time = Schedule::saveTime(cell))
            TRobotNeato::scheduleDayCommand(weekday, *time);
    }
    // The reply's own lines as typed cells.
    for (const QString& line : TRobotNeato::splitReplyLines(text)) {
        if (const auto time = Schedule::saveTime(line))
            TRobotNeato::scheduleDayCommand(0, *time);
    }
}

void lifeStatLog(const uint8_t* data, size_t size)
{
    LifeStatLog::copyAllText(LifeStatLog::itemsOfReply(reply(data, size)));
}

void poFile(const uint8_t* data, size_t size)
{
    const std::optional<TPoFile> po = TPoFile::parse(bytes(data, size));
    if (!po)
        return;
    for (const TPoFile::Entry& entry : po->entries()) {
        po->byIdentifier(entry.identifier);
        po->byMsgid(entry.msgid);
    }
    po->byIdentifier(QStringLiteral("tfrmmain.button4.caption"));
}

// The same bytes give the same numbers: chunk sizes and other choices of a target.
class Choices
{
public:
    explicit Choices(quint32 seed) : m_state(seed | 1u) {}
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

private:
    quint32 m_state;
};

// The robot end of a pty for the link's serial exchange: after the next command line it writes
// one reply in the chunks it was given, each once the link has taken the one before, so that
// the link sees the reply cut where the chunks are cut.
class LinkPeer
{
public:
    LinkPeer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        check(m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0, "a pty opens");
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
        // Held open by us too: the bytes the link has not taken yet are counted on it.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        check(m_slave >= 0, "the pty's slave end opens");
        termios tio{};
        tcgetattr(m_slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_slave, TCSANOW, &tio);
        m_robot = std::thread([this] { play(); });
    }
    ~LinkPeer()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_robot.join();
        ::close(m_slave);
        ::close(m_master);
    }
    LinkPeer(const LinkPeer&) = delete;
    LinkPeer& operator=(const LinkPeer&) = delete;

    QString slavePath() const { return m_slavePath; }

    void answer(std::vector<QByteArray> chunks)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks = std::move(chunks);
        m_done = false;
    }
    // Waits until the reply has been written (or the link stopped taking it).
    void waitDone()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_done || m_stop; });
    }

private:
    void play()
    {
        for (;;) {
            // One command line, up to its CR.
            bool command = false;
            while (!command) {
                if (m_stop)
                    return;
                pollfd wait{m_master, POLLIN, 0};
                if (poll(&wait, 1, 10) <= 0)
                    continue;
                char byte[256];
                const ssize_t n = ::read(m_master, byte, sizeof byte);
                command = n > 0 && std::memchr(byte, '\r', size_t(n));
            }
            std::vector<QByteArray> chunks;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                chunks.swap(m_chunks);
            }
            for (const QByteArray& chunk : chunks) {
                if (!writeAll(chunk) || !taken())
                    break;
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
        }
    }
    bool writeAll(const QByteArray& bytes)
    {
        qsizetype done = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (m_stop || std::chrono::steady_clock::now() > until)
                return false;
            pollfd wait{m_master, POLLOUT, 0};
            poll(&wait, 1, 10);
        }
        return true;
    }
    // True once the link has read everything written; false when it stopped reading.
    bool taken()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        for (;;) {
            int waiting = 0;
            if (ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting == 0)
                return true;
            if (m_stop || std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<QByteArray> m_chunks;
    bool m_done = true;
    std::atomic<bool> m_stop{false};
    std::thread m_robot;
};

// The link's line splitter through SendCommand over a real pty: the first four bytes choose the
// chunk sizes, the rest is what the robot sends. Whatever the cuts, the reply is the complete
// lines in front of the first Ctrl-Z (a Ctrl-Z is added at the end when there is none).
void linkLines(const uint8_t* data, size_t size)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_linklines";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    static LinkPeer peer;
    // Freed with the application object, not after it: the WebSocket transport's thread needs an
    // application to end cleanly.
    static TRobotConnect* link = nullptr;
    if (!link) {
        link = new TRobotConnect;
        qAddPostRoutine([] {
            delete link;
            link = nullptr;
        });
    }
    if (!link->Connected) {
        link->Init();
        link->ConnectSerial(peer.slavePath());
        link->Connected = true;
    }

    quint32 seed = 0;
    if (size > 0)
        std::memcpy(&seed, data, std::min<size_t>(size, 4));
    const QByteArray sent = size > 4 ? bytes(data + 4, size - 4) : QByteArray();
    const qsizetype end = sent.indexOf('\x1A');
    const QByteArray wire = end < 0 ? sent + '\x1A' : sent;
    // Small chunks, big ones, and few enough of them to stay far inside the deadline.
    Choices choose(seed);
    std::vector<QByteArray> chunks;
    const qsizetype last = end < 0 ? wire.size() : end + 1;
    const qsizetype smallest = wire.size() / 200 + 1;
    for (qsizetype at = 0; at < last;) {
        static const int limits[] = {1, 3, 16, 300, 5000};
        const quint32 r = choose.next();
        const qsizetype length = std::max<qsizetype>(smallest, 1 + qsizetype((r >> 3) % limits[r & 3]));
        // The chunk holding the Ctrl-Z goes whole, with what follows it in that chunk.
        chunks.push_back(wire.mid(at, length));
        at += length;
    }
    peer.answer(std::move(chunks));
    const QString reply = link->SendCommand(QStringLiteral("GetVersion"));
    peer.waitDone();
    if (!link->Connected)
        return; // past the deadline on a loaded machine: nothing to compare
    const QByteArray text = end < 0 ? sent : sent.left(end);
    const QByteArray lines = text.left(text.lastIndexOf('\n') + 1);
    check(reply == TRobotConnect::finishReply(QString::fromLatin1(lines)),
          "the reply is the complete lines before the first Ctrl-Z, however it was cut");
}

// Refreshes separated by empty lines, merged one after another into the grid's lines.
void sensorMerge(const uint8_t* data, size_t size)
{
    const QString text = reply(data, size);
    const QStringList all = TRobotNeato::splitReplyLines(text);
    QList<QStringList> refreshes(1);
    for (const QString& line : all) {
        if (line.isEmpty())
            refreshes.append(QStringList());
        else
            refreshes.last().append(line);
    }
    Sensors::SensorLines grid;
    for (const QStringList& lines : refreshes) {
        const NameValueList working(lines);
        const int before = grid.count();
        QStringList namesBefore;
        for (int i = 0; i < before; ++i)
            namesBefore << grid.name(i);
        const QList<Sensors::SensorLines::Change> changes = grid.merge(working);

        check(grid.count() >= before, "a refresh deletes no line");
        for (int i = 0; i < before; ++i)
            check(grid.name(i) == namesBefore.at(i), "a line keeps its name and its place");
        QList<bool> changed(grid.count(), false);
        for (const Sensors::SensorLines::Change& c : changes) {
            check(c.row >= 0 && c.row < grid.count(), "a change names a line of the grid");
            check(!changed.at(c.row), "a line is reported once");
            changed[c.row] = true;
            check(c.added == (c.row >= before), "appended lines are the new ones");
        }
        for (int i = before; i < grid.count(); ++i)
            check(changed.at(i), "every appended line is reported");
        const NameValueList shown = grid.lines();
        for (int i = 0; i < grid.count(); ++i)
            check(shown.indexOfName(grid.name(i)) == i, "no two lines have the same name");
        // The row a plot follows shows what the plot reads from the same refresh.
        for (int i = 0; i < working.count(); ++i) {
            const QString name = working.name(i);
            const std::optional<QString> value = SensorPlot::rowValueIn(working, name);
            check(value && shown.value(name) == *value, "a row shows the last value of its name");
        }
        for (int i = 0; i < grid.count(); ++i) {
            const Sensors::Shade shade = Sensors::shadeOf(grid.value(i));
            if (shade != Sensors::Shade::None)
                Sensors::rgbOf(shade);
        }
        const QString copied = Sensors::copyAllText(shown);
        check(copied.count(QLatin1Char('\n')) >= grid.count(), "copy all gives every line");
        if (grid.count() > 0) {
            const int first = int(size % quint32(grid.count()));
            Sensors::copySelectionText(shown, first, grid.count() - 1);
        }
    }
    // The four queries' lists through the marking of one refresh.
    NameValueList parts[4];
    for (int i = 0; i < all.size(); ++i)
        parts[i % 4].append(all.at(i));
    for (bool testMode : {false, true}) {
        const NameValueList working = Sensors::refreshLines(parts[0], parts[1], parts[2], parts[3], testMode);
        check(working.count() == all.size() + 4, "a refresh holds every line and four headers");
    }
}

const QRegularExpression& clockPattern()
{
    static const QRegularExpression re(QStringLiteral("^(?:[01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    return re;
}

void checkClock(double fraction)
{
    const QString shown = ConnectText::clockText(fraction);
    check(fraction < 0 ? shown.isEmpty() : shown.isEmpty() || clockPattern().match(shown).hasMatch(),
          "the clock shows HH:mm:ss or nothing");
}

// What the Options page reads from the port box and from the robot's clock: the text as an
// address, the text as a GetTime reply, and its first eight bytes as the fraction of a day.
void tcpAddressAndClock(const uint8_t* data, size_t size)
{
    const QString typed = QString::fromUtf8(bytes(data, size));
    if (ConnectText::isTcpAddress(typed)) {
        QString host;
        quint16 port = 0;
        ConnectText::splitTcpAddress(typed, host, port);
        check(!host.contains(QLatin1Char(':')), "a host holds no colon");
        check(typed.mid(4).startsWith(host), "the host is the text after the prefix");
        const qsizetype colon = typed.indexOf(QLatin1Char(':'), 4);
        bool ok = false;
        const int value = colon < 0 ? 0 : typed.mid(colon + 1, 100).toInt(&ok);
        check(port == (ok ? quint16(quint32(value) & 0xFFFFu) : ConnectText::kDefaultTcpPort),
              "the port is the number after the host, or 21");
    }
    const double time = TRobotNeato::timeOfReply(reply(data, size));
    checkClock(time);
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkClock(raw);
    }
}

// Each line as a sensor's value text, and the values so read as one plot.
void plotValues(const uint8_t* data, size_t size)
{
    const QStringList lines = TRobotNeato::splitReplyLines(reply(data, size));
    const NameValueList list(lines);
    SensorPlot::Trace trace;
    double seconds = 0;
    for (int i = 0; i < list.count(); ++i) {
        for (const QString& text : {list.line(i), list.valueAt(i)}) {
            const std::optional<double> v = SensorPlot::valueOf(text);
            if (!v)
                continue;
            check(std::isfinite(*v), "a plotted value is finite");
            check(text.contains(QRegularExpression(QStringLiteral("[0-9]|True|False"))),
                  "a value comes from a number, True or False");
            seconds += (text.size() % 7) * 0.5;
            trace.add(seconds, *v);
        }
        SensorPlot::rowValueIn(list, list.name(i));
    }
    check(trace.size() <= SensorPlot::kMaxPoints, "a plot keeps at most its points");
    for (const SensorPlot::Point& p : trace.points())
        check(p.value >= trace.minValue() && p.value <= trace.maxValue(), "the range holds every point");
    const QDateTime opened = QDateTime::fromMSecsSinceEpoch(0, QTimeZone(3600));
    const QByteArray csv = SensorPlot::csv(opened, {{lines.value(0), &trace}});
    check(csv.count('\n') >= trace.size() + 1, "the CSV holds a line per point");
    // The same trace twice: the same moments, so one line each.
    const QByteArray both = SensorPlot::csv(opened, {{lines.value(0), &trace}, {lines.value(1), &trace}});
    check(both.count('\n') == csv.count('\n'), "two lines of one moment share a CSV line");
    for (const SensorPlot::Point& p : trace.points())
        check(trace.valueAt(p.seconds).has_value(), "a point's own time has a value");
    for (int i = 0; i < list.count(); ++i)
        check(SensorPlot::unitOf(list.name(i)).size() <= 3, "a unit is a short suffix's");
    Sensors::RefreshTimes times;
    times.note(list, opened);
    check(Sensors::snapshotCsv(list, times).count('\n') >= list.count() + 1,
          "the snapshot holds a line per row");
}

// The first line as a language box text and a code, the rest as command line arguments and,
// where they hold "=", as the environment.
void languageCodes(const uint8_t* data, size_t size)
{
    const QStringList lines = QString::fromUtf8(bytes(data, size)).split(QLatin1Char('\n'));
    const QString first = lines.value(0);
    const QString fromName = Language::codeOfName(first);
    check(fromName.size() <= 2, "the code of a file name is two characters at most");
    const QStringList arguments = lines.mid(1);
    const QString fromLine = Language::codeOfCommandLine(arguments);
    check(fromLine.isEmpty() || arguments.contains(fromLine), "the command line's code is an argument");
    const Language::Environment env = [&lines](const QString& name) {
        for (const QString& line : lines) {
            if (line.startsWith(name + QLatin1Char('=')))
                return line.mid(name.size() + 1);
        }
        return QString();
    };
    check(Language::startupCode(env).size() <= 2, "the start-up code is two characters at most");
    for (const QString& code :
         {first, fromName, fromLine, Language::effectiveCode(QString(), arguments, env)}) {
        const QStringList files =
            Language::candidateFiles(code, QStringLiteral("/opt/quorvel"), QStringLiteral("Quorvel"));
        check(Language::isUsableCode(code) || files.isEmpty(), "an unusable code names no file");
        for (const QString& file : files) {
            // No "." or ".." of the code's own, no folder of its own: the file stays in its place.
            check(QDir::cleanPath(file) == file, "a candidate file names no folder outside its place");
            const QString platform = Language::platformFileFor(file);
            check(platform.startsWith(file.left(file.lastIndexOf(QLatin1Char('/')) + 1)),
                  "the platform texts lie beside the file");
        }
    }
}

// Each line as a repeat box text, applied for a number of ticks chosen by the bytes; the counter
// goes on across the changes, as the slot's does.
void repeatPeriods(const uint8_t* data, size_t size)
{
    const QStringList lines = QString::fromUtf8(bytes(data, size)).split(QLatin1Char('\n'));
    qint32 counter = 0;
    Choices choose(quint32(size) * 2654435761u);
    for (const QString& line : lines) {
        const qint32 period = Console::repeatPeriodOf(line);
        bool ok = false;
        const int number = line.toInt(&ok);
        check(period == (ok ? number : 0), "a period is the box's integer, or 0");
        const int ticks = int(choose.next() % 600);
        int sinceRun = -1;
        for (int t = 0; t < ticks; ++t) {
            const bool run = Console::repeatTick(period, counter);
            check(!run || period > 0, "a period of 0 or less never runs");
            check(counter >= 0, "the counter stays a count");
            if (!run) {
                if (sinceRun >= 0)
                    ++sinceRun;
                continue;
            }
            check(sinceRun < 0 || sinceRun + 1 == period + 1, "a period p runs every p + 1 ticks");
            sinceRun = 0;
        }
    }
}

// A session recording as a repairer opens it: a file from someone else. Read, it is a header and
// entries or an error, never both; every entry read is written again as one line that reads back
// as the same entry, its reply's bytes exactly.
void recording(const uint8_t* data, size_t size)
{
    const Recording::Contents contents = Recording::read(bytes(data, size));
    check(contents.error.isEmpty() != contents.entries.isEmpty(), "entries or an error, never both");
    if (contents.entries.isEmpty())
        return;
    check(contents.entries.first().kind == Recording::Entry::Kind::Header,
          "a recording starts with its header");
    const QByteArray header = Recording::lineOf(contents.entries.first());
    for (const Recording::Entry& entry : contents.entries) {
        const QByteArray line = Recording::lineOf(entry);
        check(line.endsWith('\n') && line.count('\n') == 1, "one entry, one line");
        const bool isHeader = entry.kind == Recording::Entry::Kind::Header;
        const Recording::Contents back = Recording::read(isHeader ? line : header + line);
        check(back.error.isEmpty() && back.entries.size() == (isHeader ? 1 : 2), "a written line reads back");
        const Recording::Entry& again = back.entries.last();
        check(again.kind == entry.kind && again.reply == entry.reply && again.command == entry.command,
              "a written entry reads back as itself");
    }
}

} // namespace

const FuzzTarget fuzzTargets[] = {
    {"replies", replyParsers, "fixtures/robot-replies"},
    {"explode", explode, "fixtures/robot-replies"},
    {"inistore", iniStore, "fixtures/settings"},
    {"pofile", poFile, "../languages"},
    {"scanlines", scanLines, "fixtures/robot-replies"},
    {"schedule", schedule, "fixtures/robot-replies"},
    {"lifestatlog", lifeStatLog, "fixtures/robot-replies"},
    {"linklines", linkLines, "fixtures/robot-replies"},
    {"sensormerge", sensorMerge, "fixtures/robot-replies"},
    {"tcpclock", tcpAddressAndClock, "fixtures/robot-replies;fixtures/fuzz/tcpclock"},
    {"plotvalues", plotValues, "fixtures/robot-replies"},
    {"language", languageCodes, "fixtures/fuzz/language"},
    {"repeatperiod", repeatPeriods, "fixtures/fuzz/repeatperiod"},
    {"recording", recording, "fixtures/recording"},
    {nullptr, nullptr, nullptr},
};
