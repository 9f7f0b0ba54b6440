// Languages at run time through the whole program: real PO files in a language folder beside a
// stand-in executable, the start-up choice, the language box, the caption with the version, and
// the shipped translations checked against the program's own texts.
#include "ProgramFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/PoFile.h"
#include "platform/widgets/Translator.h"
#include "rules/ustrres.h"
#include "ui/uDataModule.h"
#include "ui/uFrmConnectionOptions.h"
#include "ui/uFrmMain.h"
#include "ui/uTranslations.h"

#include "rules/BuildSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QtTest>

namespace {

// The entry with the empty msgid is the PO header and declares the charset needed for the Cyrillic
// and accented texts. It ends in a blank line, so entries can be appended directly.
const QByteArray kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Builds one PO entry with the identifier both as reference and as context. The texts go in
// unescaped, so quotes or backslashes in them would have to be escaped by the caller. The closing
// blank line separates it from the next entry.
QByteArray entry(const char* id, const char* msgid, const char* msgstr, bool fuzzy = false)
{
    return QByteArray("#: ") + id + "\n" + (fuzzy ? "#, fuzzy\n" : "") + "msgctxt \"" + id + "\"\nmsgid \"" +
           msgid + "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

// Covers the lookup cases in one file: identifiers in lower and in mixed case, a fuzzy entry that
// must be ignored, and a last entry that carries no identifier.
QByteArray german()
{
    return kHeader + entry("tfrmmain.caption", "Quorvel", "Quorvel-DE") +
           entry("TModuleMain.actConnect.Caption", "Connect", "Verbinden") +
           entry("tfrmmain.tabsheet3.caption", "Options", "Optionen") +
           entry("tfrmmain.lbrobottime.caption", "Robot Time:", "Roboterzeit:") +
           entry("tfrmmain.lbllang.caption", "Language:", "Sprache:", true) +
           entry("ustrres.runtimerinsecond", "in seconds", "in Sekunden") +
           // found by its English text: the file has no entry with its identifier
           "msgid \"COM port not detect\"\nmsgstr \"COM-Port nicht erkannt\"\n\n";
}

// Leaves out the tab, the robot time label and the COM port message on purpose:
// secondLanguageAndUnusableFiles() checks what those show when Russian follows German.
QByteArray russian()
{
    return kHeader + entry("tfrmmain.caption", "Quorvel", "Quorvel-RU") +
           entry("TModuleMain.actConnect.Caption", "Connect", "Подключить") +
           entry("ustrres.runtimerinsecond", "in seconds", "в секундах");
}

// A file without the caption's entry.
QByteArray french()
{
    return kHeader + entry("tfrmmain.tabsheet3.caption", "Options", "Paramètres");
}

// Creates missing folders and replaces an existing file. A failed QVERIFY here marks the test as
// failed but returns just from this function, so the caller carries on.
void writeFile(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body);
}

QString versionTwo()
{
    return QStringLiteral("%1.%2").arg(QUORVEL_VERSION_MAJOR).arg(QUORVEL_VERSION_MINOR);
}

// The expected window title: the translated name sits in parentheses after the fixed one, for
// example "Quorvel (Quorvel-DE)" followed by three spaces and the version. Both arguments are
// filled in one pass, so a percent sign in the name would not be taken for a placeholder.
QString captionWith(const QString& inner)
{
    return QStringLiteral("Quorvel (%1)   ver %2").arg(inner, versionTwo());
}

// Picks a language of the box as a user does: the item becomes current, then it is activated.
void pickLanguage(const QString& name)
{
    QComboBox* box = frmMain->ui.cbLanguage;
    const int index = box->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The folder of the shipped files, set by the build. It is distinct from the languages folder
// under m_program, which is the one the program under test reads.
QString languages()
{
    return QStringLiteral(QUORVEL_LANGUAGES);
}

// The language variables cleared, then the given ones set.
void setEnvironment(const QHash<QByteArray, QByteArray>& vars)
{
    // Cleared first so that the locale of the machine running the tests cannot choose the
    // language.
    for (const char* name : {"LC_CTYPE", "LANG", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    for (auto it = vars.begin(); it != vars.end(); ++it)
        qputenv(it.key().constData(), it.value());
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startupLanguage_data();
    void startupLanguage();
    void languageBox();
    void typedAndEmptyCodes();
    void secondLanguageAndUnusableFiles();
    void damagedEntrySkippedAndTold();
    void potIsCurrent();
    void shippedTranslationsComplete_data();
    void shippedTranslationsComplete();
    void shippedTranslationsApplied_data();
    void shippedTranslationsApplied();
    void englishCorrections();
    void nothingClippedAtDesignSize_data();
    void nothingClippedAtDesignSize();

private:
    // The shipped translation files, in place of the test's own, beside the stand-in executable.
    void shipLanguages()
    {
        // The folder must be emptied first: QFile::copy does not overwrite, so the small
        // Quorvel.de.po from init() would otherwise survive in place of the shipped one.
        QDir(m_program.filePath("languages")).removeRecursively();
        QDir().mkpath(m_program.filePath("languages"));
        for (const QString& name : QDir(languages()).entryList({"*.po"}, QDir::Files))
            QFile::copy(languages() + "/" + name, m_program.filePath("languages/" + name));
        // The documents beside a program that is not installed: the About page links the guide.
        writeFile(m_program.filePath("doc/TRANSLATING.md"), "# Translating");
    }
    // What the About page's link shows after its prefix.
    static QString linkShown()
    {
        // The link depends on the build: a configured address is shown as it is, otherwise the
        // name of the guide that shipLanguages() puts in the doc folder.
        const QString url = QStringLiteral(QUORVEL_TRANSLATE_URL);
        return url.isEmpty() ? QStringLiteral("TRANSLATING.md") : url;
    }
    // One folder serves the whole run, which is why init() empties it instead of relying on a new
    // one.
    QTemporaryDir m_program; // the stand-in executable's folder
    QString languageFile(const char* name) const
    {
        return m_program.filePath(QStringLiteral("languages/") + QLatin1String(name));
    }
};

void TestLanguages::init()
{
    // Without a usable temporary folder the files below would go to the wrong place, so the test
    // stops here.
    QVERIFY(m_program.isValid());
    QDir(m_program.filePath("languages")).removeRecursively();
    QDir(m_program.filePath("doc")).removeRecursively();
    writeFile(languageFile("Quorvel.de.po"), german());
    writeFile(languageFile("Quorvel.ru.po"), russian());
    // Russian alone gets a platform file. German and French have none, and languageBox() uses that
    // gap to check that standard buttons return to English.
    writeFile(languageFile("lclstrconsts.ru.po"),
              kHeader + "#: lclstrconsts.rsmbcancel\nmsgid \"Cancel\"\nmsgstr \"Отмена\"\n");
    writeFile(languageFile("Quorvel.fr.po"), french());
    // The msgid has no closing quote, so the file cannot be parsed. It is still offered in the
    // language box; choosing it must change nothing.
    writeFile(languageFile("Quorvel.xx.po"), kHeader + "msgid \"broken\n"); // damaged
    writeFile(languageFile("README.md"), "not a translation");
    // Points the program at the temporary folder. Together with the cleared arguments and
    // environment below, a test starts in English unless it sets a language itself.
    Translations::setProgramLocation(m_program.path(), QStringLiteral("Quorvel"));
    Translations::setArguments({});
    setEnvironment({});
}

void TestLanguages::cleanup()
{
    // These settings outlive the ProgramFixture. Left in place, Russian button texts or German
    // resource strings would leak into the next test's supposedly English start.
    Translations::setProgramLocation(QString(), QString());
    Translator::setPlatformTexts(std::nullopt);
    ustrres::resetToEnglish();
}

void TestLanguages::startupLanguage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("selected"); // the language box's text: the language in force
    // The test's folder has no English file: English is in force and the box selects nothing.
    QTest::newRow("English") << QStringList{} << QByteArray() << QByteArray() << captionWith("Quorvel")
                             << "Connect"
                             << "";
    QTest::newRow("LC_CTYPE first") << QStringList{"--lang", "ru"} << QByteArray("de_DE.UTF-8")
                                    << QByteArray("ru_RU.UTF-8") << captionWith("Quorvel-DE") << "Verbinden"
                                    << "Deutsch";
    QTest::newRow("then the command line")
        << QStringList{"-l", "de", "--LANG", "ru"} << QByteArray() << QByteArray("de_DE.UTF-8")
        << captionWith("Quorvel-RU") << "Подключить"
        << "Русский";
    QTest::newRow("then LANG") << QStringList{} << QByteArray() << QByteArray("ru_RU.UTF-8")
                               << captionWith("Quorvel-RU") << "Подключить"
                               << "Русский";
    QTest::newRow("no file for the code")
        << QStringList{} << QByteArray("pt_BR.UTF-8") << QByteArray() << captionWith("Quorvel") << "Connect"
        << "";
}

void TestLanguages::startupLanguage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, lcCtype);
    QFETCH(QByteArray, lang);
    QFETCH(QString, caption);
    QFETCH(QString, connect);
    QFETCH(QString, selected);
    Translations::setArguments(args);
    QHash<QByteArray, QByteArray> env;
    if (!lcCtype.isEmpty())
        env.insert("LC_CTYPE", lcCtype);
    if (!lang.isEmpty())
        env.insert("LANG", lang);
    setEnvironment(env);
    ProgramFixture program;
    program.start();
    QCOMPARE(frmMain->windowTitle(), caption);
    QCOMPARE(ModuleMain->actConnect->caption(), connect);
    QCOMPARE(frmMain->ui.Button4->text(), connect);
    QCOMPARE(frmMain->ui.cbLanguage->currentText(), selected);
}

void TestLanguages::languageBox()
{
    ProgramFixture program;
    program.start();
    QStringList items;
    for (int i = 0; i < frmMain->ui.cbLanguage->count(); ++i)
        items << frmMain->ui.cbLanguage->itemText(i);
    // Each language once by its own name, in order; the platform's catalogue is no language.
    QCOMPARE(items, (QStringList{"Deutsch", "Français", "xx", "Русский"}));

    const auto pick = pickLanguage;
    pick("Deutsch");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE"));
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Optionen"));
    QCOMPARE(frmMain->ui.lbRobotTime->text(), QStringLiteral("Roboterzeit:"));
    QCOMPARE(frmMain->ui.lblLang->text(), QStringLiteral("Language:")); // fuzzy entry unused
    QCOMPARE(frmMain->RepeatBoxes[4]->toolTip(), QStringLiteral("in Sekunden"));
    QCOMPARE(ustrres::errorcomportnotdetect(), QStringLiteral("COM-Port nicht erkannt")); // by msgid
    // The same language again gives the same caption.
    pick("Русский");
    pick("Deutsch");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE"));

    // Russian brings the platform's Russian texts with it.
    pick("Русский");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-RU"));
    QCOMPARE(frmMain->LanguageFile(), languageFile("Quorvel.ru.po"));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));

    // A file without the caption's entry keeps the parenthesised part.
    pick("Français");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-RU"));
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Paramètres"));
    // No platform file for French: the buttons are English again.
    QDialogButtonBox box2(QDialogButtonBox::Cancel);
    QCOMPARE(box2.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

void TestLanguages::typedAndEmptyCodes()
{
    // German on the command line and Russian in LANG make the two fallbacks of an empty code
    // distinguishable.
    Translations::setArguments({"--lang", "de"});
    setEnvironment({{"LANG", "ru_RU.UTF-8"}});
    ProgramFixture program;
    program.start();
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE")); // start-up: LC_CTYPE unset, command line
    QComboBox* box = frmMain->ui.cbLanguage;
    box->setFocus();
    // Selected so that the first typed letter replaces the old content instead of being added to
    // it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, "r");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE")); // "r": no such file, nothing changes
    // Each keystroke is tried as a code at once: the box now reads "ru", which has a file, so the
    // language changes without Enter.
    QTest::keyClicks(box, "u");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-RU"));
    QCOMPARE(ModuleMain->actConnect->caption(), QStringLiteral("Подключить"));
    // Clearing the box: the empty code falls back to the command line.
    box->lineEdit()->clear();
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE"));
    // Without a command line the empty code falls back to LANG.
    Translations::setArguments({});
    // The box is already empty, and clearing it again would signal no change. Typing a letter that
    // matches no file gives the next clear something to do.
    QTest::keyClicks(box, "x");
    box->lineEdit()->clear();
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-RU"));
}

void TestLanguages::secondLanguageAndUnusableFiles()
{
    ProgramFixture program;
    program.start();
    frmMain->ApplyLanguage("de");
    frmMain->ComposeCaption();
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Optionen"));
    QCOMPARE(ustrres::errorcomportnotdetect(), QStringLiteral("COM-Port nicht erkannt"));
    // The box shows the language in force, however it was chosen.
    QCOMPARE(frmMain->ui.cbLanguage->currentText(), QStringLiteral("Deutsch"));

    frmMain->ApplyLanguage("ru");
    frmMain->ComposeCaption();
    QCOMPARE(frmMain->ui.cbLanguage->currentText(), QStringLiteral("Русский"));
    // What the second file translates changes; the other window texts keep the first language;
    // resource strings are the second language or English.
    QCOMPARE(ModuleMain->actConnect->caption(), QStringLiteral("Подключить"));
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Optionen"));
    QCOMPARE(frmMain->ui.lbRobotTime->text(), QStringLiteral("Roboterzeit:"));
    QCOMPARE(frmMain->RepeatBoxes[9]->toolTip(), QStringLiteral("в секундах"));
    QCOMPARE(ustrres::errorcomportnotdetect(), QStringLiteral("COM port not detect"));

    // A damaged file and a code without a file change nothing, not even the resource strings.
    frmMain->ApplyLanguage("xx");
    frmMain->ComposeCaption();
    frmMain->ApplyLanguage("zz");
    frmMain->ComposeCaption();
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-RU"));
    QCOMPARE(frmMain->RepeatBoxes[9]->toolTip(), QStringLiteral("в секундах"));
    QCOMPARE(frmMain->LanguageFile(), languageFile("Quorvel.ru.po"));
    QVERIFY(program.errors.isEmpty());
    QVERIFY(program.messages.isEmpty());
}

// One entry broken by hand (a missing quote): the window comes up in the language with every
// other entry, and the user is told once which file and line were skipped.
void TestLanguages::damagedEntrySkippedAndTold()
{
    QByteArray german = ::german();
    const QByteArray good = entry("tfrmmain.tabsheet3.caption", "Options", "Optionen");
    QVERIFY(german.contains(good));
    german.replace(
        good, entry("tfrmmain.tabsheet3.caption", "Options", "Optionen").replace("\"Optionen\"", "Optionen"));
    writeFile(languageFile("Quorvel.de.po"), german);
    Translations::setArguments({"--lang", "de"});
    ProgramFixture program;
    program.start();
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel-DE"));
    QCOMPARE(ModuleMain->actConnect->caption(), QStringLiteral("Verbinden"));
    QCOMPARE(frmMain->ui.lbRobotTime->text(), QStringLiteral("Roboterzeit:"));
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Options"));
    // The header is four lines, each entry five: the broken translation, the third one's, is on
    // line 18.
    QCOMPARE(program.messages,
             QStringList{
                 QStringLiteral("The translation file \"%1\" has entries that could not be read (line 18): "
                                "they were skipped, the rest is used.")
                     .arg(languageFile("Quorvel.de.po"))});
    // Once: choosing the language again says nothing more.
    frmMain->ApplyLanguage("de");
    QCOMPARE(program.messages.size(), 1);
    QVERIFY(program.errors.isEmpty());
}

void TestLanguages::potIsCurrent()
{
    ProgramFixture program;
    program.start();
    QFile pot(languages() + "/Quorvel.pot");
    QVERIFY(pot.open(QIODevice::ReadOnly));
    const QByteArray onDisk = pot.readAll();
    // Read before collect() runs, so the comparison at the end reveals any change that collecting
    // makes to the window.
    const QString link = frmMain->ui.Label8->text();
    const QString credit = frmMain->ui.edTranslateAuthor->text();
    const QByteArray current = Translations::potOf(Translations::collect());
    // Compares bytes, so a difference in entry order or line ends counts as out of date just as a
    // changed text does.
    QVERIFY2(onDisk == current,
             "languages/Quorvel.pot is out of date: run `make pot` and translate the new texts");
    // Collecting leaves the window as it was.
    QCOMPARE(frmMain->ui.Label8->text(), link);
    QCOMPARE(frmMain->ui.edTranslateAuthor->text(), credit);
}

void TestLanguages::shippedTranslationsComplete_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("de") << "de";
    QTest::newRow("ru") << "ru";
    QTest::newRow("en") << "en"; // made from the template: the way back to English
}

