// The Commands page driven through the real window: the console's own answers, the shared
// history, the 1000-line limit, F4 to F9 and Enter, the repeat timers, the log file, and robot
// commands against the simulator.
#include "ProgramFixture.h"
#include "PtyPeer.h"
#include "SimProcess.h"
#include "SpecialFiles.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "platform/core/Errors.h"
#include "robot/uConnectionStream.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QLineEdit>
#include <QtTest>

namespace {

const QString kSeparator(48, QLatin1Char('='));
const QString kTimeLine = QStringLiteral("================ (\\d\\d):(\\d\\d):(\\d\\d) ================");

// One robot command per slot, all different, none of them the clock reading the program sends itself.
const QStringList kSlotCommands = {QStringLiteral("GetVersion"),       QStringLiteral("GetCharger"),
                                   QStringLiteral("GetButtons"),       QStringLiteral("GetDigitalSensors"),
                                   QStringLiteral("GetAnalogSensors"), QStringLiteral("GetMotors")};

// Sets a repeat box's text the way a user does: typed over the old text, or picked from its list.
void setRepeatText(int slot, const QString& text, bool typed)
{
    QComboBox* box = frmMain->RepeatBoxes[slot];
    if (!typed) {
        box->setCurrentIndex(box->findText(text));
        return;
    }
    focus(box);
    box->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownAnswers_data();
    void ownAnswers();
    void logFileCreatedThenAppended();
    void unwritableLogFile();
    void logFolderRemovedWhileLogging();
    void logFileNotAFile_data();
    void logFileNotAFile();
    void logFileNameControls();
    void blankCommandIgnored_data();
    void blankCommandIgnored();
    void historyOf30SharedByAllBoxes();
    void editedBoxKeepsCursorAndSelection();
    void consoleKeeps1000Lines();
    void largeReplies();
    void functionKeys_data();
    void functionKeys();
    void enterAndRunRunOnlyTheirSlot();
    void robotCommands_data();
    void robotCommands();
    void repeatPeriods_data();
    void repeatPeriods();
    void repeatRunsDueSlotsInOrder();
};

void TestConsole::ownAnswers_data()
{
    QTest::addColumn<QString>("earlier"); // run first, when not empty
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("separate");
    QTest::addColumn<QString>("pattern"); // the whole console, LF line ends
    const QString sep = kSeparator + QLatin1Char('\n');
    const QString time = kTimeLine + QLatin1Char('\n');
    QTest::newRow("!time") << ""
                           << "!time" << false << time;
    QTest::newRow("!time, separated") << ""
                                      << "!time" << true << time + sep;
    QTest::newRow("!time with blanks and tabs around") << ""
                                                       << " \t!time  " << false << time;
    QTest::newRow("- separated") << ""
                                 << "-" << true << sep + sep;
    QTest::newRow("=") << ""
                       << "=" << false << sep;
    QTest::newRow("!test, separated") << ""
                                      << "!test" << true << "TEST1\nTEST2\nTEST3\n" + sep;
    // Compared with its letter case: a robot command, and no robot.
    QTest::newRow("!TIME") << ""
                           << "!TIME" << true << QString();
    // Typed after it, "!time" stays as typed although the history holds "!TIME".
    QTest::newRow("!time typed after !TIME") << "!TIME"
                                             << "!time" << false << time;
}

// The program's own answers, shown and logged without a robot.
void TestConsole::ownAnswers()
{
    QFETCH(QString, earlier);
    QFETCH(QString, command);
    QFETCH(bool, separate);
    QFETCH(QString, pattern);
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    setChecked(frmMain->ui.chSeparateCmd, separate);
    setChecked(frmMain->ui.chSaveLogToFile, true);

    if (!earlier.isEmpty())
        QVERIFY(enterCommand(4, earlier, true));
    // Typed key by key where it can be: a tab would move the focus on.
    QVERIFY(enterCommand(4, command, !command.contains(QLatin1Char('\t'))));
    const QString shown = frmMain->ui.memoConsole->toPlainText();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z")).match(shown);
    QVERIFY2(m.hasMatch(), qPrintable(shown));
    if (pattern.startsWith(kTimeLine)) {
        const QTime shownTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const int apart = qAbs(shownTime.secsTo(QTime::currentTime()));
        QVERIFY2(apart <= 2 || apart >= 86400 - 2, qPrintable(shown));
    }
    // The log holds the answer as it was made: CR LF line ends.
    const QString logPath = program.folder() + QStringLiteral("/log.txt");
    if (pattern.isEmpty()) {
        QVERIFY(!QFile::exists(logPath));
    } else {
        QString expected = shown;
        expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QCOMPARE(readFile(logPath), expected.toLatin1());
    }
    QVERIFY(program.errors.isEmpty());
}

void TestConsole::logFileCreatedThenAppended()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    setChecked(frmMain->ui.chSaveLogToFile, true);
    const QString logPath = program.folder() + QStringLiteral("/log.txt");
    QVERIFY(!QFile::exists(logPath));

