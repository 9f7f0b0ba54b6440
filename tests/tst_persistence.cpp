// Settings kept between runs, through the whole program and a real ./Quorvel.ini: start, change
// the controls as a user would, close, start again.
#include "ProgramFixture.h"
#include "SpecialFiles.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "platform/widgets/Dialogs.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Counts newline characters in the console text, so a last line without its newline is not
// counted. Callers should only compare two results: a change between them means that something was
// printed.
int consoleLineCount()
{
    const QString text = frmMain->ui.memoConsole->toPlainText();
    return int(text.count(QLatin1Char('\n')));
}

// The keys this program writes, as the lines of a file show them: key, blanks, "=".
const QRegularExpression
    kOurLine(QStringLiteral("^[ \\t]*(cbRepeatTime[4-9]_Text|chAutoConnect_Checked|chAutoDetectPort_Checked|"
                            "chSaveLogToFile_Checked|chSeparateCmd_Checked|edCmd[4-9]_Text|textComPortN_Text|"
                            "frmMain_Width|frmMain_Height|Count|Item\\d+)[ \\t]*=[^\\n]*\\n"),
             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);

// The message of a save that failed for reason.
QString notSaved(const ProgramFixture& program, const QString& reason)
{
    return QStringLiteral("The settings could not be saved to \"%1\": %2").arg(program.iniPath(), reason);
}

} // namespace

class TestPersistence : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void firstStartKeepsDesignValues();
    void roundTrip_data();
    void roundTrip();
    void windowSize_data();
    void windowSize();
    void sizeTheScreenCannotShow_data();
    void sizeTheScreenCannotShow();
    void historySharedAfterRestart();
    void restoredRepeatPeriodInForce_data();
    void restoredRepeatPeriodInForce();
    void handWrittenFileSurvives();
    void settingsFileIsAFolder();
    void settingsFileNotUsable_data();
    void settingsFileNotUsable();
    void saveFailsOnFullDisk_data();
    void saveFailsOnFullDisk();
};

void TestPersistence::firstStartKeepsDesignValues()
{
    ProgramFixture program;
    QVERIFY(!QFile::exists(program.iniPath()));
    // Run 1 has no file and run 2 has the one run 1 wrote, so the same checks cover both the
    // built-in values and their way through the file.
    for (int run = 1; run <= 2; ++run) {
        // The second start reads what the first one wrote: the same design values.
        program.start();
        auto& ui = frmMain->ui;
        QVERIFY(ui.chAutoDetectPort->isChecked());
        QVERIFY(!ui.chAutoConnect->isChecked());
        QVERIFY(ui.chSeparateCmd->isChecked());
        QVERIFY(!ui.chSaveLogToFile->isChecked());
        QVERIFY(!ui.edLogFileName->isEnabled());
        QCOMPARE(ui.textComPortN->currentText(), QStringLiteral("COM1"));
        // The arrays are indexed by the slot number itself, 4 to 9, not from zero.
        for (int slot = 4; slot <= 9; ++slot) {
            QCOMPARE(frmMain->CmdBoxes[slot]->currentText(), QString());
            // An empty edit text alone would not prove an empty history, so the number of list
            // entries is checked as well.
            QCOMPARE(frmMain->CmdBoxes[slot]->count(), 0);
            QCOMPARE(frmMain->RepeatBoxes[slot]->currentText(), QStringLiteral("OFF"));
            QCOMPARE(frmMain->RepeatPeriods[slot], 0);
        }
        QCOMPARE(frmMain->size(), QSize(604, 580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight));
        program.stop();
        const QString ini = program.readIni();
        // Fixes the very start of the file: the section header comes first, with nothing before
        // it, and the repeat period of slot 4 is its first key.
        QVERIFY2(ini.startsWith(QLatin1String("[MainForm]\ncbRepeatTime4_Text=OFF\n")), qPrintable(ini));
        // The leading and trailing newlines make this match a whole line, so neither a longer key
        // with the same ending nor a value such as 10 can pass.
        QVERIFY(ini.contains(QLatin1String("\nchAutoDetectPort_Checked=1\n")));
        QVERIFY(ini.contains(QStringLiteral("\nfrmMain_Width=604\nfrmMain_Height=%1\n")
                                 .arg(580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight)));
        // Neither the log file name nor the console are kept.
        QVERIFY(!ini.contains(QLatin1String("edLogFileName"), Qt::CaseInsensitive));
        QVERIFY(!ini.contains(QLatin1String("memoConsole"), Qt::CaseInsensitive));
        QCOMPARE(program.errors, QStringList());
    }
}

