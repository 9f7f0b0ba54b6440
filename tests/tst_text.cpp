// The shared text rules: trimming up to blank and ASCII-only case folding.
#include "platform/core/TextHelpers.h"

#include <QTest>

// Checks trimming and ASCII case folding with rows that Qt Test feeds to the slot matching each
// _data function. The rows fix the edges: which characters are trimmed, and that only a-z and A-Z
// change case. The QString and UTF-8 comparisons must give the same answer.
class TestText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void trimControl_data();
    void trimControl();
    void caseless_data();
    void caseless();
};

void TestText::trimControl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks and tabs") << " \tGetVersion \t"
                                     << "GetVersion";
    // QStringLiteral takes its length from the array, so the written \0 counts and append adds a
    // second: trimming must pass two NULs before it reaches CR LF.
    QTest::newRow("CR LF and NUL") << QStringLiteral("\r\nGetTime\r\n\0").append(QChar(0)) << "GetTime";
    QTest::newRow("inner blanks stay") << "  SetMotor  LWheelDist 10 "
                                       << "SetMotor  LWheelDist 10";
    // U+00A0 lies above the blank, U+0020, so it stays; QString::trimmed() would strip it.
    QTest::newRow("no-break space stays")
        << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("\u00A0x\u00A0");
    QTest::newRow("only blanks") << " \r\n\t "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestText::trimControl()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(Text::trimControl(text), trimmed);
}

void TestText::caseless_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<QString>("upperA");
    QTest::newRow("ASCII letters fold") << "TestMode On"
                                        << "TESTMODE ON" << true << "TESTMODE ON";
    QTest::newRow("digits and signs as they are") << "tcp:21"
                                                  << "TCP:21" << true << "TCP:21";
    QTest::newRow("other letters do not fold") << "ä"
                                               << "Ä" << false << "ä";
    QTest::newRow("dotless i is not i") << "\u0131"
                                        << "I" << false << "\u0131";
    QTest::newRow("length differs") << "abc"
                                    << "abcd" << false << "ABC";
    QTest::newRow("neighbours of the letter range") << "@[`{"
                                                    << "@[`{" << true << "@[`{";
    // 0x60 and 0x40 differ only in bit 0x20, as the two cases of a letter do, so folding without a
    // range check would make them equal.
    QTest::newRow("not neighbours folded") << "`"
                                           << "@" << false << "`";
}

void TestText::caseless()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QFETCH(QString, upperA);
    QCOMPARE(Text::equalsAsciiCaseless(a, b), equal);
    // In UTF-8 ä and Ä are C3 A4 and C3 84, again 0x20 apart, so bytes above 0x7F must not be
    // folded.
    QCOMPARE(Text::equalsAsciiCaseless(a.toUtf8(), b.toUtf8()), equal);
    QCOMPARE(Text::asciiUpper(a), upperA);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
