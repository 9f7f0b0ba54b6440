// The console's rules without widgets: history, own answers, the repeat rule, what is shown.
#include "platform/core/TextHelpers.h"
#include "platform/core/VirtualKeys.h"
#include "rules/uConsole.h"

#include <QtTest>

// Qt Test runs a slot ending in _data first to fill a table, then calls the slot of the same name
// once per row, which reads its columns with QFETCH. Column names and types must agree between the
// two.
class TestConsoleRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void history_data();
    void history();
    void historyKeepsThirtyNewestFirst();
    void ownAnswers_data();
    void ownAnswers();
    void repeatRule_data();
    void repeatRule();
    void periodOfText_data();
    void periodOfText();
    void slotOfKey_data();
    void slotOfKey();
    void shownAnswer_data();
    void shownAnswer();
};

namespace {

// Lines "L<first>" to "L<last>", each ended by the next of ends in turn.
QString numberedLines(int first, int last, const QStringList& ends)
{
    QString text;
    // The line ends are taken in rotation, so ends must not be empty. With the three mixed ends,
    // L1 gets CR LF, L2 a lone CR, L3 a lone LF and L4 CR LF again.
    for (int i = first; i <= last; ++i)
        text += QStringLiteral("L%1").arg(i) + ends.at((i - first) % ends.size());
    return text;
}

} // namespace

void TestConsoleRules::history_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new on top") << QStringList{"GetTime"} << "GetVersion"
                                << QStringList{"GetVersion", "GetTime"};
    QTest::newRow("re-run moves up, new spelling")
        << QStringList{"GetTime", "getversion", "Help"} << "GETVERSION"
        << QStringList{"GETVERSION", "GetTime", "Help"};
    // These two differ only in the case of a non-ASCII letter, so they count as different commands
    // and both stay.
    QTest::newRow("only ASCII letters fold") << QStringList{"Ä"} << "ä" << QStringList{"ä", "Ä"};
    // Both "a" and "A" match the command, but only the first is taken out before "a" goes on top.
    // Removing every match would leave just "a", "b".
    QTest::newRow("first of duplicates removed")
        << QStringList{"a", "A", "b"} << "a" << QStringList{"a", "A", "b"};
}

void TestConsoleRules::history()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    // pushHistory changes the list it is given, so before holds the result from here on.
    Console::pushHistory(before, command);
    QCOMPARE(before, after);
}

void TestConsoleRules::historyKeepsThirtyNewestFirst()
{
    QStringList h;
    // One push more than the limit: cmd1, the oldest, drops off the end and cmd2 becomes the last.
    for (int i = 1; i <= 31; ++i)
        Console::pushHistory(h, QStringLiteral("cmd%1").arg(i));
    QCOMPARE(h.size(), 30);
    QCOMPARE(h.first(), QStringLiteral("cmd31"));
    QCOMPARE(h.last(), QStringLiteral("cmd2"));
    // This matches cmd2 at the very end. The old entry is removed before the new one is added, so
    // the size stays 30 and cmd3, not cmd2, is now last.
    Console::pushHistory(h, QStringLiteral("CMD2"));
    QCOMPARE(h.size(), 30);
    QCOMPARE(h.first(), QStringLiteral("CMD2"));
    QCOMPARE(h.last(), QStringLiteral("cmd3"));
}

void TestConsoleRules::ownAnswers_data()
{
    const QString sep = QString(48, QLatin1Char('=')) + QStringLiteral("\r\n");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("own");
    QTest::newRow("!time") << "!time"
                           << "================ 07:05:09 ================\r\n"
                           << true;
    QTest::newRow("!test") << "!test"
                           << "TEST1\r\nTEST2\r\nTEST3\r\n"
                           << true;
    QTest::newRow("-") << "-" << sep << true;
    QTest::newRow("=") << "=" << sep << true;
    QTest::newRow("case matters") << "!TIME" << QString() << false;
    QTest::newRow("robot command") << "GetTime" << QString() << false;
}

void TestConsoleRules::ownAnswers()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, own);
    const QString got = Console::ownAnswer(command, QTime(7, 5, 9));
    // A null string means the command is not the console's own. This needs its own check because
    // QString compares null and empty as equal.
    QCOMPARE(!got.isNull(), own);
    QCOMPARE(got, answer);
}

void TestConsoleRules::repeatRule_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("startCounter");
    QTest::addColumn<QString>("runs"); // one letter per tick: x runs, . does not
    // The first run comes after period + 1 idle ticks and later ones are period + 1 ticks apart:
    // ticks 3, 5 and 7 for period 1, ticks 5 and 9 for period 3.
    QTest::newRow("period 1 runs every second tick") << 1 << 0 << "..x.x.x.";
    QTest::newRow("period 3 runs every fourth tick") << 3 << 0 << "....x...x";
    // The counter starts well above the period, so a bare comparison of the two would fire here.
    QTest::newRow("off never runs") << 0 << 5 << "......";
    // A minus typed in the box is no period: the slot must not fire on every tick.
    QTest::newRow("negative never runs") << -1 << 5 << "......";
    QTest::newRow("counter above a new period runs at once") << 1 << 7 << "x.x.";
}