void TestPersistence::roundTrip_data()
{
    // The two rows cover the two moments at which settings are saved: on the close event, and on
    // destruction when no close event came.
    QTest::addColumn<bool>("closed");
    QTest::newRow("window closed") << true;
    QTest::newRow("destroyed without a close") << false;
}

// What the user changed comes back at the next start, texts without their outer blanks.
void TestPersistence::roundTrip()
{
    QFETCH(bool, closed);
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    auto* ui = &frmMain->ui;
    // Blanks inside the box are left alone here; only the saved text loses them, which the check
    // of the file below shows before the restart can hide it.
    ui->edCmd6->setEditText(QStringLiteral("   GetCharger  "));
    ui->edCmd9->setEditText(QStringLiteral("\t!test"));
    ui->cbRepeatTime7->setFocus();
    // With everything selected, the typed 5 replaces the old text. Without this it would be added
    // to "OFF".
    ui->cbRepeatTime7->lineEdit()->selectAll();
    QTest::keyClicks(ui->cbRepeatTime7, QStringLiteral("5"));
    ui->cbRepeatTime8->setCurrentIndex(ui->cbRepeatTime8->findText(QStringLiteral("120")));
    // Both boxes are clicked away from their design state, the first from checked to clear and the
    // second from clear to checked. A restart that ignored the file would therefore fail the
    // checks below.
    QTest::mouseClick(ui->chSeparateCmd, Qt::LeftButton);
    QTest::mouseClick(ui->chSaveLogToFile, Qt::LeftButton);
    ui->PageControl1->setCurrentIndex(0);
    ui->textComPortN->setEditText(QStringLiteral(" TCP:127.0.0.1:2167 "));
    frmMain->resize(700, 450);
    if (!closed)
        frmMain->hide(); // no close event: the settings are written when the window is destroyed
    program.stop();

    const QString ini = program.readIni();
    QVERIFY2(ini.contains(QLatin1String("\nedCmd6_Text=GetCharger\n")), qPrintable(ini));
    program.start();
    // The pointer still refers to the window of the first run, so it has to be taken again from
    // the new frmMain before any use.
    ui = &frmMain->ui;
    QCOMPARE(ui->edCmd6->currentText(), QStringLiteral("GetCharger"));
    QCOMPARE(ui->edCmd9->currentText(), QStringLiteral("!test"));
    QCOMPARE(ui->cbRepeatTime7->currentText(), QStringLiteral("5"));
    QCOMPARE(ui->cbRepeatTime8->currentText(), QStringLiteral("120"));
    // The box text and the period in force are separate values. Restoring only the text would
    // leave the period at its start value of 0.
    QCOMPARE(frmMain->RepeatPeriods[7], 5);
    QCOMPARE(frmMain->RepeatPeriods[8], 120);
    QVERIFY(!ui->chSeparateCmd->isChecked());
    QVERIFY(ui->chSaveLogToFile->isChecked());
    // Only the check box is in the file; the enabled state of the name field and its button has to
    // follow from it during the restore.
    QVERIFY(ui->edLogFileName->isEnabled());
    QVERIFY(ui->btnSelectLogFileName->isEnabled());
    QCOMPARE(ui->edLogFileName->currentText(), QStringLiteral("log.txt"));
    QCOMPARE(ui->textComPortN->currentText(), QStringLiteral("TCP:127.0.0.1:2167"));
    QCOMPARE(frmMain->size(), QSize(700, 450));
    QCOMPARE(program.errors, QStringList());
}

