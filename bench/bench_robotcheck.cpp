// How long the whole robot check takes against the simulator, without the waits for the user: over
// a pty as fast as it goes, and paced as a UART at 115200 baud. Every question is answered at
// once and every switch worked through the simulator's second endpoint (held 0.6 s), the way a
// quick user would; the time from each question to its answer (and from a switch prompt to the
// switch coming back) is the user's and is taken off.
// Figures: per link the median of the runs, in seconds: whole, user, check.
// Usage: QT_QPA_PLATFORM=offscreen bench_robotcheck [runs]

#include "PageSession.h"
#include "robot/uConnectionStream.h"
#include "rules/uRobotCheck.h"
#include "rules/ustrres.h"
#include "ui/check/uCheckRun.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QStringList switchCommands(const QString& prompt)
{
    struct Row
    {
        const char* key;
        const char* press;
        const char* release;
    };
    static const Row table[] = {
        {"chkpromptleftbumper", "SimBump LFRONTBIT 1", "SimBump LFRONTBIT 0"},
        {"chkpromptrightbumper", "SimBump RFRONTBIT 1", "SimBump RFRONTBIT 0"},
        {"chkpromptlift", "SimLift 1", "SimLift 0"},
        {"chkpromptdustbin", "SimDustBin 0", "SimDustBin 1"},
        {"chkpromptstart", "SimButton BTN_START 1", "SimButton BTN_START 0"},
    };
    for (const Row& r : table) {
        if (prompt.startsWith(ustrres::byKey(r.key)))
            return {QLatin1String(r.press), QLatin1String(r.release)};
    }
    return {};
}

// One whole check; false when it did not end or did not pass.
bool runOnce(const QStringList& simSwitches, double* wholeS, double* userS)
{
    PageSession s;
    if (!s.start(true, 0, simSwitches))
        return false;
    TRobotCheck& check = ModuleMain->CheckRun();
    check.open();
    TfrmRobotCheck* w = check.window();
    QTest::mouseClick(w->btnCheckStart, Qt::LeftButton);
    QString handled;
    QElapsedTimer clock;
    clock.start();
    while (check.running() && clock.elapsed() < 120000) {
        QTest::qWait(5);
        const QString prompt = w->lbCheckPrompt->text();
        if (!w->btnCheckYes->isVisible() || prompt == handled)
            continue;
        handled = prompt;
        const QStringList commands = switchCommands(prompt);
        if (!commands.isEmpty()) {
            s.tellRobot(commands[0]);
            QTest::qWait(600);
            s.tellRobot(commands[1]);
            continue;
        }
        if (prompt.startsWith(ustrres::byKey("chkaskwheelsup")))
            s.tellRobot(QStringLiteral("SimLift 1"));
        if (prompt.startsWith(ustrres::byKey("chkaskwheelsback")))
            s.tellRobot(QStringLiteral("SimLift 0"));
        QTest::mouseClick(w->btnCheckYes, Qt::LeftButton);
    }
    if (check.running())
        return false;
    *wholeS = check.lastRunMs() / 1000.0;
    *userS = check.lastUserWaitMs() / 1000.0;
    for (const RobotCheck::Line& l : check.lines()) {
        if (l.verdict != RobotCheck::Verdict::Pass && l.verdict != RobotCheck::Verdict::Skipped) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(l.part), qPrintable(l.value));
            return false;
        }
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const std::pair<const char*, QStringList> links[] = {
        {"pty", {}},
        {"pty at 115200 baud", {QStringLiteral("--baud"), QStringLiteral("115200")}},
    };
    std::printf("%-20s %8s %8s %8s\n", "link", "whole s", "user s", "check s");
    for (const auto& [name, switches] : links) {
        std::vector<double> whole, user, own;
        for (int i = 0; i < runs; ++i) {
            double w = 0, u = 0;
            if (!runOnce(switches, &w, &u)) {
                std::fprintf(stderr, "%s: the check did not pass\n", name);
                return 1;
            }
            whole.push_back(w);
            user.push_back(u);
            own.push_back(w - u);
        }
        std::printf("%-20s %8.2f %8.2f %8.2f\n", name, median(whole), median(user), median(own));
    }
    return 0;
}
