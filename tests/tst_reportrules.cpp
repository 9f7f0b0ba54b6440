// The report's rules without the robot: the clock difference taken the short way across
// midnight, which replies a section cannot use, the robot's echo, what the document shows of
// a grid and a long log, and a PDF that does not fit on the disk.
#include "rules/uReport.h"

#include "TestSupport.h"

#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt Test runs a slot once for each row its _data slot adds and matches the two by name, so both
// must be renamed together. The class has no fields; each slot builds its own input, so one slot
// can fail or be run alone without touching another.
class TestReportRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clockDifference_data();
    void clockDifference();
    void failureOf_data();
    void failureOf();
    void echoDropped_data();
    void echoDropped();
    void gridKeepsEveryLine_data();
    void gridKeepsEveryLine();
    void logCapped_data();
    void logCapped();
    void sectionsFromOneAndScheduleInWords();
    void pdfShortOfRoom();
};

void TestReportRules::clockDifference_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QTime>("computer");
    QTest::addColumn<int>("difference"); // -1000000: none
    // The sign is the robot's clock minus the computer's: 13:57:09 less 13:56:00 is 69 s ahead.
    QTest::newRow("robot ahead") << "GetTime\r\nSunday 13:57:09\r\n" << QTime(13, 56, 0) << 69;
    QTest::newRow("robot behind") << "GetTime\r\nSunday 13:57:09\r\n" << QTime(14, 0, 9) << -180;
    // 23:59:50 is second 86390 of the day and 0:00:05 is second 5. Plain subtraction gives 86385;
    // taking a day of 86400 off leaves -15.
    QTest::newRow("robot just before midnight") << "GetTime\r\nSunday 23:59:50\r\n" << QTime(0, 0, 5) << -15;
    // The mirror case: 5 less 86390 is -86385, and a day added gives 15. The weekday in the reply
    // plays no part in the expected number.
    QTest::newRow("robot just after midnight") << "GetTime\r\nMonday 0:00:05\r\n" << QTime(23, 59, 50) << 15;
    QTest::newRow("no time in the reply") << "GetTime\r\nUnknown Cmd: 'GetTime'\r\n"
                                          << QTime(12, 0) << -1000000;
    QTest::newRow("nothing came") << QString() << QTime(12, 0) << -1000000;
}

void TestReportRules::clockDifference()
{
    QFETCH(QString, reply);
    QFETCH(QTime, computer);
    QFETCH(int, difference);
    const std::optional<int> got = Report::clockDifference(reply, computer);
    // Two times of day are less than 86400 s apart, so -1000000 can stand for an empty optional
    // without being mistaken for a real difference.
    QCOMPARE(got.value_or(-1000000), difference);
}

void TestReportRules::failureOf_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("failure");
    QTest::newRow("an answer") << "GetWarranty\r\n000ae7e8\r\n0123\r\n" << QString();
    // The echo alone means the robot understood the command and had nothing to tell, which differs
    // from no text at all in the last row.
    QTest::newRow("an empty answer is an answer") << "GetErr\r\n" << QString();
    QTest::newRow("older firmware") << "GetWarranty\r\nUnknown Cmd: 'GetWarranty'\r\n"
                                    << "the robot does not know this command";
    QTest::newRow("nothing came") << QString() << "no reply";
}

void TestReportRules::failureOf()
{
    QFETCH(QString, reply);
    QFETCH(QString, failure);
    // QCOMPARE holds a null and an empty QString equal, so failureOf() may return either for a
    // usable reply.
    QCOMPARE(Report::failureOf(reply), failure);
}

void TestReportRules::echoDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("body");
    QTest::newRow("echo as sent") << "GetVersion\r\nComponent,Major\r\n" << QStringList{"Component,Major"};
    QTest::newRow("echo in lower case") << "getversion\r\nComponent,Major\r\n"
                                        << QStringList{"Component,Major"};
    QTest::newRow("echo in upper case, blanks around") << "  GETVERSION \r\nComponent,Major\r\n"
                                                       << QStringList{"Component,Major"};
    QTest::newRow("no echo") << "Component,Major\r\n" << QStringList{"Component,Major"};
    // GetVersions begins with GetVersion, so the echo has to be compared as a whole line. A prefix
    // test would drop a line that belongs to the body.
    QTest::newRow("another command's echo stays") << "GetVersions\r\nComponent,Major\r\n"
                                                  << QStringList{"GetVersions", "Component,Major"};
}

// The robot resolves commands whatever their letter case, and echoes in its own.
void TestReportRules::echoDropped()
{
    QFETCH(QString, text);
    QFETCH(QStringList, body);
    // The members are given in order: the command asked, the text that came, and a third string
    // left empty here. body() compares the first line of the text with the command.
    const Report::Reply reply{QStringLiteral("GetVersion"), text, QString()};
    QCOMPARE(reply.body(), body);
}

void TestReportRules::gridKeepsEveryLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("one") << 1;
    QTest::newRow("odd") << 5;
    QTest::newRow("even") << 6;
}

