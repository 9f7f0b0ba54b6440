// A large reply typed for on the Commands page and shown in the console, on the real window
// (offscreen), from a pty peer that answers at once: how long the window is frozen, where the
// time goes, and the memory before, at the peak and after.
//
// For each reply: the whole handling of Enter in the command box (exchange, console append,
// cut to the console's 1000 lines) and a repaint of the console, wall time; the exchange alone
// (SendCommand on the same bytes); and the resident set (VmRSS) and the heap in use before,
// at the peak (VmHWM, reset before each case) and after. Goal: no case freezes the window for
// more than 1000 ms, and the resident set returns to within a few MB of where it was.
// Usage: QT_QPA_PLATFORM=offscreen bench_console [runs]   (default 3 runs of each reply)

#include "ProgramFixture.h"
#include "PtyPeer.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "rules/uConnectText.h"
#include "rules/uConsole.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// A field of /proc/self/status, in kB.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

long heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// count lines of lineLength bytes, CR LF included, then Ctrl-Z.
QByteArray lines(qsizetype count, qsizetype lineLength)
{
    QByteArray line(lineLength - 2, 'x');
    for (qsizetype i = 0; i < line.size(); ++i)
        line[i] = char('a' + i % 26);
    line += "\r\n";
    QByteArray reply;
    reply.reserve(count * lineLength + 1);
    for (qsizetype i = 0; i < count; ++i)
        reply += line;
    return reply + '\x1a';
}

struct Case
{
    const char* name;
    QByteArray reply;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    ProgramFixture program;
    if (!program.startOnCommandsPage()) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    frmMain->ui.chSeparateCmd->setChecked(false);
    QPlainTextEdit* console = frmMain->ui.memoConsole;

    const qsizetype maxLines = TRobotConnect::replyMaxLines;
    const std::vector<Case> cases = {
        {"scan-sized: 363 lines of 15 bytes", lines(363, 15)},
        {"9 MB: lines of 94 bytes up to the line bound", lines(maxLines, 94)},
        {"short lines up to the line bound: 4 bytes each", lines(maxLines, 4)},
        {"one 4 MB line", lines(1, 4 * 1024 * 1024)},
        {"one line just under the byte bound", lines(1, TRobotConnect::replyMaxBytes - 16)},
        {"3,000,000 lines of 3 bytes (past the line bound)", lines(3000000, 3)},
        {"1000 lines of 16 KB", lines(1000, 16 * 1024)},
        {"18 MB of 200-byte lines (past the byte bound)", lines(90000, 200)},
    };

    std::printf("bounds: %lld bytes, %lld lines; console keeps %d lines\n",
                static_cast<long long>(TRobotConnect::replyMaxBytes), static_cast<long long>(maxLines),
                Console::kConsoleMaxLines);
    for (const Case& c : cases) {
        std::vector<double> whole, exchange;
        long rssBefore = 0, rssPeak = 0, rssAfter = 0, heapBefore = 0, heapAfter = 0;
        qsizetype shownLines = 0;
        int errors = 0;
        for (int run = 0; run < runs; ++run) {
            // The exchange alone. A peer of its own each time: one whose reply was refused may
            // still be writing it.
            auto peer = std::make_unique<PtyPeer>(QByteArrayList{c.reply});
            RobotConnect->ConnectSerial(peer->slavePath());
            RobotConnect->Connected = true;
            QElapsedTimer timer;
            timer.start();
            try {
                RobotConnect->SendCommand(QStringLiteral("GetLog"));
            } catch (const std::exception&) {
            }
            exchange.push_back(double(timer.nsecsElapsed()) / 1e6);
            RobotConnect->Disconnect();
            peer.reset();

            // The whole handling of Enter, as the user types it, and the console shown.
            peer = std::make_unique<PtyPeer>(QByteArrayList{c.reply});
            RobotConnect->ConnectSerial(peer->slavePath());
            RobotConnect->Connected = true;
            console->clear();
            ProgramFixture::idle(50);
            malloc_trim(0);
            rssBefore = statusKb("VmRSS");
            heapBefore = heapKb();
            resetPeak();
            program.errors.clear();
            timer.restart();
            enterCommand(Console::kFirstSlot, QStringLiteral("GetLog"));
            console->viewport()->repaint();
            whole.push_back(double(timer.nsecsElapsed()) / 1e6);
            rssPeak = statusKb("VmHWM");
            errors = int(program.errors.size());
            shownLines = consoleLines().size();
            RobotConnect->Disconnect();
            console->clear();
            ProgramFixture::idle(50);
            rssAfter = statusKb("VmRSS");
            heapAfter = heapKb();
        }
        std::printf("%s (%lld bytes)\n", c.name, static_cast<long long>(c.reply.size()));
        std::printf("  Enter to console shown: median %.1f ms   exchange alone: median %.1f ms   goal <= "
                    "1000 ms %s\n",
                    median(whole), median(exchange), median(whole) <= 1000 ? "met" : "NOT MET");
        std::printf("  console lines %lld, error dialogs %d\n", static_cast<long long>(shownLines), errors);
        std::printf("  RSS before %ld kB, peak %ld kB (+%ld), after %ld kB (%+ld); heap before %ld kB, after "
                    "%ld kB\n",
                    rssBefore, rssPeak, rssPeak - rssBefore, rssAfter, rssAfter - rssBefore, heapBefore,
                    heapAfter);
        std::fflush(stdout);
    }

    // The other pages that show a whole reply: the life statistics log's list and the version box.
    std::printf("other pages (one run each):\n");
    for (const Case& c : {cases[1], cases[2], cases[4]}) {
        for (const bool lifeStatLog : {true, false}) {
            PtyPeer peer({c.reply});
            RobotConnect->ConnectSerial(peer.slavePath());
            RobotConnect->Connected = true;
            program.errors.clear();
            QElapsedTimer timer;
            timer.start();
            if (lifeStatLog) {
                frmMain->ui.listLifeStatLog->clear();
                ModuleMain->actGetLifeStatLogExecute();
                frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.LifeStatLog);
                frmMain->ui.listLifeStatLog->viewport()->repaint();
            } else {
                const QString version = RobotConnect->SendCommand(QStringLiteral("GetVersion"));
                frmMain->ui.textVersion->setPlainText(ConnectText::versionText(version));
                frmMain->ui.PageControl1->setCurrentIndex(0);
                frmMain->ui.textVersion->viewport()->repaint();
            }
            std::printf("  %s, %s: %.1f ms\n", lifeStatLog ? "LifeStatLog list" : "version box", c.name,
                        double(timer.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            RobotConnect->Disconnect();
        }
    }
    return 0;
}
