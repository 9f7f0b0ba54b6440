// The PO reader and the language rules: real PO files on disk, the code of a name or a typed
// text, the fall-backs of the empty code, the search places, and the version block.
#include "SpecialFiles.h"
#include "platform/core/PoFile.h"
#include "rules/uLanguage.h"
#include "rules/uVersionInfo.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The entry with the empty msgid that opens a PO file. It takes exactly four lines, the blank one
// included, and the line numbers in damagedEntrySkipped_data() count on that. The "\\n" inside the
// quotes is PO text and no line break.
const char kHeader[] = "msgid \"\"\n"
                       "msgstr \"\"\n"
                       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Makes missing folders on the way. A failed QVERIFY here marks the test as failed but returns
// from this helper only, so the caller still runs on. The file is closed on leaving, so its
// content can be read right afterwards.
void writeFile(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
}

// One small catalogue with an entry for each rule of the lookups: a lower-case context, a
// reference in capitals with colons, a fuzzy entry, an empty translation, an entry without a
// reference, and an obsolete one behind "#~". Tests that just need a valid file use it too.
QByteArray sample()
{
    return QByteArray(kHeader) + "#: tfrmmain.lbrobottime2.caption\n"
                                 "msgctxt \"tfrmmain.lbrobottime2.caption\"\n"
                                 "msgid \"Robot Time:\"\n"
                                 "msgstr \"Roboterzeit:\"\n\n"
                                 "#: TFRMMAIN:BUTTON4:CAPTION\n"
                                 "msgid \"Connect\"\n"
                                 "msgstr \"Verbinden\"\n\n"
                                 "#: tfrmmain.chtestmode.caption\n"
                                 "#, fuzzy\n"
                                 "msgid \"Test mode enabled\"\n"
                                 "msgstr \"Testmodus aus\"\n\n"
                                 "#: tfrmmain.label1.caption\n"
                                 "msgid \"Language:\"\n"
                                 "msgstr \"\"\n\n"
                                 "msgid \"in seconds\"\n"
                                 "msgstr \"in Sekunden\"\n\n"
                                 "#~ msgid \"Old\"\n"
                                 "#~ msgstr \"Alt\"\n";
}

// Stands in for the process environment, so that the rows do not depend on the machine's settings.
// The table is captured by value and outlives the call; a name that is not in it gives a null
// string.
Language::Environment envOf(QHash<QString, QString> vars)
{
    return [vars](const QString& name) { return vars.value(name); };
}

} // namespace

// Rows from the _data slots feed the slots of the same name. The first half gives TPoFile bytes or
// files in a fresh temporary folder, the second asks the Language and VersionInfo functions, which
// take their input as arguments, so no test depends on the order of the others.
class TestPoFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookups_data();
    void lookups();
    void unreadableFiles_data();
    void unreadableFiles();
    void damagedEntrySkipped_data();
    void damagedEntrySkipped();
    void onlyRegularFilesWithinTheBound_data();
    void onlyRegularFilesWithinTheBound();
    void codeOfName_data();
    void codeOfName();
    void languageChoices_data();
    void languageChoices();
    void effectiveCode_data();
    void effectiveCode();
    void searchPlaces();
    void listLanguageFiles();
    void versionText_data();
    void versionText();
};

// Each row fills either the identifier or the msgid; the null one tells the test which lookup to
// use. A null expected value means "no translation", on which the caller keeps its own text.
void TestPoFile::lookups_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("msgid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by identifier") << "TfrmMain.lbRobotTime2.Caption" << QString() << "Roboterzeit:";
    QTest::newRow("colons count as dots, case ignored")
        << "tfrmmain.Button4.caption" << QString() << "Verbinden";
    QTest::newRow("identifier with colons") << "TfrmMain:Button4:Caption" << QString() << "Verbinden";
    // A fuzzy translation is a guess awaiting a translator's word, here even a wrong one, so it
    // must not reach the window.
    QTest::newRow("fuzzy entry unused") << "TfrmMain.chTestMode.Caption" << QString() << QString();
    QTest::newRow("untranslated entry unused") << "TfrmMain.Label1.Caption" << QString() << QString();
    QTest::newRow("no such identifier") << "TfrmMain.Nothing.Caption" << QString() << QString();
    QTest::newRow("by msgid") << QString() << "in seconds"
                              << "in Sekunden";
    QTest::newRow("fuzzy msgid unused") << QString() << "Test mode enabled" << QString();
    QTest::newRow("obsolete msgid unused") << QString() << "Old" << QString();
    // This entry has a reference as well; it can still be found by its text.
    QTest::newRow("msgid of a window text") << QString() << "Connect"
                                            << "Verbinden";
}