void TestConsoleRules::repeatRule()
{
    QFETCH(int, period);
    QFETCH(int, startCounter);
    QFETCH(QString, runs);
    // repeatTick updates this counter by reference, and it must live across the ticks of a row.
    qint32 counter = startCounter;
    QString got;
    for (int i = 0; i < runs.size(); ++i)
        got += Console::repeatTick(period, counter) ? QLatin1Char('x') : QLatin1Char('.');
    QCOMPARE(got, runs);
    // A slot that is off also leaves its counter where it was.
    if (period <= 0)
        QCOMPARE(counter, startCounter);
}

void TestConsoleRules::periodOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("period");
    QTest::newRow("OFF") << "OFF" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("120") << "120" << 120;
    QTest::newRow("letters") << "5s" << 0;
    QTest::newRow("empty") << "" << 0;
    // The minus survives the conversion; it is repeatTick that treats such a period as off.
    QTest::newRow("negative") << "-3" << -3;
}

void TestConsoleRules::periodOfText()
{
    QFETCH(QString, text);
    QFETCH(int, period);
    QCOMPARE(Console::repeatPeriodOf(text), period);
}

void TestConsoleRules::slotOfKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slot");
    QTest::newRow("F3") << int(VK::F3) << 0;
    QTest::newRow("F4") << int(VK::F4) << 4;
    QTest::newRow("F6") << int(VK::F6) << 6;
    QTest::newRow("F9") << int(VK::F9) << 9;
    QTest::newRow("F10") << int(VK::F10) << 0;
    // The addition binds tighter than <<, so the key column gets Key0 + 4 and the final 0 is the
    // expected slot. The digit 4 must not be taken for slot 4.
    QTest::newRow("digit 4") << int(VK::Key0) + 4 << 0;
    QTest::newRow("Enter") << int(VK::Return) << 0;
}

void TestConsoleRules::slotOfKey()
{
    QFETCH(int, key);
    QFETCH(int, slot);
    QCOMPARE(Console::slotOfKey(key), slot);
}

void TestConsoleRules::shownAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("replaces");

    const int max = Console::kConsoleMaxLines;
    const QStringList crlf{QStringLiteral("\r\n")};
    const QStringList lf{QStringLiteral("\n")};
    const QStringList mixed{QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")};
    const QString line(Text::kShownLineMaxChars, QLatin1Char('x'));

    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("one empty line") << QStringLiteral("\r\n") << QStringLiteral("\n") << false;
    QTest::newRow("CR LF, lone CR and lone LF each end one line")
        << QStringLiteral("A\r\nB\rC\nD\r\n") << QStringLiteral("A\nB\nC\nD\n") << false;
    QTest::newRow("CR CR LF: an empty line between")
        << QStringLiteral("A\r\r\n") << QStringLiteral("A\n\n") << false;
    QTest::newRow("as many lines as the console keeps: appended")
        << numberedLines(1, max, crlf) << numberedLines(1, max, lf) << false;
    // With max + 1 lines L1 is dropped and L2 to the last remain, which fill the console on their
    // own.
    QTest::newRow("one line more: the last ones replace the console")
        << numberedLines(1, max + 1, crlf) << numberedLines(2, max + 1, lf) << true;
    // Text after the last line end counts as a line too, so this is max + 1 lines and L1 goes. No
    // line end is added to the last one.
    QTest::newRow("one line more, the last without its line end")
        << numberedLines(1, max, crlf) + QStringLiteral("last")
        << numberedLines(2, max, lf) + QStringLiteral("last") << true;
    // Of max + 7 lines the first seven go. Counting CR LF as two line ends would drop more and
    // move the start past L8.
    QTest::newRow("mixed line ends, CR LF counted once")
        << numberedLines(1, max + 7, mixed) << numberedLines(8, max + 7, lf) << true;
    QTest::newRow("a hundred thousand lines")
        << numberedLines(1, 100000, crlf) << numberedLines(100001 - max, 100000, lf) << true;
    QTest::newRow("a line as long as shown as it is")
        << line + QStringLiteral("\r\n") << line + QStringLiteral("\n") << false;
    // The cut keeps kShownLineMaxChars characters and puts the ellipsis after them; the next line
    // is not affected.
    QTest::newRow("one character more: cut, with an ellipsis")
        << line + QStringLiteral("yz\r\nB\r\n") << line + QChar(0x2026) + QStringLiteral("\nB\n") << false;
}

void TestConsoleRules::shownAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(bool, replaces);
    // Starting from the opposite value makes the last check fail if shownAnswer does not write the
    // flag.
    bool replacesConsole = !replaces;
    const QString result = Console::shownAnswer(answer, &replacesConsole);
    QCOMPARE(result.size(), shown.size());
    QCOMPARE(result, shown);
    QCOMPARE(replacesConsole, replaces);
}

QTEST_GUILESS_MAIN(TestConsoleRules)
#include "tst_consolerules.moc"