    const QByteArray separator = QByteArray(48, '=') + "\r\n";
    QVERIFY(enterCommand(5, QStringLiteral("!test")));
    const QByteArray first = "TEST1\r\nTEST2\r\nTEST3\r\n" + separator;
    QCOMPARE(readFile(logPath), first);
    QVERIFY(enterCommand(6, QStringLiteral("-")));
    QCOMPARE(readFile(logPath), first + separator + separator);
}

// A log file that cannot be written costs neither the answer on the console nor the program.
void TestConsole::unwritableLogFile()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    setChecked(frmMain->ui.chSaveLogToFile, true);
    const QString badPath = program.folder() + QStringLiteral("/no-such-folder/log.txt");
    frmMain->ui.edLogFileName->setEditText(badPath);

    QVERIFY(enterCommand(4, QStringLiteral("!test")));
    const QStringList answer = {QStringLiteral("TEST1"), QStringLiteral("TEST2"), QStringLiteral("TEST3"),
                                kSeparator};
    QCOMPARE(consoleLines(), answer);
    QCOMPARE(program.errors.size(), 1);
    QVERIFY2(program.errors.first().contains(badPath), qPrintable(program.errors.first()));

    // Every answer tries the file again, and reports again.
    QVERIFY(enterCommand(4, QStringLiteral("!test")));
    QCOMPARE(consoleLines(), answer + answer);
    QCOMPARE(program.errors.size(), 2);

    frmMain->ui.edLogFileName->setEditText(QStringLiteral("log.txt"));
    QVERIFY(enterCommand(4, QStringLiteral("-")));
    QCOMPARE(consoleLines().size(), 10);
    QCOMPARE(readFile(program.folder() + QStringLiteral("/log.txt")),
             (QByteArray(48, '=') + "\r\n").repeated(2));
    QCOMPARE(program.errors.size(), 2);
    QVERIFY(!QFile::exists(program.folder() + QStringLiteral("/no-such-folder")));
}

// The log's folder goes away between two answers: the answer still reaches the console, one
// error says why, and logging resumes once the folder is back.
void TestConsole::logFolderRemovedWhileLogging()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    const QString folder = program.folder() + QStringLiteral("/logs");
    QVERIFY(QDir().mkdir(folder));
    const QString logPath = folder + QStringLiteral("/log.txt");
    frmMain->ui.edLogFileName->setEditText(logPath);
    setChecked(frmMain->ui.chSaveLogToFile, true);
    // "-" writes a separator line, then the answer's own.
    const QByteArray separators = (QByteArray(48, '=') + "\r\n").repeated(2);

    QVERIFY(enterCommand(4, QStringLiteral("-")));
    QCOMPARE(readFile(logPath), separators);
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(enterCommand(4, QStringLiteral("!test")));
    QCOMPARE(consoleLines().mid(2), (QStringList{QStringLiteral("TEST1"), QStringLiteral("TEST2"),
                                                 QStringLiteral("TEST3"), kSeparator}));
    QCOMPARE(program.errors.size(), 1);
    QVERIFY2(program.errors.first().contains(logPath), qPrintable(program.errors.first()));
    QVERIFY(!QFileInfo::exists(folder)); // not made again behind the user's back

    QVERIFY(QDir().mkdir(folder));
    QVERIFY(enterCommand(4, QStringLiteral("-")));
    QCOMPARE(readFile(logPath), separators);
    QCOMPARE(program.errors.size(), 1);
}