void TestPoFile::lookups()
{
    QFETCH(QString, identifier);
    QFETCH(QString, msgid);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvel.de.po"));
    writeFile(path, sample());
    const auto file = TPoFile::read(path);
    QVERIFY(file.has_value());
    const QString got = identifier.isNull() ? file->byMsgid(msgid) : file->byIdentifier(identifier);
    QCOMPARE(got, expected);
    // A null and an empty QString compare as equal, so the line before would take "" for "not
    // found". Only null says that there is no translation, and this line checks it.
    QCOMPARE(got.isNull(), expected.isNull());
    // Reading from bytes gives the same answers.
    const auto fromBytes = TPoFile::parse(sample());
    QVERIFY(fromBytes.has_value());
    QCOMPARE(identifier.isNull() ? fromBytes->byMsgid(msgid) : fromBytes->byIdentifier(identifier), expected);
}

// Bodies from which not one entry can be used. In the third and fourth the header is sound, yet
// the file counts as unreadable: a good header alone is not enough. With a usable entry beside the
// damaged one the outcome differs, as damagedEntrySkipped() shows.
void TestPoFile::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not PO at all") << QByteArray("\x01\x02garbage {{{\n\"") << true;
    QTest::newRow("unterminated string") << QByteArray(kHeader) + "msgid \"Connect\nmsgstr \"x\"\n" << true;
    QTest::newRow("msgid without msgstr") << QByteArray(kHeader) + "#: a.b\nmsgid \"Connect\"\n" << true;
    // An empty body with create set stands for a folder under the file's name.
    QTest::newRow("a directory") << QByteArray() << true;
}

void TestPoFile::unreadableFiles()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvel.ru.po"));
    if (create && body.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else if (create)
        writeFile(path, body);
    // The same result for a missing file, a folder and a damaged text: no value, and no need for
    // the caller to tell them apart.
    QVERIFY(!TPoFile::read(path).has_value());
    // The rows without a body are about the path and have nothing to parse.
    if (!body.isEmpty())
        QVERIFY(!TPoFile::parse(body).has_value());
    // The reader stays usable after a damaged file.
    QVERIFY(TPoFile::parse(sample()).has_value());
}

void TestPoFile::damagedEntrySkipped_data()
{
    QTest::addColumn<QByteArray>("body");
    // With a leading "=" the entry is looked up by msgid, without it by identifier, since an entry
    // without a reference has no identifier to ask for.
    QTest::addColumn<QStringList>("used"); // "identifier=translation", or "=msgid=translation"
    QTest::addColumn<QStringList>("unused");
    QTest::addColumn<QList<int>>("skipped");
    const QByteArray one = "#: a.one\nmsgid \"One\"\nmsgstr \"Eins\"\n\n";
    const QByteArray three = "\n#: a.three\nmsgid \"Three\"\nmsgstr \"Drei\"\n";
    // One sound entry stands before the damaged one and one after it. The second shows that the
    // parser finds its way back after the damage.
    const QStringList good{"a.one=Eins", "a.three=Drei"};
    // The header takes lines 1 to 4, "One" 5 to 7, the damaged entry starts at 9.
    QTest::newRow("an unterminated string")
        << QByteArray(kHeader) + one + "#: a.two\nmsgid \"Two\nmsgstr \"Zwei\"\n" + three << good
        << QStringList{"a.two"} << QList<int>{11};
    QTest::newRow("a translation without quotes")
        << QByteArray(kHeader) + one + "#: a.two\nmsgid \"Two\"\nmsgstr Zwei\n" + three << good
        << QStringList{"a.two"} << QList<int>{11};
    QTest::newRow("a msgid without msgstr") << QByteArray(kHeader) + one + "#: a.two\nmsgid \"Two\"\n" + three
                                            << good << QStringList{"a.two"} << QList<int>{10};
    QTest::newRow("a damaged entry without reference")
        << QByteArray(kHeader) + one + "msgid \"Two\nmsgstr \"Zwei\"\n" + three << good << QStringList{"=Two"}
        << QList<int>{10};
    QTest::newRow("a duplicate entry: the first stays")
        << QByteArray(kHeader) + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n"
        << QStringList{"=a=b"} << QStringList{} << QList<int>{8};
}

// One entry the parser cannot read is left out and its line noted; the others are used.
void TestPoFile::damagedEntrySkipped()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, used);
    QFETCH(QStringList, unused);
    QFETCH(QList<int>, skipped);
    // All the expected line numbers start from this count. A longer header fails here with a clear
    // reason.
    QVERIFY(QByteArray(kHeader).count('\n') == 4);
    const std::optional<TPoFile> file = TPoFile::parse(body);
    QVERIFY(file.has_value());
    QCOMPARE(file->skippedLines(), skipped);
    for (const QString& entry : used) {
        // "a.one=Eins" gives "a.one" and "Eins"; "=a=b" gives an empty first part, then "a" and
        // "b". The texts in the rows must therefore hold no "=" of their own.
        const QStringList parts = entry.split(QLatin1Char('='));
        if (parts.first().isEmpty())
            QCOMPARE(file->byMsgid(parts.at(1)), parts.at(2));
        else
            QCOMPARE(file->byIdentifier(parts.first()), parts.at(1));
    }
    for (const QString& entry : unused) {
        if (entry.startsWith(QLatin1Char('=')))
            QVERIFY(file->byMsgid(entry.mid(1)).isNull());
        else
            QVERIFY(file->byIdentifier(entry).isNull());
    }
}