void TestPersistence::windowSize_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QSize>("resizeTo"); // invalid: left as started
    QTest::addColumn<QSize>("saved");
    QTest::addColumn<QSize>("restarted");
    // Saved as 500 x 250, but the next start raises both sides, to 600 x 400.
    QTest::newRow("made 500 x 250") << QString() << QSize(500, 250) << QSize(500, 250) << QSize(600, 400);
    // A height of 300 comes back unchanged although 250 in the row above comes back as 400, so the
    // start does not simply raise every height below 400.
    QTest::newRow("made 650 x 300") << QString() << QSize(650, 300) << QSize(650, 300) << QSize(650, 300);
    // A width that is no number becomes 600, not the design width of 604, and the readable height
    // of 450 is still used.
    QTest::newRow("abc as width") << "[MainForm]\nfrmMain_Width=abc\nfrmMain_Height=450\n"
                                  << QSize() << QSize(600, 450) << QSize(600, 450);
}

// The minimum size holds at start only: a window made smaller is saved as it was.
void TestPersistence::windowSize()
{
    QFETCH(QString, ini);
    QFETCH(QSize, resizeTo);
    QFETCH(QSize, saved);
    QFETCH(QSize, restarted);
    ProgramFixture program(ini);
    program.start();
    // A default QSize() is -1 x -1 and so invalid, which leaves the window at the size it started
    // with.
    if (resizeTo.isValid())
        frmMain->resize(resizeTo);
    program.stop();
    const QString written = program.readIni();
    QVERIFY2(
        written.contains(
            QStringLiteral("\nfrmMain_Width=%1\nfrmMain_Height=%2\n").arg(saved.width()).arg(saved.height())),
        qPrintable(written));
    // The unreadable value must be replaced, not left behind beside a new line.
    QVERIFY(!written.contains(QLatin1String("abc")));
    program.start();
    QCOMPARE(frmMain->size(), restarted);
}

void TestPersistence::sizeTheScreenCannotShow_data()
{
    // Measured when the rows are built, so the limits fit whatever screen the tests run on.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize design(604, 580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight);
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred");
    // The largest 32-bit int: adding anything to it while checking the size would overflow.
    QTest::newRow("2147483647 x 2147483647") << "2147483647"
                                             << "2147483647" << design << true;
    // One side that does not fit discards the whole saved size: the result is the design size, not
    // 604 x 450.
    QTest::newRow("width only too large") << "2147483647"
                                          << "450" << design << true;
    QTest::newRow("height only too large") << "700"
                                           << "99999" << design << true;
    QTest::newRow("one pixel wider than the screen")
        << QString::number(area.width() + 1) << "450" << design << true;
    // The limit itself still fits: exactly the available area is kept, while one pixel more in the
    // row above is not.
    QTest::newRow("as large as the screen")
        << QString::number(area.width()) << QString::number(area.height()) << area.size() << false;
    QTest::newRow("negative") << "-2147483648"
                              << "-5" << QSize(600, 400) << false;
    // This does not parse as an int, so it is treated like text and not like a huge width: the
    // width becomes 600 and the height of 450 stays, without centring.
    QTest::newRow("number too large for an int") << "99999999999"
                                                 << "450" << QSize(600, 450) << false;
}