void TestConsole::logFileNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: logged without an error
    const QString notAFile = ustrres::errornotregularfile();
    QTest::newRow("FIFO") << "FIFO" << notAFile;
    QTest::newRow("link to a FIFO") << "link to a FIFO" << notAFile;
    QTest::newRow("socket") << "socket" << notAFile;
    QTest::newRow("folder") << "folder" << notAFile;
    QTest::newRow("/dev/null") << "/dev/null" << QString();
    QTest::newRow("/dev/full") << "/dev/full" << qt_error_string(ENOSPC);
}

// Only a regular file or a character device takes the log. Anything else gives the write error
// at once, the answer still reaches the console, and the window never waits for another
// program (a FIFO without a reader held it inside the open).
void TestConsole::logFileNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    ProgramFixture program;
    QString path = program.folder() + QStringLiteral("/log.txt");
    QString fifo;
    if (kind == QLatin1String("FIFO")) {
        fifo = path;
        QVERIFY(makeFifo(fifo));
    } else if (kind == QLatin1String("link to a FIFO")) {
        fifo = program.folder() + QStringLiteral("/pipe");
        QVERIFY(makeFifo(fifo));
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("socket")) {
        QVERIFY(makeSocketFile(path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        path = kind;
    }
    QVERIFY(program.startOnCommandsPage());
    frmMain->ui.edLogFileName->setEditText(path);
    setChecked(frmMain->ui.chSaveLogToFile, true);
    {
        std::unique_ptr<FifoRescue> rescue;
        if (!fifo.isEmpty())
            rescue = std::make_unique<FifoRescue>(fifo);
        QVERIFY(enterCommand(4, QStringLiteral("!test")));
        if (rescue)
            QVERIFY2(!rescue->fired(), "blocked on the FIFO");
    }
    const QStringList answer = {QStringLiteral("TEST1"), QStringLiteral("TEST2"), QStringLiteral("TEST3"),
                                kSeparator};
    QCOMPARE(consoleLines(), answer);
    if (error.isEmpty())
        QCOMPARE(program.errors, QStringList());
    else
        QCOMPARE(program.errors, QStringList{ustrres::errorwritelogfile().arg(path, error)});
    if (!fifo.isEmpty())
        QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
}

void TestConsole::logFileNameControls()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    auto& ui = frmMain->ui;
    QCOMPARE(ui.edLogFileName->currentText(), QStringLiteral("log.txt"));
    QVERIFY(!ui.edLogFileName->isEnabled());
    QVERIFY(!ui.btnSelectLogFileName->isEnabled());

    QTest::mouseClick(ui.chSaveLogToFile, Qt::LeftButton);
    QVERIFY(ui.edLogFileName->isEnabled());
    QVERIFY(ui.btnSelectLogFileName->isEnabled());

    program.saveFileName.clear(); // cancelled
    QTest::mouseClick(ui.btnSelectLogFileName, Qt::LeftButton);
    QCOMPARE(ui.edLogFileName->currentText(), QStringLiteral("log.txt"));

    const QString chosen = program.folder() + QStringLiteral("/chosen.txt");
    program.saveFileName = chosen;
    QTest::mouseClick(ui.btnSelectLogFileName, Qt::LeftButton);
    QCOMPARE(ui.edLogFileName->currentText(), chosen);
    // The log is appended to: picking an existing file brings no question about replacing it.
    QCOMPARE(program.saveRequests.size(), 2);
    for (const Dialogs::Request& request : program.saveRequests) {
        QCOMPARE(request.filter, QStringLiteral("TXT|*.txt|ALL|*.*"));
        QCOMPARE(request.initialDir, QStringLiteral("."));
        QVERIFY(!request.confirmOverwrite);
    }
    QVERIFY(enterCommand(4, QStringLiteral("=")));
    QCOMPARE(readFile(chosen), QByteArray(48, '=') + "\r\n" + QByteArray(48, '=') + "\r\n");
    QVERIFY(!QFile::exists(program.folder() + QStringLiteral("/log.txt")));

    QTest::mouseClick(ui.chSaveLogToFile, Qt::LeftButton);
    QVERIFY(!ui.edLogFileName->isEnabled());
    QVERIFY(!ui.btnSelectLogFileName->isEnabled());
    QVERIFY(program.errors.isEmpty());
}