// What counts is the thing behind the path, not the path: a link to a regular file is read, a link
// to a device is not. The two sizes lie one byte apart, so the bound itself is still allowed.
void TestPoFile::onlyRegularFilesWithinTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << false;
    QTest::newRow("at the bound") << "at the bound" << true;
    QTest::newRow("one byte above the bound") << "one byte above the bound" << false;
    QTest::newRow("link to a file") << "link to a file" << true;
}

// A FIFO held the language switch until some other program wrote to it, and a 100 MB file took
// seconds and a gigabyte: only a regular file within the bound is read; anything else counts
// as unreadable, at once.
void TestPoFile::onlyRegularFilesWithinTheBound()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvel.ru.po"));
    if (kind == QLatin1String("FIFO")) {
        QVERIFY(makeFifo(path));
    } else if (kind == QLatin1String("link to /dev/zero")) {
        // A device that gives zero bytes without end; reading it until its end would not return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("link to a file")) {
        writeFile(dir.filePath(QStringLiteral("real.po")), sample());
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.po")), path));
    } else {
        // A valid file made large by comment lines.
        const qint64 size = TPoFile::MaxFileSize + (kind == QLatin1String("at the bound") ? 0 : 1);
        QByteArray body = sample() + "\n";
        const QByteArray line = "# " + QByteArray(997, 'x') + "\n";
        // Stops with 1 to 1000 bytes still to fill. The last comment line takes exactly that rest,
        // its "#" and line break included, for which it needs at least 2.
        while (body.size() + line.size() < size)
            body += line;
        body += "#" + QByteArray(size - body.size() - 2, 'x') + "\n";
        // Proves that the filling came out right. A body one byte off would test the wrong side of
        // the bound.
        QCOMPARE(qint64(body.size()), size);
        writeFile(path, body);
        // The bound holds for bytes handed in directly too, not just for files.
        QCOMPARE(TPoFile::parse(body).has_value(), read);
    }
    std::optional<TPoFile> file;
    {
        // Guards the single call that could hang: if reading blocks on the FIFO, the test is to
        // fail with a message and not stand still. The inner block ends the guard before the
        // results are compared.
        FifoRescue rescue(path);
        file = TPoFile::read(path);
        QVERIFY2(!rescue.fired(), "blocked on the FIFO");
    }
    QCOMPARE(file.has_value(), read);
    if (read)
        QCOMPARE(file->byIdentifier(QStringLiteral("TfrmMain.Button4.Caption")), QStringLiteral("Verbinden"));
}