// Whatever the file says, the program starts with a window the screen can show; one that would
// not fit gets the design size, centred, and that is what the next start finds.
void TestPersistence::sizeTheScreenCannotShow()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, size);
    QFETCH(bool, centred);
    // The command text after the two sizes shows that a bad size does not cost the rest of the
    // file.
    ProgramFixture program(
        QStringLiteral("[MainForm]\nfrmMain_Width=%1\nfrmMain_Height=%2\nedCmd4_Text=kept\n")
            .arg(width, height));
    program.start();
    const QRect area = frmMain->screen()->availableGeometry();
    QVERIFY(frmMain->isVisible());
    QCOMPARE(frmMain->size(), size);
    if (centred) { // otherwise the window system places it
        QVERIFY(area.contains(frmMain->geometry()));
        // QRect::center() rounds to whole pixels, so a window of odd size on an area of even size
        // may be one pixel off.
        QVERIFY((frmMain->geometry().center() - area.center()).manhattanLength() <= 1);
    }
    QCOMPARE(frmMain->ui.edCmd4->currentText(), QStringLiteral("kept"));
    program.stop();
    QVERIFY(program.readIni().contains(
        QStringLiteral("\nfrmMain_Width=%1\nfrmMain_Height=%2\n").arg(size.width()).arg(size.height())));
    program.start();
    QCOMPARE(frmMain->size(), size);
}

void TestPersistence::historySharedAfterRestart()
{
    ProgramFixture program;
    QVERIFY(program.startOnCommandsPage());
    QVERIFY(enterCommand(4, QStringLiteral("GetVersion")));
    QVERIFY(enterCommand(7, QStringLiteral("GetCharger")));
    QVERIFY(enterCommand(9, QStringLiteral("!test")));
    // Differs from the first command only in case. It replaces that entry and moves to the front,
    // so four commands leave three entries: getversion, !test, GetCharger.
    QVERIFY(enterCommand(5, QStringLiteral("getversion")));
    // Set without being entered, so it must come back as the text of slot 8 but never appear in
    // the history.
    frmMain->ui.edCmd8->setEditText(QStringLiteral("typed, never run"));
    program.stop();

    const QStringList history = {QStringLiteral("getversion"), QStringLiteral("!test"),
                                 QStringLiteral("GetCharger")};
    // The shared history is stored once, newest first, under the name of slot 4, and is the last
    // section of the file.
    QVERIFY(program.readIni().endsWith(QLatin1String(
        "[MainForm.edCmd4_Items]\nCount=3\nItem0=getversion\nItem1=!test\nItem2=GetCharger\n")));
    program.start();
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), history);
    // Texts for slots 4 to 9 in order, hence the index slot - 4. Slot 4 keeps its own "GetVersion"
    // although the history now holds the lower-case form, and slot 6 was never touched.
    const QStringList texts = {
        QStringLiteral("GetVersion"), QStringLiteral("getversion"),       QString(),
        QStringLiteral("GetCharger"), QStringLiteral("typed, never run"), QStringLiteral("!test")};
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(frmMain->CmdBoxes[slot]->currentText(), texts.at(slot - 4));
    // Restoring texts and history must not run any command, which would show in the console.
    QVERIFY(frmMain->ui.memoConsole->toPlainText().isEmpty());
}

void TestPersistence::restoredRepeatPeriodInForce_data()
{
    QTest::addColumn<QString>("period"); // as written in the file
    QTest::addColumn<QList<int>>("runsAt");
    // The first run comes two ticks after the period has passed: tick 3 for period 1, tick 4 for
    // period 2. Period 1 then runs again at tick 5, while period 2 has no second run within the
    // five ticks.
    QTest::newRow("1") << "1" << QList<int>{3, 5};
    QTest::newRow("2 with blanks") << "  2 " << QList<int>{4};
    QTest::newRow("OFF") << "OFF" << QList<int>{};
    // Text that is no number stays visible in the box but starts nothing, just as OFF does.
    QTest::newRow("letters") << "often" << QList<int>{};
}

