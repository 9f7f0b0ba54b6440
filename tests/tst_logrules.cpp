/*
 * Checks how a life statistics reply is split into rows for a list and how the rows are joined
 * again for copying. The data rows feed short literal replies with mixed line breaks to
 * itemsOfReply, and a captured reply from disk then goes through the same function. copyAllText is
 * checked apart, on rows given by hand.
 */
#include "platform/core/TextHelpers.h"
#include "rules/uLifeStatLog.h"

#include <QFile>
#include <QTest>

class TestLogRules : public QObject
{
    Q_OBJECT

private slots:
    void itemsOfReply_data();
    void itemsOfReply();
    void realLogKeepsItsLines();
    void copyAllText();
};

void TestLogRules::itemsOfReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("empty line in the middle")
        << QStringLiteral("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("empty reply") << QString() << QStringList{};
    QTest::newRow("lone CR and lone LF") << QStringLiteral("a\rb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{""};
    // The LF ends "a", the CR after it ends an empty line, and the closing CR LF counts once:
    // three rows.
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb\r\n") << QStringList{"a", "", "b"};
    // A line of megabytes would freeze the list: it is cut where a window cuts a line.
    const QString longest(Text::kShownLineMaxChars, QLatin1Char('x'));
    QTest::newRow("a line as long as shown")
        << longest + QStringLiteral("\r\nb\r\n") << QStringList{longest, "b"};
    QTest::newRow("one character longer: cut, with an ellipsis")
        << QStringLiteral("a\r\n") + longest + QStringLiteral("y\r\n")
        << QStringList{"a", longest + QChar(0x2026)};
}

void TestLogRules::itemsOfReply()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, items);
    QCOMPARE(LifeStatLog::itemsOfReply(reply), items);
}

void TestLogRules::realLogKeepsItsLines()
{
    QFile f(QStringLiteral(QUORVEL_FIXTURES
                           "/robot-replies/GetLifeStatLog-excerpt.xv28-brannonvann-docstring.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    // The capture's first line is replaced by the bare command; + 2 steps over the CR LF that
    // indexOf found.
    text = QStringLiteral("GetLifeStatLog\r\n") + text.mid(text.indexOf(QStringLiteral("\r\n")) + 2);
    const QStringList items = LifeStatLog::itemsOfReply(text);
    QCOMPARE(items.size(), 1 + 7);
    QCOMPARE(items.at(0), QStringLiteral("GetLifeStatLog"));
    QCOMPARE(items.at(1), QStringLiteral("runID,statID,count,Min,Max,Sum,SumV*2"));
    QCOMPARE(items.at(7), QStringLiteral("819,LS_A2D5,18,-1,759,0x00000000000017af,0x0000000000462325"));
}

void TestLogRules::copyAllText()
{
    // Each row gets its own LF, the last one too, so three rows give three breaks.
    QCOMPARE(LifeStatLog::copyAllText({"a", "", "b"}), QStringLiteral("a\n\nb\n"));
    QCOMPARE(LifeStatLog::copyAllText({}), QString());
}

QTEST_GUILESS_MAIN(TestLogRules)
#include "tst_logrules.moc"
