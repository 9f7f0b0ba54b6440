// The facts read from a "GetVersion" reply: real captures, older and newer layouts, and the
// signs of a board the robot no longer sees.
#include "TestSupport.h"
#include "rules/uVersionFacts.h"
#include "rules/ustrres.h"

#include <QTest>

// Feeds whole "GetVersion" replies to VersionFacts::readVersion and compares the facts that come
// out, with neither robot nor window. A table of named replies drives the main test, one run for
// each row, and covers model, serial number, software, laser firmware and the two lists of
// suspicious rows. Two further tests look at the parsed rows with their lookup by name, and at the
// lines composed for the user. The replies are literals here or a stored capture, so a change in
// parsing shows up as a changed fact.
class TestVersionFacts : public QObject
{
    Q_OBJECT
private slots:
    void readVersion_data();
    void readVersion();
    void rowsAndFields();
    void shownLines();
};

// The values of a row are streamed in the order of the columns below, so a new column needs a
// value in every row. Both lists are compared in order, and the expected names stand in the order
// of the reply.
void TestVersionFacts::readVersion_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("software");
    QTest::addColumn<QString>("laser");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("illegal");

    // The serial is expected empty and yet not listed as missing: a row that is absent altogether
    // is no sign of a lost board.
    QTest::newRow("XV28 capture, serial rows dropped by the capture")
        << fixtureReply(QStringLiteral("GetVersion.xv28-brannonvann.txt"), "GetVersion") << "XV28"
        << ""
        << "3.4.24079"
        << "V2.6.15295" << QStringList{} << QStringList{};
    // The programmer's manual's XV-11: the model in "Product Model", revisions of -1 (not set).
    QTest::newRow("older layout") << crlfLines({"GetVersion", "Component,Major,Minor,Build",
                                                "Product Model,XV-11,,", "Serial Number,AAA12345AA,0000000,D",
                                                "Software,6,1,13328", "LDS Software,V1.0.0,,",
                                                "LDS Serial,XXX-YYY,,", "MainBoard Serial Number,99,,",
                                                "MainBoard Version,0,8,", "Chassis Version,-1,,",
                                                "UIPanel Version,-1,,"})
                                  << "XV-11"
                                  << "AAA12345AA"
                                  << "6.1.13328"
                                  << "V1.0.0" << QStringList{} << QStringList{};
    // The number after the serial is joined with a hyphen. In the older layout above it is 0000000
    // and is left off, so only AAA12345AA remains. There is no echo and no title row here either.
    QTest::newRow("serial with a number after it, LF only")
        << QStringLiteral("ModelID,0,XV11,\nSerial Number,KSH14815AA,2540329,P\nSoftware,2,1,15499\n")
        << "XV11"
        << "KSH14815AA-2540329"
        << "2.1.15499"
        << "" << QStringList{} << QStringList{};
    // A board counts as missing when its fields are blank or its serial is all zeros. "MainBoard
    // Version,4,0," has a number other than zero and stays off the list.
    QTest::newRow("laser board not answering, serial lost")
        << crlfLines({"Component,Major,Minor,Build", "ModelID,-1,XV28,", "Serial Number,,,",
                      "Software,3,4,24079", "LDS Software,,,", "LDS Serial,0000000000,,", "LDS CPU,,,",
                      "MainBoard Version,4,0,"})
        << "XV28"
        << ""
        << "3.4.24079"
        << "" << QStringList{"Serial Number", "LDS Software", "LDS Serial", "LDS CPU"} << QStringList{};
    // Zero is judged by row: serial 0 and version 0,0 mean a missing board, while 0 in ConfigID or
    // BatteryType is an ordinary value.
    QTest::newRow("main board serial zero; a zero type is no missing board")
        << crlfLines({"ModelID,-1,XV28,", "ConfigID,0,,", "BatteryType,0,,", "MainBoard Serial Number,0,,",
                      "MainBoard Version,0,0,"})
        << "XV28"
        << ""
        << ""
        << "" << QStringList{"MainBoard Serial Number", "MainBoard Version"} << QStringList{};
    // Both ILLEGAL at the end of a type's name and the plain word Invalid are reported.
    // SIDE_BRUSH_NONE is a proper type and must not be.
    QTest::newRow("illegal types") << crlfLines({"ModelID,-1,XV28,", "BatteryType,1,BATTERY_TYPE_ILLEGAL,",
                                                 "SideBrushType,1,SIDE_BRUSH_NONE,",
                                                 "WheelPodType,9,Invalid,"})
                                   << "XV28"
                                   << ""
                                   << ""
                                   << "" << QStringList{} << QStringList{"BatteryType", "WheelPodType"};
    QTest::newRow("blanks around fields")
        << crlfLines({"  Software , 4 , 5 , 3 ", "LDS Software , V2.6.15295 ,,"}) << ""
        << ""
        << "4.5.3"
        << "V2.6.15295" << QStringList{} << QStringList{};
    // With no rows at all nothing may be reported missing.
    QTest::newRow("echo only") << crlfLines({"GetVersion"}) << ""
                               << ""
                               << ""
                               << "" << QStringList{} << QStringList{};
    QTest::newRow("empty") << QString() << ""
                           << ""
                           << ""
                           << "" << QStringList{} << QStringList{};
    QTest::newRow("refusal") << crlfLines({"GetVersion", "Unknown Cmd: 'GetVersion'"}) << ""
                             << ""
                             << ""
                             << "" << QStringList{} << QStringList{};
}