// Checks each text of the template against one translation, then checks that the matching platform
// file covers every standard text the translator asks for.
void TestLanguages::shippedTranslationsComplete()
{
    QFETCH(QString, code);
    const auto pot = TPoFile::read(languages() + "/Quorvel.pot");
    QVERIFY(pot.has_value());
    QVERIFY(!pot->entries().isEmpty());
    const auto po = TPoFile::read(languages() + "/Quorvel." + code + ".po");
    QVERIFY2(po.has_value(), "the translation does not parse");
    QStringList missing;
    for (const TPoFile::Entry& e : pot->entries()) {
        // Starts as a null string and is set just by a usable, non-empty translation, so isNull()
        // below means that nothing matched.
        QString found;
        for (const TPoFile::Entry& t : po->entries()) {
            // The msgid must match too. If a template text is reworded while the translation keeps
            // the old msgid, the identifier still fits but the entry is stale and counts as
            // missing.
            if (t.identifier == e.identifier && !t.fuzzy && !t.msgstr.isEmpty() && t.msgid == e.msgid)
                found = t.msgstr;
        }
        if (found.isNull())
            missing << e.identifier;
    }
    // Gathering the identifiers first lets one failed run name everything that has to be
    // translated.
    QVERIFY2(
        missing.isEmpty(),
        qPrintable(QStringLiteral("untranslated, fuzzy or stale in Quorvel.") + code + QStringLiteral(".po") +
                   (code == QLatin1String("en") ? QStringLiteral(" (`make pot` writes it)") : QString()) +
                   QStringLiteral(": ") + missing.join(", ")));
    const auto platform = TPoFile::read(languages() + "/lclstrconsts." + code + ".po");
    QVERIFY(platform.has_value());
    for (const Translator::PlatformText& t : Translator::platformTexts())
        QVERIFY2(!platform->byIdentifier(QStringLiteral("lclstrconsts.") + QLatin1String(t.key)).isNull(),
                 t.key);
}

