// The About page: its lines from the build settings (any of which may be empty), the documents'
// folder found from the program's own folder, the translation link with and without a web page,
// and the page of the running program as a user sees it.
#include "ProgramFixture.h"
#include "rules/uAbout.h"
#include "ui/uFrmMain.h"
#include "ui/uTranslations.h"

#include "rules/BuildSettings.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

// Checks the About page in two layers. The rule functions are called directly with hand-made
// settings and temporary folders, and the last test starts the whole program in an imitated
// installed layout, then reads and clicks its page. Tests with rows take them from the function of
// the same name ending in _data, and each starts from its own copy of the settings. The
// whole-program test changes state that belongs to the process (URL handlers and the program's
// location), so it sets this before the start and undoes it after the stop.
Q_DECLARE_METATYPE(About::Settings)

namespace {

// The field translateUrl is not set here; translationLink() fills it from its row. Expected texts
// elsewhere repeat these literals, so a changed value must be changed there too.
About::Settings full()
{
    About::Settings s;
    s.name = "Quorvel";
    s.version = "1.2.3.4";
    s.author = "A. Author";
    s.web1 = "https://one.example/";
    s.web2 = "https://two.example/";
    s.email = "a@example.org";
    s.messenger = "@author";
    s.translationRepo = "https://tr.example/";
    s.sourceRepo = "https://src.example/";
    s.donate1 = "Account 1";
    s.donate2 = "Account 2";
    s.license = "GPL-3.0-or-later";
    s.qtVersion = "6.4.2";
    s.documentation = "/usr/share/doc/quorvel";
    s.year = "2026";
    return s;
}

// Makes the missing parent folders and an empty file, which is closed when f goes out of scope. A
// failing QVERIFY returns from this helper only: the test is marked as failed, but its caller runs
// on.
void touch(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Receives what the link label asks the desktop to open.
class Opened : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can check the count and the sequence as well as the
    // addresses.
    QList<QUrl> urls;
public Q_SLOTS:
    // Has to stay a slot of this name: QDesktopServices finds it at run time through the string
    // "open".
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memoLines_data();
    void memoLines();
    void documentationFolder();
    void translationLink_data();
    void translationLink();
    void pageOfTheProgram();
};

void TestAbout::memoLines_data()
{
    // Column names must match the QFETCH names in memoLines(), which looks them up at run time.
    QTest::addColumn<About::Settings>("settings");
    QTest::addColumn<QStringList>("lines");
    const QString dashes(40, '-');
    QTest::newRow("every setting") << full()
                                   << QStringList{dashes,
                                                  "Quorvel 1.2.3.4",
                                                  dashes,
                                                  "",
                                                  "Author: A. Author",
                                                  "https://one.example/",
                                                  "https://two.example/",
                                                  "E-mail: a@example.org",
                                                  "Messenger: @author",
                                                  "",
                                                  "Translations: https://tr.example/",
                                                  "Source code: https://src.example/",
                                                  "",
                                                  "Поддержать автора:",
                                                  "Account 1",
                                                  "Account 2",
                                                  "",
                                                  "License: GPL-3.0-or-later",
                                                  "Qt version: 6.4.2",
                                                  "Documentation: /usr/share/doc/quorvel",
                                                  "",
                                                  "2026"};
    // Each group loses lines but keeps at least one, so every separating blank line stays. With
    // the version empty the title is "Quorvel" without a trailing space, and an empty
    // documentation path takes its label along.
    About::Settings some = full();
    some.version.clear();
    some.web1.clear();
    some.email.clear();
    some.translationRepo.clear();
    some.donate1.clear();
    some.documentation.clear();
    QTest::newRow("empty lines left out") << some
                                          << QStringList{dashes,
                                                         "Quorvel",
                                                         dashes,
                                                         "",
                                                         "Author: A. Author",
                                                         "https://two.example/",
                                                         "Messenger: @author",
                                                         "",
                                                         "Source code: https://src.example/",
                                                         "",
                                                         "Поддержать автора:",
                                                         "Account 2",
                                                         "",
                                                         "License: GPL-3.0-or-later",
                                                         "Qt version: 6.4.2",
                                                         "",
                                                         "2026"};
    // The year is empty as well, so the list ends with the Qt line and no blank line follows it.
    About::Settings bare;
    bare.name = "Quorvel";
    bare.qtVersion = "6.4.2";
    // Whole groups go, the donation heading with its lines, and no blank line doubles.
    QTest::newRow("nearly nothing") << bare
                                    << QStringList{dashes, "Quorvel", dashes, "", "Qt version: 6.4.2"};
}

void TestAbout::memoLines()
{
    QFETCH(About::Settings, settings);
    QFETCH(QStringList, lines);
    QCOMPARE(About::memoLines(settings), lines);
}

void TestAbout::documentationFolder()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // Two levels below the prefix, so that "../../share/doc/quorvel" leads from lib/quorvel back
    // to the prefix and on to its share/doc/quorvel.
    const QString program = prefix.filePath("lib/quorvel");
    QVERIFY(QDir().mkpath(program));
    const QString relative = "../../share/doc/quorvel";
    // Neither the installed folder nor doc/ beside the program.
    QCOMPARE(About::documentationFolder(program, relative), QString());
    // Beside a program that is not installed.
    QVERIFY(QDir().mkpath(program + "/doc"));
    QCOMPARE(About::documentationFolder(program, relative), program + "/doc");
    // The installed folder comes first, named without "..".
    QVERIFY(QDir().mkpath(prefix.filePath("share/doc/quorvel")));
    // The doc folder made for the previous check still exists, so this shows which of two present
    // folders wins; the order of the steps matters.
    QCOMPARE(About::documentationFolder(program, relative), prefix.filePath("share/doc/quorvel"));
}