// The charger's lines, in two columns: none is lost, the odd one out included.
void TestReportRules::gridKeepsEveryLine()
{
    QFETCH(int, lines);
    // The echo and the column heading come first and are not among the lines counted by the row.
    QStringList text{QStringLiteral("GetCharger"), QStringLiteral("Label,Value")};
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("Line%1,%2").arg(i).arg(i * 11);
    Report::Data data;
    data.charger = {QStringLiteral("GetCharger"), crlfLines(text), QString()};
    const QString html = Report::html(data);
    // The pattern wants the value's cell right after its label's cell, Line3 followed by 33 for
    // example, so a value set beside the wrong label fails too.
    for (int i = 1; i <= lines; ++i)
        QVERIFY2(
            html.contains(QRegularExpression(QStringLiteral(">Line%1</td><td[^>]*>%2<").arg(i).arg(i * 11))),
            qPrintable(QString::number(i)));
    // With five lines there must be no Line6: the half filled row may not bring in a label of its
    // own.
    QVERIFY(!html.contains(QStringLiteral("Line%1").arg(lines + 1)));
}

void TestReportRules::sectionsFromOneAndScheduleInWords()
{
    Report::Data data;
    data.schedule.command = QStringLiteral("GetSchedule");
    data.schedule.text = fixtureReply(QStringLiteral("GetSchedule.xv28-brannonvann.txt"), "GetSchedule");
    const QString html = Report::html(data);
    // Only the schedule was given a reply, yet all eight headings are expected with their numbers,
    // so a section without data keeps its place and the numbering does not shift.
    const QStringList sections = {"Robot",   "Battery",       "Clock",  "Errors",
                                  "Sensors", "Laser scanner", "Motors", "Schedule"};
    for (int i = 0; i < sections.size(); ++i)
        QVERIFY2(html.contains(QStringLiteral("<h2>%1. %2</h2>").arg(i + 1).arg(sections[i])),
                 qPrintable(sections[i]));
    QVERIFY(!html.contains(QStringLiteral("<h2>9.")));
    for (const char* day :
         {"Sun: no cleaning", "Mon: cleaning at 08:15", "Tue: no cleaning", "Sat: no cleaning"})
        QVERIFY2(html.contains(QStringLiteral("<p>%1</p>").arg(QLatin1String(day))), day);
    // The schedule is told in the report's words, so neither None nor a time followed by H may be
    // left in the document.
    QVERIFY(!html.contains(QStringLiteral("None")));
    QVERIFY(!html.contains(QStringLiteral("08:15 H")));
}

void TestReportRules::logCapped_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("capped");
    // Exactly at the cap nothing is cut, so the note must be missing; one line more brings it.
    QTest::newRow("at the cap") << Report::kMaxLogLines << false;
    QTest::newRow("one past") << Report::kMaxLogLines + 1 << true;
    QTest::newRow("far past") << 500 << true;
}

void TestReportRules::logCapped()
{
    QFETCH(int, lines);
    QFETCH(bool, capped);
    QStringList text{QStringLiteral("GetLifeStatLog")};
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("run%1,stat,%1").arg(i);
    Report::Data data;
    data.lifeStatLog = {QStringLiteral("GetLifeStatLog"), crlfLines(text), QString()};
    const QString html = Report::html(data);
    // Compared with the flag, not just looked for, so a note shown without need fails as well. The
    // 60 here and the run60 and run61 below are written out and must follow kMaxLogLines if it
    // changes.
    QCOMPARE(html.contains(QStringLiteral("The log has %1 lines; the first 60 are shown.").arg(lines)),
             capped);
    // The first lines, up to the cap, and none after it.
    QVERIFY(html.contains(QStringLiteral("run1,stat,1\nrun2,stat,2")));
    QVERIFY(html.contains(QStringLiteral("run60,stat,60</pre>")));
    QVERIFY(!html.contains(QStringLiteral("run61,")));
}

// A PDF 1 KB larger than the room left (a file size limit in a child process): the write fails
// with the reason, and the older report of that name stays whole.
void TestReportRules::pdfShortOfRoom()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Report::Data data;
    data.programVersion = QStringLiteral("1.2.3.4");
    // The same fixed data goes into both PDFs, so the size measured on the first tells how much
    // room the second needs.
    data.taken = QDateTime(QDate(2026, 12, 31), QTime(12, 0));
    QString error;
    const QString sizing = dir.filePath(QStringLiteral("sizing.pdf"));
    QVERIFY2(Report::writePdf(data, sizing, &error), qPrintable(error));
    const qint64 size = QFileInfo(sizing).size();
    // Keeps the limit below, size less 1024, well above zero and above the few bytes of the older
    // report.
    QVERIFY(size > 2048);
    // Removed so that the listing at the end can expect report.pdf alone.
    QVERIFY(QFile::remove(sizing));
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray older = "%PDF-1.4 the older report\n";
    writeFile(path, older);

    // A file size limit holds for the whole process and a lowered hard limit cannot be raised
    // again by an ordinary user, so it is set in a child and the test's own process keeps its
    // limits.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // the write past the limit fails instead of ending the process
        const rlimit limit{rlim_t(size - 1024), rlim_t(size - 1024)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString reason;
        // The exit code carries the result to the parent: 0 written, 1 failed with the expected
        // reason, 2 failed with another. _exit() skips destructors, so the child does not delete
        // the temporary folder the parent still looks into.
        const bool written = Report::writePdf(data, path, &reason);
        ::_exit(written ? 0 : reason == QLatin1String("File too large") ? 1 : 2);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there would be no exit code to read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QCOMPARE(readFile(path), older);
    // Hidden files are listed too, so a partly written temporary file left beside the report would
    // be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.pdf")});
}

// Painting a PDF needs fonts, hence a main with a GUI application object and not the guiless one.
QTEST_MAIN(TestReportRules)
#include "tst_reportrules.moc"
