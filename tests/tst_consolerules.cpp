// The console's rules without widgets: history, own answers, the repeat rule.
#include "VirtualKeys.h"
#include "uConsole.h"

#include <QtTest>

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
};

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
    QTest::newRow("only ASCII letters fold") << QStringList{"Ä"} << "ä" << QStringList{"ä", "Ä"};
    QTest::newRow("first of duplicates removed")
        << QStringList{"a", "A", "b"} << "a" << QStringList{"a", "A", "b"};
}

void TestConsoleRules::history()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    Console::pushHistory(before, command);
    QCOMPARE(before, after);
}

void TestConsoleRules::historyKeepsThirtyNewestFirst()
{
    QStringList h;
    for (int i = 1; i <= 31; ++i)
        Console::pushHistory(h, QStringLiteral("cmd%1").arg(i));
    QCOMPARE(h.size(), 30);
    QCOMPARE(h.first(), QStringLiteral("cmd31"));
    QCOMPARE(h.last(), QStringLiteral("cmd2"));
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
    QCOMPARE(!got.isNull(), own);
    QCOMPARE(got, answer);
}

void TestConsoleRules::repeatRule_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("startCounter");
    QTest::addColumn<QString>("runs"); // one letter per tick: x runs, . does not
    QTest::newRow("period 1 runs every second tick") << 1 << 0 << "..x.x.x.";
    QTest::newRow("period 3 runs every fourth tick") << 3 << 0 << "....x...x";
    QTest::newRow("off never runs") << 0 << 5 << "......";
    QTest::newRow("counter above a new period runs at once") << 1 << 7 << "x.x.";
}

void TestConsoleRules::repeatRule()
{
    QFETCH(int, period);
    QFETCH(int, startCounter);
    QFETCH(QString, runs);
    qint32 counter = startCounter;
    QString got;
    for (int i = 0; i < runs.size(); ++i)
        got += Console::repeatTick(period, counter) ? QLatin1Char('x') : QLatin1Char('.');
    QCOMPARE(got, runs);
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
    QTest::newRow("digit 4") << int(VK::Key0) + 4 << 0;
    QTest::newRow("Enter") << int(VK::Return) << 0;
}

void TestConsoleRules::slotOfKey()
{
    QFETCH(int, key);
    QFETCH(int, slot);
    QCOMPARE(Console::slotOfKey(key), slot);
}

QTEST_GUILESS_MAIN(TestConsoleRules)
#include "tst_consolerules.moc"
