// Port box texts, the open-failure message, the clock's text and the set-time command.
#include "platform/core/Errors.h"
#include "platform/core/TextHelpers.h"
#include "robot/uNeatoRobot.h"
#include "rules/uConnectText.h"
#include "rules/ustrres.h"

#include <QtTest>

#include <limits>

// Table-driven checks of texts built from plain values, with no port opened and no window shown. A
// function ending in _data fills a table, and the test of the same name then runs once per row,
// fetching the columns by name. Address, message and version rows go straight to ConnectText,
// while clock rows first pass a robot reply through TRobotNeato's parser. The one state shared
// between rows is the ustrres text table, which the open-failure test changes and resets.
// OpenAdvice is declared as a metatype so that it can be the type of a table column.
Q_DECLARE_METATYPE(ConnectText::OpenAdvice)

class TestConnectText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name: X_data runs before X and is not a test itself. A slot
    // without such a partner, like clockTextOfAnyFraction, runs once. Renaming one of a pair
    // breaks the link.
    void tcpAddress_data();
    void tcpAddress();
    void webSocketAddress_data();
    void webSocketAddress();
    void openFailureMessage_data();
    void openFailureMessage();
    void clockText_data();
    void clockText();
    void clockTextOfAnyFraction();
    void setTimeCommand_data();
    void setTimeCommand();
    void versionText_data();
    void versionText();
};

void TestConnectText::tcpAddress_data()
{
    // Column names and types must match the QFETCH lines of the test, which are checked only at
    // run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTcp");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("full") << "TCP:192.168.1.21:2167" << true << "192.168.1.21" << 2167;
    QTest::newRow("lower-case prefix") << "tcp:127.0.0.1:21" << true << "127.0.0.1" << 21;
    QTest::newRow("no second colon") << "TCP:robot.local" << true << "robot.local" << 21;
    // Port 21 stands in whenever the part after the host is missing, empty or not a number.
    QTest::newRow("nothing after colon") << "TCP:10.0.0.2:" << true << "10.0.0.2" << 21;
    QTest::newRow("letters as port") << "TCP:10.0.0.2:abc" << true << "10.0.0.2" << 21;
    // A number that fits 32 bits is cut to its low 16 bits: 70000 - 65536 = 4464. In the same way
    // -1 becomes 65535.
    QTest::newRow("low 16 bits") << "TCP:10.0.0.2:70000" << true << "10.0.0.2" << (70000 & 0xFFFF);
    QTest::newRow("negative wraps") << "TCP:h:-1" << true << "h" << 65535;
    // 99999999999 is above 2147483647, so it does not wrap but counts as unreadable and gives the
    // default port.
    QTest::newRow("too big for 32 bits") << "TCP:h:99999999999" << true << "h" << 21;
    // The prefix must be the very first characters. Host and port of the rows marked false are
    // fillers the test never compares.
    QTest::newRow("blanks before prefix") << " TCP:h:5" << false << QString() << 0;
    QTest::newRow("device path") << "/dev/ttyACM0" << false << QString() << 0;
}

void TestConnectText::tcpAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, isTcp);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(ConnectText::isTcpAddress(text), isTcp);
    // Splitting is tried only on texts that isTcpAddress accepts.
    if (!isTcp)
        return;
    QString gotHost;
    quint16 gotPort = 0;
    ConnectText::splitTcpAddress(text, gotHost, gotPort);
    QCOMPARE(gotHost, host);
    // Widened to int because QCOMPARE wants the same type on both sides.
    QCOMPARE(int(gotPort), port);
}

void TestConnectText::webSocketAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isWs");
    QTest::addColumn<QString>("url");
    // Port 81 goes in only when none is typed, between host and path, and a lone slash is kept as
    // the path.
    QTest::newRow("host only: port 81") << "ws://botvac.local" << true << "ws://botvac.local:81";
    QTest::newRow("host and slash: port 81") << "ws://192.168.4.1/" << true << "ws://192.168.4.1:81/";
    QTest::newRow("port given") << "ws://10.0.0.7:8081" << true << "ws://10.0.0.7:8081";
    QTest::newRow("port and path") << "ws://10.0.0.7:82/serial" << true << "ws://10.0.0.7:82/serial";
    QTest::newRow("path, no port") << "ws://robot/serial" << true << "ws://robot:81/serial";
    // The scheme is matched in any case, and scheme and host come out in lower case.
    QTest::newRow("upper-case scheme") << "WS://Robot" << true << "ws://robot:81";
    QTest::newRow("blanks before") << " ws://robot" << false << QString();
    QTest::newRow("TCP form") << "TCP:robot:81" << false << QString();
    QTest::newRow("no slashes") << "ws:robot" << false << QString();
}