void TestLanguages::shippedTranslationsApplied_data()
{
    shippedTranslationsComplete_data();
}

void TestLanguages::shippedTranslationsApplied()
{
    QFETCH(QString, code);
    shipLanguages();
    ProgramFixture program;
    program.start();
    const QList<Translations::Item> english = Translations::collect();
    // A schedule loaded before the language changes.
    frmMain->ShowSchedule(Schedule::readSchedule(
        QStringLiteral("GetSchedule\r\nSun 00:00 - None -\r\nMon 08:15 H\r\nHoliday 9:00 H\r\n")));
    frmMain->ApplyLanguage(code);
    frmMain->ComposeCaption();
    QCOMPARE(frmMain->LanguageFile(), languageFile(qPrintable("Quorvel." + code + ".po")));
    // Every tab and every action now shows the translation.
    const auto po = TPoFile::read(frmMain->LanguageFile());
    QVERIFY(po.has_value());
    for (int i = 0; i < frmMain->ui.PageControl1->count(); ++i) {
        const QString id = "TfrmMain." + frmMain->ui.PageControl1->widget(i)->objectName() + ".Caption";
        QCOMPARE(frmMain->ui.PageControl1->tabText(i), po->byIdentifier(id));
    }
    for (TAction* a : ModuleMain->ActionList1->actions()) {
        if (!a->caption().isEmpty())
            QCOMPARE(a->caption(), po->byIdentifier("TModuleMain." + a->objectName() + ".Caption"));
    }
    // The menus made in code: the scan picture's.
    for (QAction* item : ModuleMain->PopupMenuScan->actions())
        QCOMPARE(item->text(), po->byIdentifier("TModuleMain." + item->objectName() + ".Caption"));
    QCOMPARE(frmConnectionOptions->ui.BitBtn2->text(),
             po->byIdentifier("TfrmConnectionOptions.BitBtn2.Caption"));
    QCOMPARE(frmMain->ui.Label8->text(), po->byIdentifier("TfrmMain.Label8.Caption") + linkShown());
    QCOMPARE(ustrres::runtimerinsecond(), po->byIdentifier("ustrres.runtimerinsecond"));
    // The schedule's titles and the robot's day names as the page shows them; a name no robot
    // day has stays as written.
    QTableWidget* schedule = frmMain->ui.listSchedule;
    QCOMPARE(schedule->horizontalHeaderItem(0)->text(), po->byIdentifier("ustrres.scheduleday"));
    QCOMPARE(schedule->horizontalHeaderItem(1)->text(), po->byIdentifier("ustrres.scheduletime"));
    QCOMPARE(schedule->item(0, 0)->text(), po->byIdentifier("ustrres.schedulesun"));
    QCOMPARE(schedule->item(1, 0)->text(), po->byIdentifier("ustrres.schedulemon"));
    QCOMPARE(schedule->item(2, 0)->text(), QStringLiteral("Holiday"));
    if (code != QLatin1String("en"))
        QVERIFY(schedule->item(1, 0)->text() != QLatin1String("Mon"));
    QCOMPARE(schedule->item(1, 1)->text(), QStringLiteral("08:15"));
    // The platform's own message follows the program's resource strings.
    QCOMPARE(ETransportError(2, "x").message(),
             po->byIdentifier("ustrres.errorcommunication").arg(2).arg("x"));
    QCOMPARE(frmMain->windowTitle(), captionWith(po->byIdentifier("TfrmMain.Caption")));
    QVERIFY(english.size() > 50);

    // Picking the English file brings every text back.
    pickLanguage("English");
    QCOMPARE(frmMain->windowTitle(), captionWith("Quorvel"));
    QCOMPARE(frmMain->ui.PageControl1->tabText(0), QStringLiteral("Options"));
    QCOMPARE(ModuleMain->actConnect->caption(), QStringLiteral("Connect"));
    const auto englishFile = TPoFile::read(languageFile("Quorvel.en.po"));
    QVERIFY(englishFile.has_value());
    QCOMPARE(frmMain->ui.Memo1->toPlainText(), englishFile->byIdentifier("TfrmMain.Memo1.Lines"));
    QCOMPARE(ustrres::runtimerinsecond(), QStringLiteral("in seconds"));
    QCOMPARE(frmMain->RepeatBoxes[4]->toolTip(), QStringLiteral("in seconds"));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// The English file carries good English where the design text (the msgid) is not: every entry
// that says something else than its msgid is a finished translation, and the window shows it.
void TestLanguages::englishCorrections()
{
    const auto po = TPoFile::read(languages() + "/Quorvel.en.po");
    QVERIFY(po.has_value());
    QStringList unfinished;
    int corrected = 0;
    for (const TPoFile::Entry& e : po->entries()) {
        if (e.msgstr == e.msgid)
            continue;
        ++corrected;
        if (e.msgstr.isEmpty() || e.fuzzy)
            unfinished << e.identifier;
    }
    QVERIFY2(unfinished.isEmpty(), qPrintable("empty or fuzzy in Quorvel.en.po: " + unfinished.join(", ")));
    QVERIFY(corrected > 10);

    shipLanguages();
    ProgramFixture program;
    program.start();
    const QString caution = frmMain->ui.Memo2->toPlainText();
    pickLanguage("English");
    QCOMPARE(frmMain->ui.Memo2->toPlainText(), po->byIdentifier("TfrmMain.Memo2.Lines"));
    QVERIFY(frmMain->ui.Memo2->toPlainText() != caution);
    QVERIFY(!frmMain->ui.Memo2->toPlainText().contains(QStringLiteral("akkumy")));
    QCOMPARE(frmMain->ui.btnEnableVaccum->text(), po->byIdentifier("TModuleMain.actChrEnableVaccum.Caption"));
    QVERIFY(!frmMain->ui.btnEnableVaccum->text().contains(QStringLiteral("Vaccum")));
}

void TestLanguages::nothingClippedAtDesignSize_data()
{
    QTest::addColumn<QString>("code");
    // An empty code loads no file, so this row measures the design texts themselves. The rows
    // added next measure the shipped translations.
    QTest::newRow("en") << "";
    shippedTranslationsComplete_data();
}

// Every caption of a label, button, check box, group box and tab fits its control at the design
// size: what a user would see cut off in a longer language.
void TestLanguages::nothingClippedAtDesignSize()
{
    QFETCH(QString, code);
    shipLanguages();
    ProgramFixture program;
    program.start();
    if (!code.isEmpty()) {
        frmMain->ApplyLanguage(code);
        frmMain->ComposeCaption();
    }
    frmMain->resize(604, 580);
    QStringList clipped;
    QTabBar* tabs = frmMain->ui.PageControl1->tabBar();
    frmConnectionOptions->show(); // laid out like the pages; it is checked after the last one
    for (int page = 0; page <= frmMain->ui.PageControl1->count(); ++page) {
        const bool dialog = page == frmMain->ui.PageControl1->count();
        if (!dialog)
            frmMain->ui.PageControl1->setCurrentIndex(page);
        ProgramFixture::idle(10);
        if (page == 0 && tabs->sizeHint().width() > frmMain->ui.PageControl1->width())
            clipped << QStringLiteral("tabs need %1, have %2")
                           .arg(tabs->sizeHint().width())
                           .arg(frmMain->ui.PageControl1->width());
        QWidget* shown = dialog ? frmConnectionOptions : frmMain->ui.PageControl1->currentWidget();
        for (QWidget* w : shown->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(shown->window()))
                continue;
            QString text;
            int need = 0;
            int needHeight = 0;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->text().isEmpty() || l->pixmap().cacheKey() != 0)
                    continue;
                text = l->text();
                if (l->textFormat() == Qt::RichText) {
                    // What shows of a link is its text, not its address.
                    QTextDocument shownText;
                    shownText.setHtml(l->text());
                    text = shownText.toPlainText();
                }
                if (l->wordWrap()) {
                    needHeight = l->heightForWidth(l->width());
                } else {
                    need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin() + 2 * l->frameWidth();
                }
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (b->text().isEmpty() || qobject_cast<QComboBox*>(b->parentWidget()))
                    continue;
                text = b->text();
                // A push button's size hint has a minimum width of its own: measure the text.
                need = qobject_cast<QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(b->text()) + 6
                                                     : b->sizeHint().width();
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (g->title().isEmpty())
                    continue;
                text = g->title();
                need = g->fontMetrics().horizontalAdvance(g->title()) + 16;
            } else {
                continue;
            }
            if ((need && need > w->width()) || (needHeight && needHeight > w->height()))
                clipped << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                               .arg(w->objectName(), text)
                               .arg(need)
                               .arg(needHeight)
                               .arg(w->width())
                               .arg(w->height());
        }
    }
    frmConnectionOptions->hide();
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