// From the file names in a folder to the choices offered to the user. The first row comes in the
// order ru, en, de and goes out as de, en, ru, so the result does not follow the order of the
// folder.
void TestPoFile::languageChoices_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("shown"); // "code=name", in the box's order

    QTest::newRow("shipped files, helper catalogues left out")
        << QStringList{"lclstrconsts.ru.po", "Quorvel.ru.po", "Quorvel.en.po",
                       "lclstrconsts.de.po", "Quorvel.de.po", "lclstrconsts.en.po"}
        << QStringList{"de=Deutsch", "en=English", "ru=Русский"};
    // The full code stays, as in "pt_BR", while the name is the language's own without the region.
    // A code without a known name is still offered, under the code itself.
    QTest::newRow("each code once, unknown codes by their code")
        << QStringList{"Quorvel.xx.po", "Quorvel.fr.po", "Quorvel.fr.po", "Quorvel.pt_BR.po"}
        << QStringList{"fr=Français", "pt_BR=Português", "xx=xx"};
    // Names that look close but don't fit: no code, an empty code, another program, something
    // after ".po", and a dot within the code. None of them may become a choice.
    QTest::newRow("other names") << QStringList{"Quorvel.po",        "Quorvel..po",    "Other.de.po",
                                                "Quorvel.de.po.bak", "Quorvel.a.b.po", "README.md"}
                                 << QStringList{};
}

void TestPoFile::languageChoices()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, shown);
    QStringList got;
    for (const Language::Choice& c : Language::choicesOf(files, QStringLiteral("Quorvel")))
        got << c.code + QLatin1Char('=') + c.name;
    QCOMPARE(got, shown);
}

// The rows fit one rule: two letters, starting five from the end, or at the start if the text is
// shorter than that. In "Quorvel.ru.po" these are the letters before ".po"; "abcdef" gives "bc",
// and "abcde" and "abcd" both give "ab". The text is not checked for being a file name at all.
void TestPoFile::codeOfName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("program file") << "Quorvel.ru.po"
                                  << "ru";
    QTest::newRow("platform file") << "lclstrconsts.ru.po"
                                   << "ru";
    QTest::newRow("German") << "Quorvel.de.po"
                            << "de";
    QTest::newRow("one letter") << "d"
                                << "d";
    QTest::newRow("two letters") << "de"
                                 << "de";
    QTest::newRow("four letters") << "abcd"
                                  << "ab";
    QTest::newRow("five letters") << "abcde"
                                  << "ab";
    QTest::newRow("six letters") << "abcdef"
                                 << "bc";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPoFile::codeOfName()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(Language::codeOfName(text), code);
}