void TestConnectText::webSocketAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, isWs);
    QFETCH(QString, url);
    QCOMPARE(ConnectText::isWebSocketAddress(text), isWs);
    if (isWs)
        QCOMPARE(ConnectText::webSocketUrl(text), url);
}

void TestConnectText::openFailureMessage_data()
{
    // The address, error text and code 1 in the expected messages are the fixed values
    // openFailureMessage() passes in; change both together.
    QTest::addColumn<ConnectText::OpenAdvice>("advice");
    QTest::addColumn<QString>("message");

    // The plain sentence first, on lines of their own (a box breaks at LF, not at a bare CR), and
    // the transport's words after an empty line.
    QTest::newRow("no advice") << ConnectText::OpenAdvice::None
                               << QStringLiteral("Can't open port: TCP:127.0.0.1:21\n\n"
                                                 "Error: No such file or directory\nError Code: 1");
    QTest::newRow("no such device")
        << ConnectText::OpenAdvice::NoSuchDevice
        << QStringLiteral("Can't open port: TCP:127.0.0.1:21\nThere is no device of this name: is the robot "
                          "plugged in? A bridge is typed as TCP:host:port or ws://host:port.\n\n"
                          "Error: No such file or directory\nError Code: 1");
    QTest::newRow("access denied")
        << ConnectText::OpenAdvice::AccessDenied
        << QStringLiteral("Can't open port: TCP:127.0.0.1:21\nAccess denied: join the dialout group (sudo "
                          "usermod -aG dialout $USER) and log in again.\n\n"
                          "Error: No such file or directory\nError Code: 1");
}

void TestConnectText::openFailureMessage()
{
    QFETCH(ConnectText::OpenAdvice, advice);
    QFETCH(QString, message);
    const ETransportError e(1, QStringLiteral("No such file or directory"));
    QCOMPARE(ConnectText::openFailureMessage(QStringLiteral("TCP:127.0.0.1:21"), e, advice), message);
    // QCOMPARE leaves the function on a mismatch, so here the expected text equals the built one
    // and this check covers both.
    QVERIFY(!message.contains(QLatin1Char('\r')));

    // In the language in force.
    ustrres::setText(QStringLiteral("errorcantopenportcom"), QStringLiteral("Port nicht offen: "));
    // Only the start is compared, since the rest differs with the advice.
    QVERIFY(ConnectText::openFailureMessage(QStringLiteral("COM1"), e, advice)
                .startsWith(QStringLiteral("Port nicht offen: COM1")));
    // The replaced text would otherwise stay for the next row, which expects the English sentence
    // again.
    ustrres::resetToEnglish();
}

void TestConnectText::clockText_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    // 11 s and 22 s are seconds whose fraction of a day reads back a hair under the whole
    // second (10.999... s): without rounding the clock would show one second early.
    QTest::newRow("11 s after midnight") << "Sunday 00:00:11\r\n"
                                         << "00:00:11";
    QTest::newRow("22 s after midnight") << "Sunday 0:00:22\r\n"
                                         << "00:00:22";
    QTest::newRow("real reply, hour not padded") << "Sunday 6:28:22\r\n"
                                                 << "06:28:22";
    // Rounding must not carry the last second over into 00:00:00.
    QTest::newRow("last second of the day") << "Saturday 23:59:59\r\n"
                                            << "23:59:59";
    QTest::newRow("midnight") << "Monday 00:00:00\r\n"
                              << "00:00:00";
    QTest::newRow("noon") << "Monday 12:00:00\r\n"
                          << "12:00:00";
    QTest::newRow("unreadable: no text") << "garbage\r\n"
                                         << "";
    // Hour 24 is refused, not shown as midnight.
    QTest::newRow("unreadable: hour 24") << "Sunday 24:00:00\r\n"
                                         << "";
}

