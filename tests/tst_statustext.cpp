// The status bar's texts from what the program knows, without the window: the link (open, lost,
// closed), test mode in its three states, the laser scanner, and the age of the last reply.
#include "rules/uStatusText.h"

#include <QtTest>

// Table-driven checks of the StatusText functions. Qt Test runs each slot once per row of the slot
// with the same name plus _data; the slot fetches the columns by name, makes one StatusText call
// and compares the whole string. No row depends on another, so a new case is just a new row.
class TestStatusText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkText_data();
    void linkText();
    void testModeText_data();
    void testModeText();
    void scannerText_data();
    void scannerText();
    void lastReplyText_data();
    void lastReplyText();
};

void TestStatusText::linkText_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QTime>("lostAt");
    QTest::addColumn<bool>("answered"); // the robot replied on the link at least once
    QTest::addColumn<QString>("text");
    QTest::newRow("open") << true << QTime() << true << "TCP:127.0.0.1:21 connected";
    // The time of an earlier loss may still be set once the link is open: connected has to win
    // over lostAt.
    QTest::newRow("open again after a loss")
        << true << QTime(12, 3, 4) << true << "TCP:127.0.0.1:21 connected";
    // Single digits check the padding: 9, 5, 7 must read 09:05:07.
    QTest::newRow("lost") << false << QTime(9, 5, 7) << true
                          << "link lost at 09:05:07: values shown are from before";
    // Without a reply there are no earlier values to call old, so answered changes the part after
    // the time.
    QTest::newRow("greeting unanswered")
        << false << QTime(9, 5, 7) << false << "link lost at 09:05:07: no answer from the robot";
    // Only the null QTime tells a closed link from a lost one.
    QTest::newRow("closed") << false << QTime() << true << "not connected";
}

void TestStatusText::linkText()
{
    QFETCH(bool, connected);
    QFETCH(QTime, lostAt);
    QFETCH(bool, answered);
    QFETCH(QString, text);
    QCOMPARE(StatusText::linkText(connected, QStringLiteral("TCP:127.0.0.1:21"), lostAt, answered), text);
}

void TestStatusText::testModeText_data()
{
    // The state travels as an int and is cast back in the test, so the enum needs no metatype of
    // its own.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("on") << int(TTestMode::On) << "test mode on";
    QTest::newRow("off") << int(TTestMode::Off) << "test mode off";
    QTest::newRow("not known") << int(TTestMode::NotKnown) << "test mode not known";
}

void TestStatusText::testModeText()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(StatusText::testModeText(TTestMode(TTestMode::State(state))), text);
}

void TestStatusText::scannerText_data()
{
    QTest::addColumn<bool>("rotationOn");
    QTest::addColumn<bool>("polledOutOfTestMode");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("text");
    QTest::newRow("rotating") << true << false << true << "LDS: rotating";
    QTest::newRow("off") << false << false << true << "LDS: off";
    // The warning takes the place of "LDS: rotating", although rotationOn is true here too.
    QTest::newRow("polled out of test mode")
        << true << true << true << "the robot is not in test mode: scans stay empty";
    // known = false outranks both other flags, even the pair that gives the warning above.
    QTest::newRow("not known after a loss, whatever was asked") << true << true << false << "LDS: not known";
    QTest::newRow("not known, off as asked") << false << false << false << "LDS: not known";
}

void TestStatusText::scannerText()
{
    QFETCH(bool, rotationOn);
    QFETCH(bool, polledOutOfTestMode);
    QFETCH(bool, known);
    QFETCH(QString, text);
    QCOMPARE(StatusText::scannerText(rotationOn, polledOutOfTestMode, known), text);
}

void TestStatusText::lastReplyText_data()
{
    // The rows cast to qint64 because Qt Test asserts when a value's type differs from its
    // column's.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // -1 stands for no reply and gives an empty text; 0 is a real age.
    QTest::newRow("no reply yet") << qint64(-1) << QString();
    QTest::newRow("just now") << qint64(0) << "last reply 0.0 s ago";
    QTest::newRow("tenths, rounded down") << qint64(1234) << "last reply 1.2 s ago";
    // 1276 ms is 1.276 s: cutting off the digits would give 1.2, so this row pins the rounding.
    QTest::newRow("tenths, rounded up") << qint64(1276) << "last reply 1.3 s ago";
    QTest::newRow("a minute and more") << qint64(61000) << "last reply 61.0 s ago";
}

void TestStatusText::lastReplyText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(StatusText::lastReplyText(ms), text);
}

QTEST_GUILESS_MAIN(TestStatusText)
#include "tst_statustext.moc"