void TestVersionFacts::readVersion()
{
    QFETCH(QString, reply);
    const VersionFacts::Facts f = VersionFacts::readVersion(reply);
    // QTEST fetches the expected value by column name, so these strings must match those given to
    // addColumn.
    QTEST(f.model, "model");
    QTEST(f.serialNumber, "serial");
    QTEST(f.software, "software");
    QTEST(f.laserFirmware, "laser");
    QTEST(f.missing, "missing");
    QTEST(f.illegalTypes, "illegal");
}

void TestVersionFacts::rowsAndFields()
{
    const VersionFacts::Facts f = VersionFacts::readVersion(
        fixtureReply(QStringLiteral("GetVersion.xv28-brannonvann.txt"), "GetVersion"));
    // Title and echo are no rows; every table row is, in reply order.
    QCOMPARE(f.rows.size(), 22);
    QCOMPARE(f.rows.first().component, QStringLiteral("ModelID"));
    QCOMPARE(f.rows.last().component, QStringLiteral("UIPanelRev"));
    // The name is asked in lower case on purpose of the lookup: case must not matter. Fields count
    // from 0 after the component name, so in "SideBrushType,1,SIDE_BRUSH_NONE," field 1 is the
    // type's name.
    QCOMPARE(f.field(u"sidebrushtype", 1), QStringLiteral("SIDE_BRUSH_NONE"));
    QCOMPARE(f.field(u"BootLoader Software", 2), QStringLiteral("p"));
    // An index past the last field gives an empty text, as does an unknown row; only row() below
    // tells an absent row from an empty field.
    QCOMPARE(f.field(u"BootLoader Software", 3), QString());
    QCOMPARE(f.field(u"No Such Row", 0), QString());
    QVERIFY(!f.row(u"No Such Row"));
    QVERIFY(VersionFacts::readVersion(QString()).isEmpty());
}

void TestVersionFacts::shownLines()
{
    // The expected lines are English literals, so the texts must not depend on a translation
    // loaded before.
    ustrres::resetToEnglish();
    const VersionFacts::Facts f = VersionFacts::readVersion(crlfLines(
        {"GetVersion", "ModelID,-1,XV28,", "Serial Number,SIM00000AA,0000000,P", "Software,3,4,24079",
         "LDS Software,V2.6.15295,0000000000,", "LDS Serial,,,", "MainBoard Serial Number,0,,"}));
    QCOMPARE(
        VersionFacts::shownLines(f),
        (QStringList{"Model: XV28", "Serial number: SIM00000AA", "Software: 3.4.24079",
                     "Laser firmware: V2.6.15295", "Reported missing: LDS Serial, MainBoard Serial Number"}));
    // A fact without a value gets no line, so a bare echo shows nothing rather than empty labels.
    QCOMPARE(VersionFacts::shownLines(VersionFacts::readVersion(QStringLiteral("GetVersion\r\n"))),
             QStringList{});
}

QTEST_GUILESS_MAIN(TestVersionFacts)
#include "tst_versionfacts.moc"
