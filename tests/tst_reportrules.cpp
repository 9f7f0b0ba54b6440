// The report's rules without the robot: the clock difference taken the short way across
// midnight, and which replies a section cannot use.
#include "rules/uReport.h"

#include <QtTest>

// Feeds canned robot replies to two Report functions and compares the results with fixed values.
// Each check comes as a pair: the _data method fills a table, and Qt Test runs the method of the
// same name once per row, which fetches the columns by name. No state passes between rows, so a
// new case is one more row.
class TestReportRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clockDifference_data();
    void clockDifference();
    void failureOf_data();
    void failureOf();
};

void TestReportRules::clockDifference_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QTime>("computer");
    QTest::addColumn<int>("difference"); // -1000000: none
    QTest::newRow("robot ahead") << "GetTime\r\nSunday 13:57:09\r\n" << QTime(13, 56, 0) << 69;
    QTest::newRow("robot behind") << "GetTime\r\nSunday 13:57:09\r\n" << QTime(14, 0, 9) << -180;
    // Plain subtraction would give 86390 - 5 = 86385 s; the short way round is 86385 - 86400 =
    // -15.
    QTest::newRow("robot just before midnight") << "GetTime\r\nSunday 23:59:50\r\n" << QTime(0, 0, 5) << -15;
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
    // A day has only 86400 seconds, so -1000000 cannot be mistaken for a real difference.
    QCOMPARE(got.value_or(-1000000), difference);
}

void TestReportRules::failureOf_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("failure");
    QTest::newRow("an answer") << "GetWarranty\r\n000ae7e8\r\n0123\r\n" << QString();
    // Only the echoed command came back, and that still counts as success.
    QTest::newRow("an empty answer is an answer") << "GetErr\r\n" << QString();
    QTest::newRow("older firmware") << "GetWarranty\r\nUnknown Cmd: 'GetWarranty'\r\n"
                                    << "the robot does not know this command";
    QTest::newRow("nothing came") << QString() << "no reply";
}

void TestReportRules::failureOf()
{
    QFETCH(QString, reply);
    QFETCH(QString, failure);
    QCOMPARE(Report::failureOf(reply), failure);
}

QTEST_GUILESS_MAIN(TestReportRules)
#include "tst_reportrules.moc"