// The order the rows prove: a code given by the caller, then the command line, then LANG, LC_ALL
// and LC_MESSAGES. The first one with a value wins and is returned whole, region and character set
// included.
void TestPoFile::effectiveCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("expected");
    const QStringList none;
    QTest::newRow("code given") << "de" << QStringList{"--lang", "ru"} << "fr"
                                << ""
                                << ""
                                << "de";
    QTest::newRow("command line --lang") << "" << QStringList{"--lang", "ru"} << "fr"
                                         << ""
                                         << ""
                                         << "ru";
    QTest::newRow("command line -l") << "" << QStringList{"-l", "de"} << ""
                                     << ""
                                     << ""
                                     << "de";
    QTest::newRow("last pair wins") << "" << QStringList{"--LANG", "ru", "x", "-l", "de"} << ""
                                    << ""
                                    << ""
                                    << "de";
    // The option at the end has no value and is passed over; the earlier pair "-l de" still
    // counts.
    QTest::newRow("option without value") << "" << QStringList{"-l", "de", "--lang"} << "fr"
                                          << ""
                                          << ""
                                          << "de";
    // With no complete pair on the command line the environment decides, as if the option were not
    // there.
    QTest::newRow("only a dangling option") << "" << QStringList{"--lang"} << "fr_FR.UTF-8"
                                            << ""
                                            << ""
                                            << "fr_FR.UTF-8";
    // "--lang" and "--LANG" are accepted, as two spellings; case is not ignored in general.
    QTest::newRow("other spelling ignored") << "" << QStringList{"--Lang", "de"} << "ru"
                                            << ""
                                            << ""
                                            << "ru";
    // LANG comes before LC_ALL here, unlike in the C library, where LC_ALL overrides it.
    QTest::newRow("LANG") << "" << none << "ru_RU.UTF-8"
                          << "de"
                          << ""
                          << "ru_RU.UTF-8";
    QTest::newRow("LC_ALL") << "" << none << ""
                            << "de_AT"
                            << "ru"
                            << "de_AT";
    QTest::newRow("LC_MESSAGES") << "" << none << ""
                                 << ""
                                 << "ru"
                                 << "ru";
    QTest::newRow("nothing") << "" << none << ""
                             << ""
                             << ""
                             << "";
}

void TestPoFile::effectiveCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, args);
    QFETCH(QString, lang);
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, expected);
    // LC_CTYPE is set in every row to a value that none of them expects. It must play no part
    // here; the row "nothing" would otherwise give "xx".
    const auto env =
        envOf({{"LANG", lang}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LC_CTYPE", "xx"}});
    QCOMPARE(Language::effectiveCode(code, args, env), expected);
    // The code at program start follows a rule of its own: it does look at LC_CTYPE, and it cuts
    // "de_DE.UTF-8" down to "de". With nothing set it is empty.
    QCOMPARE(Language::startupCode(envOf({{"LC_CTYPE", "de_DE.UTF-8"}})), QStringLiteral("de"));
    QCOMPARE(Language::startupCode(envOf({})), QString());
}

void TestPoFile::searchPlaces()
{
    // Each place is tried with the full code and with its language part, "ru" for "ru_RU.UTF-8".
    // No file needs to exist, as the function just builds the paths.
    const QStringList files = Language::candidateFiles(QStringLiteral("ru_RU.UTF-8"), "/opt/q", "Quorvel");
    // The program's own file comes last and is reached through the language part of the code.
    QCOMPARE(files.last(), QStringLiteral("/opt/q/languages/Quorvel.ru.po"));
    QVERIFY(files.contains("/opt/q/ru_RU.UTF-8/Quorvel.po"));
    QVERIFY(files.contains("/opt/q/languages/ru/Quorvel.po"));
    QVERIFY(files.contains("/usr/share/locale/ru/LC_MESSAGES/Quorvel.po"));
    QVERIFY(files.indexOf("/opt/q/languages/ru/Quorvel.po") <
            files.indexOf("/opt/q/languages/Quorvel.ru.po"));
    QCOMPARE(Language::candidateFiles(QStringLiteral("de"), "/opt/q", "Quorvel").last(),
             QStringLiteral("/opt/q/languages/Quorvel.de.po"));
    // A code from outside never leaves the search places.
    for (const QString& bad :
         {QStringLiteral(".."), QStringLiteral("../../etc"), QStringLiteral("a/b"), QString()})
        QVERIFY2(Language::candidateFiles(bad, "/opt/q", "Quorvel").isEmpty(), qPrintable(bad));
    // Nor does the language part of one: ".._x" is cut to "..", "._x" to ".".
    for (const QString& dots : {QStringLiteral(".._x"), QStringLiteral("._x.UTF-8")}) {
        for (const QString& file : Language::candidateFiles(dots, "/opt/q", "Quorvel"))
            QVERIFY2(QDir::cleanPath(file) == file, qPrintable(file));
    }
    // The platform's own texts lie beside the program's file: the program name is exchanged for
    // "lclstrconsts", while the folder and the code in the name, if there is one, stay.
    QCOMPARE(Language::platformFileFor("/opt/q/languages/Quorvel.ru.po"),
             QStringLiteral("/opt/q/languages/lclstrconsts.ru.po"));
    QCOMPARE(Language::platformFileFor("/opt/q/ru/Quorvel.po"), QStringLiteral("/opt/q/ru/lclstrconsts.po"));
}

void TestPoFile::listLanguageFiles()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Quorvel.de.po"), sample());
    writeFile(dir.filePath("lclstrconsts.de.po"), sample());
    writeFile(dir.filePath("Quorvel.pot"), sample());
    writeFile(dir.filePath("README.md"), "x");
    // A folder whose name fits the pattern; it must not be listed as a language file.
    // "Quorvel.pot" is there because it begins like a match but does not end like one.
    QVERIFY(QDir().mkpath(dir.filePath("sub.po")));
    QStringList list;
    QVERIFY(Language::ListLanguageFiles(dir.path(), list, QStringLiteral("*.po")));
    // The order in which the folder is listed is not part of the check. Sorted by character code,
    // capitals come first.
    list.sort();
    QCOMPARE(list, (QStringList{"Quorvel.de.po", "lclstrconsts.de.po"}));
    QStringList none;
    // A missing folder is told apart from an empty one by the return value, and the list stays
    // empty.
    QVERIFY(!Language::ListLanguageFiles(dir.filePath("missing"), none, QStringLiteral("*.po")));
    QVERIFY(none.isEmpty());
}

