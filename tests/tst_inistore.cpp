// The INI property store against real files in a scratch folder that is the current directory.
#include "SpecialFiles.h"
#include "TestSupport.h"
#include "platform/core/IniPropStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loads a settings fixture as raw bytes, so the tests can compare line ends and invalid text
// exactly.
QByteArray fixture(const char* name)
{
    // QUORVEL_FIXTURES has to expand to a string literal, because it is joined with "/settings/"
    // at compile time.
    return readFile(QStringLiteral(QUORVEL_FIXTURES "/settings/") + QLatin1String(name));
}

// Relative on purpose of the setup: it resolves against the current folder at each use, which is
// the scratch folder until a test changes it.
const QString IniName = QStringLiteral("Quorvel.ini");

} // namespace

// Most tests follow one pattern: put exact bytes in the INI file, load a store, write values,
// save, then compare the whole file byte for byte. A second store often loads the result, which
// proves that a value came from disk and not from the first object's memory. Byte comparison
// matters because the store edits an existing file in place of composing it anew, so an unwanted
// change to a neighbouring line would not show in the values.
class TestIniStore : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that it can be built and destroyed around each test row; a plain member
    // would live as long as the test object and carry files from row to row.
    std::unique_ptr<WorkingFolder> m_dir;

private Q_SLOTS:
    // Qt Test calls this before each data row, not just once per test function, so rows cannot see
    // each other's files.
    void init()
    {
        m_dir = std::make_unique<WorkingFolder>();
        QVERIFY(m_dir->isValid());
    }

    // Runs after a failed row as well, so the folder goes away even when a check has returned
    // early from the test.
    void cleanup() { m_dir.reset(); }

    // Each row gives the string handed to writeString and the string expected back. They differ
    // where a value cannot stand on one INI line as it is: outer blanks and control characters are
    // dropped, and line breaks inside become blanks.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << "GetVersion"
                               << "GetVersion";
        QTest::newRow("commas") << "a,b, c"
                                << "a,b, c";
        QTest::newRow("backslashes") << "C:\\dir\\x\\"
                                     << "C:\\dir\\x\\";
        QTest::newRow("equals signs") << "SetTime Day=3 Hour=7"
                                      << "SetTime Day=3 Hour=7";
        QTest::newRow("comment characters") << "; not # a comment"
                                            << "; not # a comment";
        QTest::newRow("quotes") << "\"quoted\""
                                << "\"quoted\"";
        QTest::newRow("multi-line marker") << "<<<END"
                                           << "<<<END";
        QTest::newRow("section brackets") << "[MainForm]"
                                          << "[MainForm]";
        QTest::newRow("utf-8") << QString::fromUtf8("Привет, робот") << QString::fromUtf8("Привет, робот");
        // The trim covers control characters as well as blanks: the tab and \x01 in front and
        // \x1f, CR and LF behind all go, which leaves "TCP:host:23".
        QTest::newRow("blanks and controls trimmed") << " \t\x01 TCP:host:23 \x1f\r\n"
                                                     << "TCP:host:23";
        // Each break turns into one blank, so "a\nb\rc" gives "a b c" and the rest of the value
        // cannot become a line of its own in the file.
        QTest::newRow("line break inside") << "a\nb\rc"
                                           << "a b c";
        QTest::newRow("empty") << ""
                               << "";
    }
    // The value is written between two plain keys. If its text broke the line structure, for
    // example by opening a section or a multi-line value, "after" would no longer read back as 2.
    void valuesRoundTrip()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        TIniPropStorage out;
        QVERIFY(out.load());
        out.writeString(QStringLiteral("before"), QStringLiteral("1"));
        out.writeString(QStringLiteral("value"), written);
        out.writeString(QStringLiteral("after"), QStringLiteral("2"));
        QCOMPARE(out.readString(QStringLiteral("value")), read); // before saving, too
        QVERIFY(out.save());

        TIniPropStorage in;
        QVERIFY(in.load());
        QCOMPARE(in.readString(QStringLiteral("value")), read);
        QCOMPARE(in.readString(QStringLiteral("before")), QStringLiteral("1"));
        QCOMPARE(in.readString(QStringLiteral("after")), QStringLiteral("2"));
    }

    // A key that is present but malformed reads as 0 and false; the caller's default applies just
    // when the key is missing. A boolean follows the number, so -7 is true while the word "True",
    // which is no number, is false.
    void numbersAndBooleans_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("number") << QByteArray("v=500") << 500 << true;
        QTest::newRow("blanks around") << QByteArray("v =  42  ") << 42 << true;
        QTest::newRow("negative") << QByteArray("v=-7") << -7 << true;
        QTest::newRow("zero") << QByteArray("v=0") << 0 << false;
        QTest::newRow("one") << QByteArray("v=1") << 1 << true;
        QTest::newRow("letters") << QByteArray("v=abc") << 0 << false;
        // The whole value must be a number: "12abc" gives 0, not the leading 12.
        QTest::newRow("number then letters") << QByteArray("v=12abc") << 0 << false;
        // 99999999999 does not fit a 32-bit int and yields 0, neither a wrapped nor a clamped
        // number.
        QTest::newRow("too big") << QByteArray("v=99999999999") << 0 << false;
        QTest::newRow("empty") << QByteArray("v=") << 0 << false;
        QTest::newRow("word true") << QByteArray("v=True") << 0 << false;
        QTest::newRow("missing: default") << QByteArray("other=1") << 77 << true;
    }
    void numbersAndBooleans()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        writeFile(IniName, "[MainForm]\n" + line + "\n");
        TIniPropStorage store;
        QVERIFY(store.load());
        // The defaults 77 and true differ from the 0 and false expected for malformed values, so a
        // store that fell back to the default there would fail.
        QCOMPARE(store.readInteger(QStringLiteral("v"), 77), integer);
        QCOMPARE(store.readBoolean(QStringLiteral("v"), true), boolean);
    }

    // Only the lines of our keys change; comments, odd spacing, unknown keys and sections,
    // lines the parser skips and the file's line ends stay byte for byte.
    void handWrittenFileSurvives_data()
    {
        QTest::addColumn<QByteArray>("newLine");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray("\r\n");
    }
    void handWrittenFileSurvives()
    {
        QFETCH(QByteArray, newLine);
        QByteArray original = fixture("handwritten.ini");
        QByteArray expected = fixture("handwritten.expected.ini");
        // Stops at once if a fixture came back empty, so that a later mismatch points to the store
        // and not to the test data.
        QVERIFY(!original.isEmpty() && !expected.isEmpty());
        // Both fixtures get the same line ends. They must hold bare LF on disk: an existing CRLF
        // would become CR CR LF in the second row.
        original.replace("\n", newLine);
        expected.replace("\n", newLine);
        writeFile(IniName, original);

        TIniPropStorage store;
        QVERIFY(store.load());
        QCOMPARE(store.readString(QStringLiteral("textComPortN_Text")), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(store.readString(QStringLiteral("cbRepeatTime4_Text")), QStringLiteral("OFF"));
        QCOMPARE(store.readInteger(QStringLiteral("frmMain_Height")), 310); // the last of duplicates
        // List items keep commas and backslashes as plain text; neither separates nor escapes
        // anything.
        QCOMPARE(store.readStrings(QStringLiteral("edCmd4_Items")),
                 QStringList({QStringLiteral("GetVersion"), QStringLiteral("old,two"),
                              QStringLiteral("old\\three")}));

        store.writeString(QStringLiteral("textComPortN_Text"), QStringLiteral("TCP:192.168.1.5:23"));
        store.writeString(QStringLiteral("cbRepeatTime4_Text"), QStringLiteral("5"));
        store.writeInteger(QStringLiteral("frmMain_Width"), 640);
        store.writeInteger(QStringLiteral("frmMain_Height"), 480);
        store.writeString(QStringLiteral("edCmd4_Text"), QStringLiteral("GetCharger"));
        // The new list is shorter than the old one, two items for three, so the save has to remove
        // old item text and not just overwrite it.
        store.writeStrings(QStringLiteral("edCmd4_Items"),
                           {QStringLiteral("GetCharger"), QStringLiteral("GetVersion")});
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), expected);

        TIniPropStorage again;
        QVERIFY(again.load());
        QCOMPARE(again.readString(QStringLiteral("unknownKey")), QStringLiteral("keep me, please\\"));
        // Keys match without regard to case: this spelling finds the value written as
        // cbRepeatTime4_Text.
        QCOMPARE(again.readString(QStringLiteral("CBrepeatTIME4_text")), QStringLiteral("5"));
        QCOMPARE(again.readInteger(QStringLiteral("frmMain_Height")), 480);
        // Changing the section redirects later reads within the data already loaded; no second
        // load is needed.
        again.setSectionName(QStringLiteral("Other"));
        QCOMPARE(again.readString(QStringLiteral("path")),
                 QStringLiteral("C:\\Program Files\\Robot\\,with,commas"));
        QCOMPARE(again.readString(QStringLiteral("eq")), QStringLiteral("x=y=z"));
    }

    // Odd files where the line SimpleIni reads is not the obvious one: the line rewritten must
    // be the one read, and nothing else may change.
    void rewritesTheLineThatIsRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved");
        // A lone CR counts as a line end, and the rewritten line keeps it.
        QTest::newRow("CR line ends")
            << QByteArray("[MainForm]\rk=old\rx=1\r") << QByteArray("[MainForm]\rk=NEW\rx=1\r");
        // Blanks and line breaks after the opening bracket are skipped, so the two lines together
        // still form the [MainForm] header.
        QTest::newRow("header over two lines")
            << QByteArray("[\nMainForm]\nk=old\n") << QByteArray("[\nMainForm]\nk=NEW\n");
        // A header without its closing bracket still ends [MainForm]. The k=old below it is not
        // the value that is read, so the key counts as missing and is added ahead of the broken
        // line.
        QTest::newRow("broken header line")
            << QByteArray("[MainForm]\n[oops\nk=old\n") << QByteArray("[MainForm]\nk=NEW\n[oops\nk=old\n");
        // Here k exists in [MainForm] proper and is rewritten there; the k after the broken header
        // belongs elsewhere and keeps its value.
        QTest::newRow("keys after a broken header")
            << QByteArray("[MainForm]\nk=old\n[oops\nk=other\n[Tail]\n")
            << QByteArray("[MainForm]\nk=NEW\n[oops\nk=other\n[Tail]\n");
        // Just the value text is exchanged: the tab, the blanks around the equals sign and the
        // blank at the end stay, and the commented k is not taken for the key.
        QTest::newRow("indented comment and key") << QByteArray("[MainForm]\n  ; k=commented\n\tk = old \n")
                                                  << QByteArray("[MainForm]\n  ; k=commented\n\tk = NEW \n");
        // Lines without a key name or without an equals sign are no entries and stay. The last
        // line has no line end, and rewriting it does not add one.
        QTest::newRow("empty key and key alone")
            << QByteArray("[MainForm]\n=k\nk\nk=old") << QByteArray("[MainForm]\n=k\nk\nk=NEW");
        // Section names ignore case too, so both blocks are one section. As the last duplicate is
        // the one read, changing just the first k would leave 2 in force; both lines change, each
        // keeping its own spelling of the key.
        QTest::newRow("section twice, other case") << QByteArray("[MainForm]\nk=1\n[mainform]\nK=2\n")
                                                   << QByteArray("[MainForm]\nk=NEW\n[mainform]\nK=NEW\n");
        // A header inside a comment does not open a section, so [MainForm] is appended at the end,
        // set off by a blank line.
        QTest::newRow("only in another section")
            << QByteArray("# [MainForm]\n[Other]\nk=other\n")
            << QByteArray("# [MainForm]\n[Other]\nk=other\n\n[MainForm]\nk=NEW\n");
        // Text behind the closing bracket does not spoil the header. A new key goes to the end of
        // the section, here after x=1.
        QTest::newRow("junk after header")
            << QByteArray("[MainForm] junk\nx=1\n") << QByteArray("[MainForm] junk\nx=1\nk=NEW\n");
        // An open bracket reads on over line breaks, as in the two-line header above. A section
        // appended behind it would be swallowed as part of that name, so the new one goes in
        // front.
        QTest::newRow("open bracket at the end")
            << QByteArray("[Other]\nx=1\n[ \n") << QByteArray("[Other]\nx=1\n\n[MainForm]\nk=NEW\n[ \n");
        // The header line must be ended before a key can follow; the line end added is CRLF, like
        // the others in the file.
        QTest::newRow("header at end without line end")
            << QByteArray("[Other]\r\nx=1\r\n[MainForm]")
            << QByteArray("[Other]\r\nx=1\r\n[MainForm]\r\nk=NEW\r\n");
    }
    void rewritesTheLineThatIsRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        writeFile(IniName, content);
        TIniPropStorage store;
        QVERIFY(store.load());
        store.writeString(QStringLiteral("k"), QStringLiteral("NEW"));
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), saved);
        // A fresh store checks that the line changed is also the line in force after the next
        // start.
        TIniPropStorage again;
        QVERIFY(again.load());
        QCOMPARE(again.readString(QStringLiteral("k")), QStringLiteral("NEW"));
    }

    // What a first save writes: our section, then the history in its own section.
    void newFileLayout()
    {
        TIniPropStorage store;
        QVERIFY(store.load());
        store.writeString(QStringLiteral("cbRepeatTime4_Text"), QStringLiteral("OFF"));
        // The list is written before edCmd4_Text, yet its section comes last in the file: plain
        // keys are laid out first, whatever the order of the calls. The null string is stored as
        // an empty item and still counts, hence Count=2.
        store.writeStrings(QStringLiteral("edCmd4_Items"), {QStringLiteral("!time"), QString()});
        store.writeString(QStringLiteral("edCmd4_Text"), QStringLiteral("GetVersion"));
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), QByteArray("[MainForm]\n"
                                               "cbRepeatTime4_Text=OFF\n"
                                               "edCmd4_Text=GetVersion\n"
                                               "\n"
                                               "[MainForm.edCmd4_Items]\n"
                                               "Count=2\n"
                                               "Item0=!time\n"
                                               "Item1=\n"));
    }

    // Count alone sets the length of the list, and the index in the key name sets the position.
    // The order of the lines does not matter, and a gap below Count becomes an empty string, so
    // later items keep their index.
    void stringLists_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("in order") << QByteArray("Count=2\nItem1=b\nItem0=a") << QStringList({"a", "b"});
        QTest::newRow("missing item is empty")
            << QByteArray("Count=3\nItem0=a\nItem2=c") << QStringList({"a", "", "c"});
        QTest::newRow("items beyond count ignored")
            << QByteArray("Count=1\nItem0=a\nItem1=b") << QStringList({"a"});
        // A count of zero, below zero, unreadable or absent gives an empty list, even though Item0
        // is there.
        QTest::newRow("count zero") << QByteArray("Count=0\nItem0=a") << QStringList();
        QTest::newRow("count negative") << QByteArray("Count=-2\nItem0=a") << QStringList();
        QTest::newRow("count not a number") << QByteArray("Count=abc\nItem0=a") << QStringList();
        QTest::newRow("no count") << QByteArray("Item0=a") << QStringList();
    }
    void stringLists()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, lines);
        writeFile(IniName, "[MainForm.edCmd4_Items]\n" + section + "\n");
        TIniPropStorage store;
        QVERIFY(store.load());
        QCOMPARE(store.readStrings(QStringLiteral("edCmd4_Items")), lines);
    }

    void stringListRewrite()
    {
        // Item7 lies beyond Count and is never read, but it must go as well: left in place, it
        // would come back to life once a longer list raised Count above 7.
        writeFile(IniName,
                  "[MainForm.edCmd4_Items]\nCount=3\nItem0=a\nItem1=b\nItem2=c\nItem7=stale\n[Next]\nx=1\n");
        TIniPropStorage store;
        QVERIFY(store.load());
        // Outer blanks of a list item reach the file unchanged, unlike those of a value passed to
        // writeString, which are trimmed.
        store.writeStrings(QStringLiteral("edCmd4_Items"), {QStringLiteral("  spaced inside  ")});
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName),
                 QByteArray("[MainForm.edCmd4_Items]\nCount=1\nItem0=  spaced inside  \n[Next]\nx=1\n"));

        // An empty list leaves the section empty, so the next start keeps the design list.
        store.writeStrings(QStringLiteral("edCmd4_Items"), {});
        // The same store saves a second time without loading in between, so its edit has to build
        // on the file as the first save left it.
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), QByteArray("[MainForm.edCmd4_Items]\n[Next]\nx=1\n"));
        QVERIFY(store.load());
        QVERIFY(store.readStrings(QStringLiteral("edCmd4_Items")).isEmpty());
    }

    // The length is cut to MaxStrings before the list is filled. Taken at its word,
    // Count=2000000000 would ask for two billion strings, nearly all of them empty.
    void damagedCountIsBounded()
    {
        writeFile(IniName, "[MainForm.edCmd4_Items]\nCount=2000000000\nItem0=a\n");
        TIniPropStorage store;
        QVERIFY(store.load());
        const QStringList lines = store.readStrings(QStringLiteral("edCmd4_Items"));
        QCOMPARE(lines.size(), TIniPropStorage::MaxStrings);
        QCOMPARE(lines.first(), QStringLiteral("a"));
    }

    // A damaged file is read for what it is worth; its bytes stay and our values still land
    // where the next start reads them.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved");
        // The literal is split around \x00 because a hex escape takes in all hex digits that
        // follow: written together, the F of "Form" would become part of the escape.
        static const char binary[] = "\x89PNG\r\n\x1a\n\xff\xfe[Main"
                                     "\x00"
                                     "Form]\nfrmMain_Width=9\n\xc3\x28";
        // The length is passed explicitly, since a plain C string would end at the embedded NUL.
        // Minus 1 leaves out the terminator that the compiler adds.
        const QByteArray garbage(binary, sizeof(binary) - 1);
        const qsizetype nul = garbage.indexOf('\0');
        // The new section goes in front of the NUL, and the NUL with the bytes behind it is kept
        // after it. The unfinished "[Main" line is ended first, with CRLF because that is the
        // first line end in the file.
        QTest::newRow("binary with NUL")
            << garbage
            << garbage.left(nul) + "\r\n\r\n[MainForm]\r\nedCmd9_Text=GetCharger\r\n" + garbage.mid(nul);
        // The last line has no line end, so one is added before the new key; otherwise both would
        // run together as "12edCmd9_Text=GetCharger".
        QTest::newRow("cut off mid-line")
            << QByteArray("[MainForm]\nfrmMain_Width=12")
            << QByteArray("[MainForm]\nfrmMain_Width=12\nedCmd9_Text=GetCharger\n");
        // Bytes that are not valid UTF-8 survive because the untouched line is copied as bytes and
        // not decoded and encoded again.
        QTest::newRow("invalid UTF-8 value")
            << QByteArray("[MainForm]\nedCmd4_Text=\xc3\x28\xa0\n")
            << QByteArray("[MainForm]\nedCmd4_Text=\xc3\x28\xa0\nedCmd9_Text=GetCharger\n");
        // The signature must remain the very first bytes of the file. The header follows it
        // directly, without the blank line that separates a new section from earlier text.
        QTest::newRow("only a signature")
            << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[MainForm]\nedCmd9_Text=GetCharger\n");
    }
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        writeFile(IniName, content);
        TIniPropStorage store;
        QVERIFY(store.load());
        // Getting the caller's default back shows that the damaged content did not yield a value
        // for this key by accident.
        QCOMPARE(store.readString(QStringLiteral("edCmd9_Text"), QStringLiteral("design")),
                 QStringLiteral("design"));
        store.writeString(QStringLiteral("edCmd9_Text"), QStringLiteral("GetCharger"));
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), saved);

        TIniPropStorage again;
        QVERIFY(again.load());
        QCOMPARE(again.readString(QStringLiteral("edCmd9_Text")), QStringLiteral("GetCharger"));
    }

    // A save that cannot complete leaves the old file as it was and says so only by its result.
    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only folder") << "read-only folder";
        QTest::newRow("unreadable file") << "unreadable file";
        QTest::newRow("name is a folder") << "name is a folder";
    }
    void failedSaveKeepsOldFile()
    {
        QFETCH(QString, fault);
        const QByteArray old("; mine\n[MainForm]\nedCmd4_Text=old\n");
        // The superuser passes permission checks, so the two rows that rely on them could not make
        // the save fail.
        const bool asRoot = geteuid() == 0;
        if (asRoot &&
            (fault == QLatin1String("read-only folder") || fault == QLatin1String("unreadable file")))
            QSKIP("file permissions do not bind the superuser");

        if (fault == QLatin1String("name is a folder"))
            QVERIFY(QDir().mkdir(IniName));
        else
            writeFile(IniName, old);

        TIniPropStorage store;
        if (fault == QLatin1String("unreadable file")) {
            // Without read permission the store cannot know the old content, so a save would lose
            // it; load reports the failure and the later save must refuse.
            QVERIFY(QFile::setPermissions(IniName, QFile::WriteOwner));
            QVERIFY(!store.load());
        } else {
            // The result is not checked because it depends on the row: a folder in the file's
            // place does not load, while the ordinary file does.
            store.load();
        }
        // 8000 characters are far more than the 1000 bytes allowed in the disk full row, so the
        // write is sure to hit the limit.
        store.writeString(QStringLiteral("edCmd4_Text"), QString(8000, QLatin1Char('x')));

        // Starts as true so that the check below can pass only if a save ran and returned false.
        bool saved = true;
        if (fault == QLatin1String("disk full")) {
            // Files may not grow past 1000 bytes: the temporary file fills up.
            rlimit was{};
            QVERIFY(getrlimit(RLIMIT_FSIZE, &was) == 0);
            // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored,
            // the signal leaves the write to fail with an error that the store can report.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = was;
            // Only the soft limit is lowered. An ordinary process may raise that again up to the
            // hard limit, but it could not undo a lowered hard limit.
            small.rlim_cur = 1000;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            saved = store.save();
            // The limit holds for the whole process, so it is lifted right after the save, before
            // any check can return early or write to a log.
            setrlimit(RLIMIT_FSIZE, &was);
            std::signal(SIGXFSZ, previousHandler);
        } else if (fault == QLatin1String("read-only folder")) {
            // A folder without write permission takes no new entries, so a temporary file cannot
            // be created beside the old one.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
            saved = store.save();
        } else {
            saved = store.save();
        }
        QVERIFY(!saved);

        // Permissions come back before the file is read for comparison and before cleanup has to
        // delete the folder.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(IniName, QFile::ReadOwner | QFile::WriteOwner);
        if (fault == QLatin1String("name is a folder"))
            QVERIFY(QFileInfo(IniName).isDir());
        else
            QCOMPARE(readFile(IniName), old);
        // The INI name must be the sole entry, hidden ones included: a failed save may not leave
        // its temporary file behind.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({IniName}));
    }

    // A FIFO, a socket, a device or a folder in the file's place counts as no file: nothing is
    // read from it (a FIFO would block the open, /dev/zero never ends) and nothing is written
    // to it; what stands there stays as it was.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("link to a FIFO") << "link to a FIFO";
        QTest::newRow("socket") << "socket";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero";
        QTest::newRow("link to /dev/null") << "link to /dev/null";
        QTest::newRow("folder") << "folder";
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        // The object that must stay unchanged: the INI path itself, or what the link points to.
        QString target = IniName;
        if (kind == QLatin1String("FIFO")) {
            QVERIFY(makeFifo(IniName));
        } else if (kind == QLatin1String("link to a FIFO")) {
            target = QStringLiteral("pipe");
            QVERIFY(makeFifo(target));
            QVERIFY(QFile::link(target, IniName));
        } else if (kind == QLatin1String("socket")) {
            QVERIFY(makeSocketFile(IniName));
        } else if (kind.startsWith(QLatin1String("link to /dev/"))) {
            // "link to " has 8 characters, so mid(8) of "link to /dev/zero" leaves "/dev/zero".
            target = kind.mid(8);
            QVERIFY(QFile::link(target, IniName));
        } else {
            QVERIFY(QDir().mkdir(IniName));
        }
        // The keyword struct is needed because the function stat has the same name and would hide
        // the type.
        struct stat before
        {
        };
        // stat looks at the object without opening it, so it does not block on a FIFO.
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);
        const bool wasLink = QFileInfo(IniName).isSymLink();

        bool loaded = true;
        bool saved = true;
        {
            // Set up before the store is used, so that it covers both load and save, the two calls
            // that could hang on the FIFO.
            FifoRescue rescue(target);
            TIniPropStorage store;
            loaded = store.load();
            QCOMPARE(store.readString(QStringLiteral("edCmd4_Text"), QStringLiteral("design")),
                     QStringLiteral("design"));
            store.writeString(QStringLiteral("edCmd4_Text"), QStringLiteral("GetVersion"));
            saved = store.save();
            QVERIFY2(!rescue.fired(), "blocked on the FIFO");
        }
        QVERIFY(!loaded);
        QVERIFY(!saved);
        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        // An unchanged inode shows that the object was not replaced by a new one of the same kind;
        // st_rdev does the same for the identity of a device.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(QFileInfo(IniName).isSymLink(), wasLink);
        QVERIFY(!QFileInfo(IniName).isFile());
    }

    // A file above the bound counts as unreadable: its values are not used and it is not
    // replaced. One at the bound is read as usual.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the bound") << TIniPropStorage::MaxFileSize << true;
        QTest::newRow("one byte above") << TIniPropStorage::MaxFileSize + 1 << false;
        // The cast gives the value the column's type, which Qt Test requires to match; the number
        // itself would fit an int.
        QTest::newRow("100 MB") << qint64(100) * 1024 * 1024 << false;
    }
    void sizeBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QByteArray content("[MainForm]\nfrmMain_Width=700\n");
        // One long comment line pads the file to the exact size. The two lines above take 29 bytes
        // and the final line end one, so 100 MB, or 104857600 bytes, needs 104857570 semicolons.
        content += QByteArray(size - content.size() - 1, ';');
        content += '\n';
        QCOMPARE(qint64(content.size()), size);
        writeFile(IniName, content);

        TIniPropStorage store;
        QCOMPARE(store.load(), read);
        // 604 is the caller's default, so it tells a refused file from one that was read, which
        // gives 700.
        QCOMPARE(store.readInteger(QStringLiteral("frmMain_Width"), 604), read ? 700 : 604);
        store.writeInteger(QStringLiteral("frmMain_Width"), 650);
        QCOMPARE(store.save(), read);
        const QByteArray after = readFile(IniName);
        // 650 has as many digits as 700, so the length is the same in all rows: the edited file
        // stays exactly at the bound.
        QCOMPARE(after.size(), content.size());
        QCOMPARE(after.startsWith("[MainForm]\nfrmMain_Width=650\n"), read);
        if (!read)
            QVERIFY(after == content);
    }

    // Hostile files the save must still edit as usual, in one pass: many thousand duplicate key
    // lines (each one rewritten), a list section of a hundred thousand lines (replaced), other
    // sections between and after. Made key by key and line by line, this took minutes.
    void largeFileEditedInOnePass()
    {
        const int duplicates = 800000;
        const int items = 100000;
        const QByteArray head = "; big\n[MainForm]\n";
        QByteArray before = head;
        QByteArray expected = head;
        for (int i = 0; i < duplicates; ++i) {
            before += "edCmd4_Text=o\n";
            expected += "edCmd4_Text=GetVersion\n";
            // Once per thousand lines, 800 times in all, an unrelated key breaks up the duplicates
            // and must be copied through in place.
            if (i % 1000 == 0) {
                const QByteArray other = "other" + QByteArray::number(i) + "=keep\n";
                before += other;
                expected += other;
            }
        }
        // frmMain_Width is not in the file yet, so it is added at the end of [MainForm], just
        // before the next header.
        expected += "frmMain_Width=640\n";
        // The comment inside the list section stays; the count and item lines around it are
        // replaced.
        const QByteArray list = "[MainForm.edCmd4_Items]\n; the history\n";
        before += list + "Count=" + QByteArray::number(items) + "\n";
        expected += list + "Count=2\nItem0=GetCharger\nItem1=GetVersion\n";
        for (int i = 0; i < items; ++i)
            before += "Item" + QByteArray::number(i) + "=old\n";
        // The same key name in another section must not be touched, even after 800000 matches in
        // ours.
        const QByteArray tail = "[Tail]\nedCmd4_Text=not ours\n";
        before += tail;
        expected += tail + "\n[New]\nk=v\n";
        // The duplicates take 11.2 million bytes and the items about 1.4 million. Above the bound,
        // the store would refuse the file and the test would no longer measure the edit.
        QVERIFY(before.size() < TIniPropStorage::MaxFileSize);
        writeFile(IniName, before);

        TIniPropStorage store;
        QVERIFY(store.load());
        // The file claims 100000 items, but reading stops at MaxStrings; the save still has to
        // clear all the old lines, not just those that were read.
        QCOMPARE(store.readStrings(QStringLiteral("edCmd4_Items")).size(), TIniPropStorage::MaxStrings);
        store.writeString(QStringLiteral("edCmd4_Text"), QStringLiteral("GetVersion"));
        store.writeStrings(QStringLiteral("edCmd4_Items"),
                           {QStringLiteral("GetCharger"), QStringLiteral("GetVersion")});
        store.writeInteger(QStringLiteral("frmMain_Width"), 600);
        store.writeInteger(QStringLiteral("frmMain_Width"), 640); // the second write wins
        // Writes made before the switch stay with [MainForm]; only k goes to [New], and one save
        // carries both sections.
        store.setSectionName(QStringLiteral("New"));
        store.writeString(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(store.save());
        QCOMPARE(readFile(IniName), expected);
    }

    // The default name is relative: the file goes to whatever folder is current at saving.
    void fileFollowsCurrentDirectory()
    {
        TIniPropStorage store;
        QCOMPARE(store.fileName(), QStringLiteral("./Quorvel.ini"));
        QCOMPARE(store.sectionName(), QStringLiteral("MainForm"));
        // A missing file is no error: load succeeds with nothing in it, which lets the first save
        // create the file.
        QVERIFY(store.load());
        store.writeBoolean(QStringLiteral("chSeparateCmd_Checked"), true);
        QVERIFY(QDir().mkdir(QStringLiteral("later")));
        // The folder changes between load and save, so a path fixed at load time would put the
        // file in the wrong place.
        QVERIFY(QDir::setCurrent(QStringLiteral("later")));
        QVERIFY(store.save());
        // A boolean is stored as 1. IniName is relative too, so this reads from "later", while the
        // next check uses the full path of the folder where the store was loaded.
        QCOMPARE(readFile(IniName), QByteArray("[MainForm]\nchSeparateCmd_Checked=1\n"));
        QVERIFY(!QFile::exists(m_dir->filePath(IniName)));
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestIniStore)
#include "tst_inistore.moc"