void TestConsole::blankCommandIgnored_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "    ";
    QTest::newRow("tabs and control characters") << QStringLiteral("\t \x01\x1f ");
}

void TestConsole::blankCommandIgnored()
{
    QFETCH(QString, command);
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(enterCommand(4, QStringLiteral("GetVersion")));
    QVERIFY(enterCommand(7, command));
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), QStringList{QStringLiteral("GetVersion")});
    QVERIFY(frmMain->ui.memoConsole->toPlainText().isEmpty());
}

// Robot commands without a robot: each only moves to the top of the one history.
void TestConsole::historyOf30SharedByAllBoxes()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QStringList expected;
    for (int i = 1; i <= 31; ++i) {
        const QString command = QStringLiteral("cmd%1").arg(i);
        QVERIFY(enterCommand(4 + i % 6, command));
        expected.prepend(command);
    }
    expected.removeLast(); // cmd1, the oldest
    QCOMPARE(expected.size(), 30);
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), expected);

    // Again in capitals, typed: moved to the top as now typed, not added twice.
    QVERIFY(enterCommand(8, QStringLiteral("CMD5"), true));
    expected.removeOne(QStringLiteral("cmd5"));
    expected.prepend(QStringLiteral("CMD5"));
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), expected);
    QVERIFY(enterCommand(7, QStringLiteral("  Cmd9 ")));
    expected.removeOne(QStringLiteral("cmd9"));
    expected.prepend(QStringLiteral("Cmd9"));
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), expected);
    // Each box keeps what was typed in it.
    QCOMPARE(frmMain->ui.edCmd8->currentText(), QStringLiteral("CMD5"));
    QCOMPARE(frmMain->ui.edCmd7->currentText(), QStringLiteral("  Cmd9 "));
    QCOMPARE(frmMain->ui.edCmd5->currentText(), QStringLiteral("cmd31"));
    QVERIFY(frmMain->ui.memoConsole->toPlainText().isEmpty());
}

// Slots that run (by their timers, say) while the user edits another box change the history
// under it: the box keeps its text, its cursor and its selection, and typing goes on where it was.
void TestConsole::editedBoxKeepsCursorAndSelection()
{
    ProgramFixture program(QStringLiteral("[MainForm]\nedCmd4_Text=!test\nedCmd5_Text=-\n"));
    QVERIFY(program.startOnCommandsPage());
    QComboBox* box = frmMain->ui.edCmd7;
    QVERIFY(focus(box));
    QTest::keyClicks(box, QStringLiteral("GetVersion"));
    box->lineEdit()->setCursorPosition(3);
    ModuleMain->RunCommandSlot(4);
    ModuleMain->RunCommandSlot(5);
    QCOMPARE(itemsOf(box), (QStringList{QStringLiteral("-"), QStringLiteral("!test")}));
    QCOMPARE(box->currentText(), QStringLiteral("GetVersion"));
    QCOMPARE(box->lineEdit()->cursorPosition(), 3);

    box->lineEdit()->setSelection(7, -4); // "Vers", selected leftwards
    ModuleMain->RunCommandSlot(4);
    QCOMPARE(itemsOf(box), (QStringList{QStringLiteral("!test"), QStringLiteral("-")}));
    QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("Vers"));
    QCOMPARE(box->lineEdit()->cursorPosition(), 3);
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(box->currentText(), QStringLiteral("GetXion"));
}