void TestPoFile::versionText_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // A block like the built one, holding 3.3.0.127.
    QByteArray block = VersionInfo::resource();
    // The last number read starts at byte 52 and takes four bytes, so a shorter block could not
    // hold it, and put() below would write past its end.
    QVERIFY(block.size() >= 56);
    // Gives the test its own copy of the bytes before it writes to them, leaving the program's
    // block as it is.
    block.detach();
    // Writes a 32-bit number with its lowest byte first: 0x00030003 becomes 03 00 03 00. It is
    // tied to "block", so it cannot be used on the copies made further down.
    auto put = [&block](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // Each 32-bit number holds two parts, the first in the upper 16 bits. Bytes 48 to 51 give 3
    // and 3, bytes 52 to 55 give 0 and 127, together 3.3.0.127.
    put(48, (3u << 16) | 3u);
    put(52, (0u << 16) | 127u);
    QTest::newRow("two numbers") << block << 2 << "3.3";
    QTest::newRow("four numbers") << block << 4 << "3.3.0.127";
    QTest::newRow("one number") << block << 1 << "3";
    QTest::newRow("three numbers") << block << 3 << "3.3.0";
    QTest::newRow("empty block") << QByteArray() << 2 << "";
    // Ends inside the number at byte 48. A block cut there gives an empty text, not a version made
    // of half a number.
    QTest::newRow("cut short") << block.left(50) << 2 << "";
    QByteArray damaged = block;
    // One changed byte of the signature is enough for the block to be refused, though the version
    // numbers in it are intact.
    damaged[40] = 0;
    QTest::newRow("no signature") << damaged << 2 << "";
    // Major and minor differ, so that their order shows.
    QByteArray ordered = block;
    ordered.detach();
    // Puts 2 in the upper and 7 in the lower half at byte 48. With 3.3 a mix-up of the two halves
    // would go unnoticed; here it would read 7.2.
    for (int i = 0; i < 4; ++i)
        ordered[48 + i] = char((((2u << 16) | 7u) >> (8 * i)) & 0xff);
    QTest::newRow("major before minor") << ordered << 2 << "2.7";
}

void TestPoFile::versionText()
{
    QFETCH(QByteArray, block);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(VersionInfo::textOf(block, count), expected);
}

// Builds a main() with a core application only: nothing here opens a window, so the test runs
// without a display.
QTEST_GUILESS_MAIN(TestPoFile)
#include "tst_pofile.moc"