// The period shown in the restored box is the one kept; it waits for the user to start it in
// this run (here by setting the box again), and is in force from the first tick after that.
void TestPersistence::restoredRepeatPeriodInForce()
{
    QFETCH(QString, period);
    QFETCH(QList<int>, runsAt);
    ProgramFixture program(
        QStringLiteral("[MainForm]\ncbRepeatTime5_Text=%1\nedCmd5_Text=-\nchSeparateCmd_Checked=0\n")
            .arg(period));
    QVERIFY(program.startOnCommandsPage());
    QCOMPARE(frmMain->ui.cbRepeatTime5->currentText(), period.trimmed());
    const int before = consoleLineCount();
    for (int tick = 1; tick <= 5; ++tick)
        ModuleMain->TimerRunCmdTimer();
    QCOMPARE(consoleLineCount(), before);
    frmMain->ui.cbRepeatTime5->setEditText(QString());
    frmMain->ui.cbRepeatTime5->setEditText(period.trimmed());
    QList<int> runs;
    for (int tick = 1; tick <= 5; ++tick) {
        const int before = consoleLineCount();
        ModuleMain->TimerRunCmdTimer();
        settleReads();
        if (consoleLineCount() != before)
            runs << tick;
    }
    QCOMPARE(runs, runsAt);
}