void TestConsole::consoleKeeps1000Lines()
{
    ProgramFixture program(QStringLiteral("[MainForm]\nchSeparateCmd_Checked=0\n"));
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(enterCommand(4, QStringLiteral("!time")));
    QVERIFY(enterCommand(5, QStringLiteral("!test")));
    // 1 + 333 * 3 lines: exactly full.
    for (int i = 1; i < 333; ++i)
        ModuleMain->RunCommandSlot(5);
    QStringList lines = consoleLines();
    QCOMPARE(lines.size(), 1000);
    QVERIFY(QRegularExpression(QStringLiteral("\\A") + kTimeLine + QStringLiteral("\\z"))
                .match(lines.first())
                .hasMatch());

    // Three more lines: the oldest three go.
    ModuleMain->RunCommandSlot(5);
    lines = consoleLines();
    QCOMPARE(lines.size(), 1000);
    QCOMPARE(lines.first(), QStringLiteral("TEST3"));
    QCOMPARE(lines.mid(1, 3),
             (QStringList{QStringLiteral("TEST1"), QStringLiteral("TEST2"), QStringLiteral("TEST3")}));
    QCOMPARE(lines.last(), QStringLiteral("TEST3"));

    for (int i = 0; i < 5; ++i) {
        QVERIFY(enterCommand(6, QStringLiteral("-")));
        QCOMPARE(consoleLines().size(), 1000);
    }
    QCOMPARE(consoleLines().last(), kSeparator);
    QVERIFY(frmMain->ui.memoConsole->toPlainText().endsWith(kSeparator + QLatin1Char('\n')));
}

// A reply of a hundred thousand lines is shown as the last 1000 lines, and logged whole; one past
// the link's bound is one error dialog, with the link closed and the console as it was.
void TestConsole::largeReplies()
{
    const auto numbered = [](qsizetype count) {
        QByteArray reply;
        for (qsizetype i = 1; i <= count; ++i)
            reply += 'L' + QByteArray::number(i) + "\r\n";
        return reply + '\x1a';
    };
    const qsizetype maxLines = TRobotConnect::replyMaxLines;
    PtyPeer peer({numbered(maxLines), numbered(maxLines + 1)});
    ProgramFixture program(QStringLiteral("[MainForm]\nchSaveLogToFile_Checked=1\n"));
    QVERIFY(program.startOnCommandsPage());
    RobotConnect->ConnectSerial(peer.slavePath());
    RobotConnect->Connected = true;
    ProgramFixture::idle();
    QVERIFY(enterCommand(5, QStringLiteral("!test")));

    QVERIFY(enterCommand(4, QStringLiteral("GetLifeStatLog")));
    QStringList lines = consoleLines();
    QCOMPARE(lines.size(), 1000);
    QCOMPARE(lines.first(), QStringLiteral("L%1").arg(maxLines - 998));
    QCOMPARE(lines.at(998), QStringLiteral("L%1").arg(maxLines));
    QCOMPARE(lines.last(), kSeparator);
    QVERIFY(program.errors.isEmpty());
    const QByteArray logged = readFile(program.folder() + QStringLiteral("/log.txt"));
    // The test answer and its separator, then the whole reply and its separator.
    QCOMPARE(logged.count('\n'), 4 + maxLines + 1);
    QVERIFY(logged.contains("=\r\nL1\r\nL2\r\n"));

    const QString shown = frmMain->ui.memoConsole->toPlainText();
    QVERIFY(enterCommand(4, QStringLiteral("GetLifeStatLog")));
    QCOMPARE(
        program.errors,
        QStringList{EReplyTooLong(TRobotConnect::replyMaxBytes, TRobotConnect::replyMaxLines).message()});
    QVERIFY(!RobotConnect->Connected);
    QCOMPARE(frmMain->ui.memoConsole->toPlainText(), shown);
    QCOMPARE(readFile(program.folder() + QStringLiteral("/log.txt")), logged);
    ProgramFixture::idle();
    QVERIFY(!frmMain->ui.btnCmd4->isEnabled());
}

void TestConsole::functionKeys_data()
{
    QTest::addColumn<QString>("focusName");
    QTest::newRow("in edCmd9") << "edCmd9";
    QTest::newRow("in cbRepeatTime4") << "cbRepeatTime4";
    QTest::newRow("in memoConsole") << "memoConsole";
    QTest::newRow("in textComPortN on the Options page") << "textComPortN";
}