void TestAbout::translationLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("docs");
    QTest::addColumn<bool>("guide");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("toGuide");
    QTest::newRow("web page") << "https://translate.example/quorvel" << true << true
                              << "https://translate.example/quorvel" << false;
    QTest::newRow("no web page: the guide") << "" << true << true << "TRANSLATING.md" << true;
    // An empty "shown" stands for no link at all; the test then expects an invalid target too.
    QTest::newRow("no guide in the documents") << "" << true << false << "" << false;
    QTest::newRow("no documents") << "" << false << false << "" << false;
}

void TestAbout::translationLink()
{
    QFETCH(QString, url);
    QFETCH(bool, docs);
    QFETCH(bool, guide);
    QFETCH(QString, shown);
    QFETCH(bool, toGuide);
    QTemporaryDir dir;
    About::Settings s = full();
    s.translateUrl = url;
    // With docs false the path is empty, although the temporary folder itself exists.
    s.documentation = docs ? dir.path() : QString();
    if (guide)
        touch(dir.filePath("TRANSLATING.md"));
    const About::Link link = About::translationLink(s);
    QCOMPARE(link.shown, shown);
    if (shown.isEmpty())
        QVERIFY(!link.target.isValid());
    else
        QCOMPARE(link.target, toGuide ? QUrl::fromLocalFile(dir.filePath("TRANSLATING.md")) : QUrl(url));
}