// A file the user wrote keeps every line that is not ours, byte for byte; ours get the new values.
void TestPersistence::handWrittenFileSurvives()
{
    QFile fixture(QStringLiteral(QUORVEL_FIXTURES "/settings/handwritten.ini"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray before = fixture.readAll();
    ProgramFixture program(QString::fromUtf8(before));
    QVERIFY(program.startOnCommandsPage());
    QCOMPARE(frmMain->ui.textComPortN->currentText(), QStringLiteral("/dev/ttyACM0"));
    // A comma and a backslash in an entry are plain characters: the text is neither split into a
    // list nor unescaped.
    const QStringList restored = {QStringLiteral("GetVersion"), QStringLiteral("old,two"),
                                  QStringLiteral("old\\three")};
    for (int slot = 4; slot <= 9; ++slot)
        QCOMPARE(itemsOf(frmMain->CmdBoxes[slot]), restored);
    QVERIFY(enterCommand(6, QStringLiteral("GetCharger")));
    frmMain->resize(640, 480);
    program.stop();

    QFile written(program.iniPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray after = written.readAll();
    // Lines with the program's keys are cut from both texts, so changed values and added entries
    // such as Item3 do not count. Everything else, comments and order included, must be equal.
    QCOMPARE(QString::fromUtf8(after).remove(kOurLine), QString::fromUtf8(before).remove(kOurLine));
    // Existing lines are updated in their own style: blanks around "=" and upper-case keys stay,
    // so keys have to be found without regard to case. The new command goes in front of the three
    // old entries, giving Count=4.
    for (const char* line :
         {"\ntextComPortN_Text = /dev/ttyACM0\n", "\nCBREPEATTIME4_TEXT=OFF\n", "\nedCmd6_Text=GetCharger\n",
          "\nCount=4\nItem0=GetCharger\nItem1=GetVersion\n"
          "Item2=old,two\nItem3=old\\three\n"})
        QVERIFY2(after.contains(line), line);
    QVERIFY(after.contains("\nfrmMain_Width=640"));
    // Old numbers must be gone from the whole file, not merely overruled by a second line with the
    // same key.
    QVERIFY(!after.contains("=700"));
    QVERIFY(!after.contains("=300") && !after.contains("= 310"));
}

// Quorvel.ini is a folder: the program starts with its design values, runs, says on closing that
// the settings could not be saved and why, and the folder with what is in it stays as it was.
void TestPersistence::settingsFileIsAFolder()
{
    ProgramFixture program;
    QVERIFY(QDir().mkpath(program.iniPath()));
    QFile inside(program.iniPath() + QStringLiteral("/keep.txt"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("mine\n");
    inside.close();

    QVERIFY(program.startOnCommandsPage());
    QVERIFY(enterCommand(6, QStringLiteral("GetCharger")));
    QCOMPARE(itemsOf(frmMain->CmdBoxes[4]), QStringList{QStringLiteral("GetCharger")});
    program.stop();

    QCOMPARE(program.messages, QStringList{notSaved(program, "it is a folder, not a file")});
    QVERIFY(program.errors.isEmpty());
    QVERIFY(QFileInfo(program.iniPath()).isDir());
    QCOMPARE(QDir(program.iniPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("keep.txt")});
    QVERIFY(inside.open(QIODevice::ReadOnly));
    QCOMPARE(inside.readAll(), QByteArray("mine\n"));
}

void TestPersistence::settingsFileNotUsable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO"
                          << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "it is a device, not a regular file";
    QTest::newRow("above the size bound") << "above the size bound"
                                          << "it could not be read, so it is left as it was";
}

// A FIFO in the settings file's place held start-up with no window; a link to /dev/zero filled
// the memory; a huge file froze it. Each counts as no usable file: the window starts with its
// design values, says on closing why the settings were not saved, and what stands there is left
// as it was.
void TestPersistence::settingsFileNotUsable()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ProgramFixture program;
    const QString path = program.iniPath();
    QByteArray big;
    if (kind == QLatin1String("FIFO")) {
        QVERIFY(makeFifo(path));
    } else if (kind == QLatin1String("link to /dev/zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        big = "[MainForm]\nedCmd4_Text=from the big file\n";
        big += QByteArray(16 * 1024 * 1024, ';') + "\n";
        writeFile(path, big);
    }
    {
        FifoRescue rescue(path);
        program.start();
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->size(), QSize(604, 580 + TfrmMain::kStatusBarHeight + TfrmMain::kScanInfoHeight));
        QCOMPARE(frmMain->ui.edCmd4->currentText(), QString());
        frmMain->ui.edCmd4->setEditText(QStringLiteral("typed"));
        program.stop();
        QVERIFY2(!rescue.fired(), "blocked on the FIFO");
    }
    QVERIFY(program.errors.isEmpty());
    QCOMPARE(program.messages, QStringList{notSaved(program, reason)});
    if (kind == QLatin1String("FIFO"))
        QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    else if (kind == QLatin1String("link to /dev/zero"))
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/zero"));
    else
        QVERIFY(readFile(path) == big);
}

void TestPersistence::saveFailsOnFullDisk_data()
{
    QTest::addColumn<int>("signalNumber"); // 0: the user closes the window
    QTest::newRow("window closed") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (the session ends)") << int(SIGHUP);
}

// No room for the settings (a file size limit below what they take, for this process while it
// closes): a user who closes the window is told, and why, while the window is still there; a
// signal writes the same to standard error and shows nothing. The older file stays whole.
void TestPersistence::saveFailsOnFullDisk()
{
    QFETCH(int, signalNumber);
    const QByteArray older = "[MainForm]\nedCmd6_Text=older\n";
    ProgramFixture program(QString::fromLatin1(older));
    program.start();
    frmMain->ui.edCmd6->setEditText(QStringLiteral("typed, not saved"));
    QStringList boxes;
    Dialogs::setResponder([&boxes](const Dialogs::Request& r) {
        boxes << (frmMain->isVisible() ? QStringLiteral("shown: ") : QStringLiteral("gone: ")) + r.text;
        return Dialogs::Reply{};
    });

    // What goes to standard error meanwhile, through a pipe (no file, so not under the limit).
    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto oldXfsz = ::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldXfsz);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        ::close(pipeFds[1]);
    });
    const rlimit limit{rlim_t(older.size() + 16), before.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    if (signalNumber) {
        QCOMPARE(::kill(::getpid(), signalNumber), 0);
        QTRY_VERIFY(!frmMain->isVisible());
    } else {
        frmMain->close();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::dup2(savedStderr, STDERR_FILENO);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipeFds[0]);

    const QString message = notSaved(program, QStringLiteral("File too large"));
    if (signalNumber) {
        QCOMPARE(boxes, QStringList());
        QVERIFY2(said.contains(message.toLocal8Bit()), said.constData());
    } else {
        QCOMPARE(boxes, QStringList{QStringLiteral("shown: ") + message});
        QVERIFY2(!said.contains("settings"), said.constData());
    }
    QCOMPARE(readFile(program.iniPath()), older);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvel.ini"});
}

// Supplies main() with the application object the widgets need. The moc file has to be included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPersistence)
#include "tst_persistence.moc"