// F4 to F9 run their slots once each, wherever the focus is; F3 and F10 run nothing.
void TestConsole::functionKeys()
{
    QFETCH(QString, focusName);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(QStringLiteral("[MainForm]\nchSeparateCmd_Checked=0\n"));
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(connectTo(sim));
    for (int slot = 4; slot <= 9; ++slot)
        frmMain->CmdBoxes[slot]->setEditText(kSlotCommands.at(slot - 4));
    if (focusName == QLatin1String("textComPortN"))
        frmMain->ui.PageControl1->setCurrentIndex(0);
    else
        frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet6);
    auto* target = frmMain->findChild<QWidget*>(focusName);
    QVERIFY(target);
    QVERIFY(focus(target));
    const int before = withoutClock(sim.loggedCommands()).size();

    for (Qt::Key key :
         {Qt::Key_F3, Qt::Key_F10, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
        // F4 opens a box's list; the keys after it go to the list, as they would from a keyboard.
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* receiver =
            popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
        QTest::keyClick(receiver, key);
    }
    sim.waitForLoggedCommands(before + 6);
    QCOMPARE(withoutClock(sim.loggedCommands()).mid(before), kSlotCommands);
    QCOMPARE(consoleLines().first(), kSlotCommands.first());
    QVERIFY(program.errors.isEmpty());
}

void TestConsole::enterAndRunRunOnlyTheirSlot()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(connectTo(sim));
    for (int slot = 4; slot <= 9; ++slot)
        frmMain->CmdBoxes[slot]->setEditText(kSlotCommands.at(slot - 4));
    QPushButton* const runButtons[] = {frmMain->ui.btnCmd4, frmMain->ui.btnCmd5, frmMain->ui.btnCmd6,
                                       frmMain->ui.btnCmd7, frmMain->ui.btnCmd8, frmMain->ui.btnCmd9};
    QStringList expected = withoutClock(sim.loggedCommands());
    for (int slot : {6, 4, 9, 5, 8, 7}) {
        QVERIFY(focus(frmMain->CmdBoxes[slot]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::mouseClick(runButtons[slot - 4], Qt::LeftButton);
        expected << kSlotCommands.at(slot - 4) << kSlotCommands.at(slot - 4);
        sim.waitForLoggedCommands(expected.size());
        QCOMPARE(withoutClock(sim.loggedCommands()), expected);
    }
}

void TestConsole::robotCommands_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("plain replies") << QStringList{};
    // A typed command shows its own answer, not the tail of the one before.
    QTest::newRow("Ctrl-Z tail") << QStringList{QStringLiteral("--ctrlz-tail")};
}

