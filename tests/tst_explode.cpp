/*
 * Checks how Explode cuts a text at a delimiter into a list of pieces. Each table row gives the
 * delimiter, the text, a flag and the expected list, and one call compares the whole result, so
 * the number, order and empty pieces all count. The flag matters only when the delimiter does not
 * occur: clear gives the whole text as the single piece, set gives an empty list.
 */
#include "robot/uArrayAsPHP.h"

#include <QTest>

class TestExplode : public QObject
{
    Q_OBJECT

private slots:
    void explode_data();
    void explode();
};

void TestExplode::explode_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emptyIfNoDelimiter");
    QTest::addColumn<QStringList>("expected");

    const QString crlf = QStringLiteral("\r\n");
    const QString comma = QStringLiteral(",");

    QTest::newRow("consecutive delimiters give an empty piece")
        << comma << QStringLiteral("a,,b") << false << QStringList{"a", "", "b"};
    QTest::newRow("delimiter at start and end")
        << comma << QStringLiteral(",a,") << false << QStringList{"", "a", ""};
    QTest::newRow("two lines ended by CR LF give a third, empty piece")
        << crlf << QStringLiteral("one\r\ntwo\r\n") << false << QStringList{"one", "two", ""};
    // The delimiter is found here, so even with the flag set the empty text on either side of it
    // gives two pieces.
    QTest::newRow("only the delimiter") << crlf << crlf << true << QStringList{"", ""};
    // An empty text still gives one empty piece, so callers that count pieces get 1, not 0.
    QTest::newRow("empty text, flag clear") << comma << QString() << false << QStringList{""};
    QTest::newRow("empty text, flag set") << comma << QString() << true << QStringList{};
    QTest::newRow("no delimiter, flag clear")
        << comma << QStringLiteral("abc") << false << QStringList{"abc"};
    QTest::newRow("no delimiter, flag set") << comma << QStringLiteral("abc") << true << QStringList{};
    // This differs from QString::split, which cuts at every character position when the separator
    // is empty.
    QTest::newRow("empty delimiter is never found, flag clear")
        << QString() << QStringLiteral("abc") << false << QStringList{"abc"};
    QTest::newRow("empty delimiter is never found, flag set")
        << QString() << QStringLiteral("abc") << true << QStringList{};
    QTest::newRow("the flag does not matter once the delimiter is found")
        << comma << QStringLiteral("a,b") << true << QStringList{"a", "b"};
    // The match at 0 uses up two characters and the search goes on at 2, where a single "a" is
    // left over.
    QTest::newRow("occurrences do not overlap")
        << QStringLiteral("aa") << QStringLiteral("aaa") << false << QStringList{"", "a"};
    QTest::newRow("adjacent occurrences of a long delimiter")
        << QStringLiteral("aa") << QStringLiteral("aaaa") << false << QStringList{"", "", ""};
    QTest::newRow("case-sensitive") << QStringLiteral("x") << QStringLiteral("aXbxc") << false
                                    << QStringList{"aXb", "c"};
    QTest::newRow("partial delimiter stays in the piece")
        << crlf << QStringLiteral("a\rb\nc\r\nd") << false << QStringList{"a\rb\nc", "d"};
    QTest::newRow("delimiter longer than the text")
        << QStringLiteral("abc") << QStringLiteral("ab") << false << QStringList{"ab"};
    QTest::newRow("a scan row cut into its fields")
        << comma << QStringLiteral("12,1534,817,0") << false << QStringList{"12", "1534", "817", "0"};
}

void TestExplode::explode()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, text);
    QFETCH(bool, emptyIfNoDelimiter);
    QFETCH(QStringList, expected);

    // The list is compared as a whole, so a missing trailing empty piece fails as well.
    QCOMPARE(Explode(delimiter, text, emptyIfNoDelimiter), expected);
}

QTEST_GUILESS_MAIN(TestExplode)
#include "tst_explode.moc"