// The robot's reply through the query's parser to the text the clock label shows.
void TestConnectText::clockText()
{
    QFETCH(QString, reply);
    QFETCH(QString, text);
    // The weekday of the reply plays no part in the text.
    QCOMPARE(ConnectText::clockText(TRobotNeato::timeOfReply(reply)), text);
}

// No fraction the clock is handed takes the conversion out of range.
void TestConnectText::clockTextOfAnyFraction()
{
    QCOMPARE(ConnectText::clockText(std::numeric_limits<double>::quiet_NaN()), QString());
    QCOMPARE(ConnectText::clockText(std::numeric_limits<double>::infinity()), QString());
    QCOMPARE(ConnectText::clockText(-std::numeric_limits<double>::infinity()), QString());
    // A double this large has no fractional part, so it reads as midnight.
    QCOMPARE(ConnectText::clockText(3e236), QStringLiteral("00:00:00"));
    // Whole days are dropped: 2.5 leaves 0.5, and half of 24 hours is 12:00:00.
    QCOMPARE(ConnectText::clockText(2.5), QStringLiteral("12:00:00"));
}

void TestConnectText::setTimeCommand_data()
{
    QTest::addColumn<QDateTime>("now");
    // Days count from Sunday = 0 to Saturday = 6, whereas QDate::dayOfWeek() gives 7 for Sunday.
    // The numbers are not padded.
    QTest::addColumn<QString>("command");
    // 2026-12-20 is a Sunday.
    QTest::newRow("Sunday") << QDateTime(QDate(2026, 12, 20), QTime(7, 5, 9))
                            << "SetTime Day 0 Hour 7 Min 5 Sec 9";
    QTest::newRow("Monday") << QDateTime(QDate(2026, 12, 21), QTime(23, 59, 59))
                            << "SetTime Day 1 Hour 23 Min 59 Sec 59";
    QTest::newRow("Saturday midnight")
        << QDateTime(QDate(2026, 12, 26), QTime(0, 0, 0)) << "SetTime Day 6 Hour 0 Min 0 Sec 0";
}

void TestConnectText::setTimeCommand()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, command);
    QCOMPARE(TRobotNeato::setTimeCommand(now), command);
    // What the robot is told reads back as the same time of day.
    const QString reply = QStringLiteral("Sunday %1\r\n").arg(now.time().toString(QStringLiteral("H:mm:ss")));
    // The reply is built from the row's time with an unpadded hour: 7:05:09 goes in and 07:05:09
    // must come out. The fixed "Sunday" does no harm on other days.
    QCOMPARE(ConnectText::clockText(TRobotNeato::timeOfReply(reply)),
             now.time().toString(QStringLiteral("HH:mm:ss")));
}

void TestConnectText::versionText_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    const QString longest(Text::kShownLineMaxChars, QLatin1Char('x'));
    QTest::newRow("empty") << QString() << QString();
    // CR LF, a lone CR and a lone LF each count as one line end. Only the final one goes, so the
    // empty line before it leaves the closing LF.
    QTest::newRow("line ends as LF, the last dropped")
        << QStringLiteral("GetVersion\r\nA,1\rB,2\n\r\n") << QStringLiteral("GetVersion\nA,1\nB,2\n");
    // The limit is inclusive: a line of exactly kShownLineMaxChars stays whole.
    QTest::newRow("a line as long as shown") << longest + QStringLiteral("\r\n") << longest;
    // Both extra characters, "yz", give way to one ellipsis after the full limit, so the shown
    // line is one character longer than the limit. The cut is per line: "GetVersion" and "B" stay
    // as they are.
    QTest::newRow("one character longer: cut, with an ellipsis")
        << QStringLiteral("GetVersion\r\n") + longest + QStringLiteral("yz\r\nB\r\n")
        << QStringLiteral("GetVersion\n") + longest + QChar(0x2026) + QStringLiteral("\nB");
}

void TestConnectText::versionText()
{
    QFETCH(QString, reply);
    QFETCH(QString, text);
    QCOMPARE(ConnectText::versionText(reply), text);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConnectText)
#include "tst_connecttext.moc"