void TestConsole::robotCommands()
{
    QFETCH(QStringList, switches);
    SimProcess sim;
    QVERIFY2(sim.start(switches), qPrintable(sim.errorText()));
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(connectTo(sim));
    setChecked(frmMain->ui.chSaveLogToFile, true);

    QVERIFY(enterCommand(5, QStringLiteral(" getversion ")));
    QCOMPARE(withoutClock(sim.waitForLoggedCommands(4)).last(), QStringLiteral("getversion"));
    const QStringList lines = consoleLines();
    QVERIFY2(lines.size() > 5, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.first(), QStringLiteral("getversion")); // the robot's echo
    QVERIFY(lines.contains(QStringLiteral("Component,Major,Minor,Build")));
    QCOMPARE(lines.last(), kSeparator);
    // The robot's CR LF reach the log unchanged.
    const QByteArray log = readFile(program.folder() + QStringLiteral("/log.txt"));
    QString expected = frmMain->ui.memoConsole->toPlainText();
    expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(log, expected.toLatin1());

    // Disconnected, a robot command only moves to the top of the history.
    QTest::mouseClick(frmMain->ui.Button5, Qt::LeftButton);
    QVERIFY(!RobotConnect->Connected);
    const int sent = sim.loggedCommands().size();
    QVERIFY(enterCommand(6, QStringLiteral("GetCharger")));
    QCOMPARE(itemsOf(frmMain->ui.edCmd9),
             (QStringList{QStringLiteral("GetCharger"), QStringLiteral("getversion")}));
    QCOMPARE(frmMain->ui.memoConsole->toPlainText(),
             QString::fromLatin1(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(readFile(program.folder() + QStringLiteral("/log.txt")), log);
    QCOMPARE(sim.loggedCommands().size(), sent);
    QVERIFY(program.errors.isEmpty());
}

void TestConsole::repeatPeriods_data()
{
    // Steps: "type:<text>" types over the box's text, "pick:<text>" picks an item of its list,
    // a number runs that many ticks.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("runsAt"); // tick numbers counted from 1
    const auto steps = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
    QTest::newRow("1 typed") << steps("type:1 8") << QList<int>{3, 5, 7};
    QTest::newRow("1 picked") << steps("pick:1 8") << QList<int>{3, 5, 7};
    QTest::newRow("2") << steps("type:2 10") << QList<int>{4, 7, 10};
    QTest::newRow("OFF stops at once") << steps("type:1 3 type:OFF 6") << QList<int>{3};
    QTest::newRow("OFF picked stops at once") << steps("pick:1 3 pick:OFF 6") << QList<int>{3};
    QTest::newRow("not a number") << steps("type:abc 8") << QList<int>{};
    QTest::newRow("not a number stops") << steps("type:2 4 type:2s 6") << QList<int>{4};
    QTest::newRow("emptied stops") << steps("type:1 3 type: 6") << QList<int>{3};
    QTest::newRow("0") << steps("type:0 6") << QList<int>{};
    QTest::newRow("negative") << steps("type:-1 6") << QList<int>{};
    // Counters are never reset: above the new, shorter period the slot runs at the next tick,
    // and a slot switched off keeps its count.
    QTest::newRow("shortened") << steps("pick:5 4 pick:1 5") << QList<int>{5, 7, 9};
    QTest::newRow("off and on again") << steps("type:3 3 type:OFF 5 type:1 3") << QList<int>{9, 11};
}

// Ticks driven by hand; each run of slot 6 ("-", no separator) adds one line.
void TestConsole::repeatPeriods()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, runsAt);
    ProgramFixture program(QStringLiteral("[MainForm]\nchSeparateCmd_Checked=0\nedCmd6_Text=-\n"));
    QVERIFY(program.startOnCommandsPage());

    QList<int> runs;
    int tick = 0;
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("type:")) || step.startsWith(QLatin1String("pick:"))) {
            const QString text = step.mid(5);
            setRepeatText(6, text, step.startsWith(QLatin1String("type:")));
            QCOMPARE(frmMain->ui.cbRepeatTime6->currentText(), text);
            continue;
        }
        for (int i = step.toInt(); i > 0; --i) {
            const qsizetype before = consoleLines().size();
            ModuleMain->TimerRunCmdTimer();
            settleReads();
            ++tick;
            if (consoleLines().size() != before)
                runs << tick;
        }
    }
    QCOMPARE(runs, runsAt);
    QCOMPARE(consoleLines().size(), runsAt.size());
    // Typed texts never become items of the list.
    QCOMPARE(frmMain->ui.cbRepeatTime6->count(), 7);
}

void TestConsole::repeatRunsDueSlotsInOrder()
{
    ProgramFixture program(
        QStringLiteral("[MainForm]\nchSeparateCmd_Checked=0\nedCmd9_Text=-\nedCmd4_Text=!test\n"
                       "edCmd6_Text=GetVersion\n"));
    QVERIFY(program.startOnCommandsPage());
    for (int slot : {9, 6, 4})
        setRepeatText(slot, QStringLiteral("1"), false);
    for (int i = 0; i < 3; ++i) {
        ModuleMain->TimerRunCmdTimer();
        settleReads();
    }
    QCOMPARE(consoleLines(), (QStringList{QStringLiteral("TEST1"), QStringLiteral("TEST2"),
                                          QStringLiteral("TEST3"), kSeparator}));
    QCOMPARE(itemsOf(frmMain->ui.edCmd5),
             (QStringList{QStringLiteral("-"), QStringLiteral("GetVersion"), QStringLiteral("!test")}));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