// The running program in the installed layout: no placeholder anywhere on the page, the build's
// own settings, the documents' folder, and the link opening what it names.
void TestAbout::pageOfTheProgram()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString program = prefix.filePath("lib/quorvel");
    QVERIFY(QDir().mkpath(program));
    // Cleaned of "..", because the page's documentation line and the opened file URLs are compared
    // with this path as plain text.
    const QString docs =
        QDir::cleanPath(QDir(program).absoluteFilePath(QStringLiteral(QUORVEL_DOCDIR_FROM_PROGRAM)));
    // Both guides are made before the program starts, so they are there whenever the page looks
    // for them.
    touch(docs + "/TRANSLATING.md");
    touch(docs + "/USERGUIDE.md");
    Translations::setProgramLocation(program, QStringLiteral("Quorvel"));
    Opened opened;
    // Both schemes are caught, so clicks are recorded in opened instead of starting the desktop's
    // own browser or viewer.
    QDesktopServices::setUrlHandler("file", &opened, "open");
    QDesktopServices::setUrlHandler("https", &opened, "open");
    {
        ProgramFixture fixture;
        fixture.start();
        const QString memo = frmMain->ui.MemoAbout->toPlainText();
        const QStringList lines = memo.split('\n');
        QVERIFY2(!memo.contains('<') && !memo.contains(".invalid"), qPrintable(memo));
        // Three line breaks in a row would mean two blank lines together.
        QVERIFY(!memo.contains("\n\n\n"));
        QCOMPARE(lines.value(1), QStringLiteral("Quorvel ") + QStringLiteral(QUORVEL_VERSION_STRING));
        QVERIFY(lines.contains(QStringLiteral("License: GPL-3.0-or-later")));
        // qVersion() is the version of the Qt library loaded at run time, not the one compiled
        // against.
        QVERIFY(lines.contains(QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion())));
        QVERIFY(lines.contains(QStringLiteral("Documentation: ") + docs));
        QCOMPARE(lines.last(), QStringLiteral("2026"));
        const QString credit = frmMain->ui.edTranslateAuthor->text();
        QVERIFY(!credit.contains('(') && !credit.contains('<'));
        // One direction only: a credit requires a translator in the build settings, but a
        // translator set there does not require a credit here.
        QVERIFY(credit.isEmpty() || !QStringLiteral(QUORVEL_TRANSLATOR).isEmpty());

        // Fixed at build time, so one build runs only one of the two branches below.
        const QString url = QStringLiteral(QUORVEL_TRANSLATE_URL);
        QTest::mouseClick(frmMain->ui.Label8, Qt::LeftButton);
        QCOMPARE(opened.urls.size(), 1);
        if (url.isEmpty()) {
            QCOMPARE(frmMain->ui.Label8->text(), QStringLiteral("Translate: TRANSLATING.md"));
            QCOMPARE(opened.urls.first(), QUrl::fromLocalFile(docs + "/TRANSLATING.md"));
        } else {
            QCOMPARE(frmMain->ui.Label8->text(), QStringLiteral("Translate: ") + url);
            QCOMPARE(opened.urls.first(), QUrl(url));
        }

        // The guides are links, named by what they are, that open the files.
        QLabel* documents = frmMain->ui.lbDocuments;
        // isHidden() tells whether the label itself was hidden; isVisible() would also be false
        // merely because its page is not the current one.
        QVERIFY(!documents->isHidden());
        QVERIFY(documents->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        QTextDocument shown;
        // Goes through a text document to drop the markup, leaving the words a user reads.
        shown.setHtml(documents->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Documentation: User guide \u00b7 Translation guide"));
        QStringList hrefs;
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).globalMatch(documents->text());
        while (it.hasNext())
            hrefs << it.next().captured(1);
        QCOMPARE(hrefs.size(), 2);
        // Forgets the address opened by the click on Label8, so that only the two guides are
        // compared below.
        opened.urls.clear();
        // Emits the label's signal directly, which spares finding where each link is drawn; the
        // order of the hrefs, user guide first, is therefore checked too.
        for (const QString& href : hrefs)
            emit documents->linkActivated(href);
        QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(docs + "/USERGUIDE.md"),
                                           QUrl::fromLocalFile(docs + "/TRANSLATING.md")}));
        fixture.stop();
    }
    // The handlers are registered for the whole process while opened is local, so they must go
    // before it is destroyed on return.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    Translations::setProgramLocation(QString(), QString());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
