// Window texts translated by component name and property from a real PO file, and the standard
// dialog buttons from the platform texts' file.
#include "platform/core/PoFile.h"
#include "platform/widgets/Actions.h"
#include "platform/widgets/Translator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Builds small PO files in memory, applies them to a widget tree, to an action and to the standard
// dialog buttons, and compares the texts shown afterwards. Entries made here are joined and parsed
// by poOf, and the identifier goes into both the reference line and msgctxt. Strings are pasted in
// unescaped, so arguments must not hold quotes or line breaks. Widget and action texts change
// during the translate call, while open dialog boxes change only once posted events are delivered.
QByteArray entry(const char* id, const char* msgid, const char* msgstr, bool fuzzy = false)
{
    return QByteArray("#: ") + id + "\n" + (fuzzy ? "#, fuzzy\n" : "") + "msgctxt \"" + id + "\"\nmsgid \"" +
           msgid + "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

TPoFile poOf(const QByteArray& body)
{
    // The entry with the empty msgid is the PO header; it declares UTF-8 because the translations
    // hold umlauts and Cyrillic.
    auto file = TPoFile::parse(
        QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n") + body);
    // Ends the whole run, since a helper that returns a value cannot use the QVERIFY macros, and
    // every later comparison would rest on a broken file.
    if (!file)
        qFatal("test PO file does not parse");
    return *file;
}

// A window like ours: a tab page holding a group box whose button is a direct child only visually.
struct Window
{
    // Held by value and the root of all the widgets below, so destroying it deletes them; the
    // pointers are valid only as long as this struct.
    QWidget w;
    QTabWidget* tabs;
    QWidget* page;
    QGroupBox* group;
    QPushButton* button;
    QLabel* label;
    QLineEdit* edit;
    QCheckBox* bound;
    Window()
    {
        w.setObjectName("frmTest");
        w.setWindowTitle("Quorvel");
        tabs = new QTabWidget(&w);
        tabs->setObjectName("PageControl1");
        // Created without a parent because addTab reparents it into the tab widget.
        page = new QWidget;
        page->setObjectName("TabSheet3");
        // The tab widget holds this text, yet its identifier is formed from the page's object
        // name: TabSheet3.Caption.
        tabs->addTab(page, "Options");
        group = new QGroupBox("Version:", page);
        group->setObjectName("GroupBox1");
        auto* lay = new QVBoxLayout(group);
        button = new QPushButton("Connect", group);
        button->setObjectName("Button4");
        button->setToolTip("Connect to the robot");
        lay->addWidget(button);
        label = new QLabel("Robot Time:", group);
        label->setObjectName("lbRobotTime");
        lay->addWidget(label);
        edit = new QLineEdit("Translate author: ", page);
        edit->setObjectName("edTranslateAuthor");
        bound = new QCheckBox("Test mode enabled", page);
        bound->setObjectName("chTestMode");
    }
};

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowTexts();
    void identifiers();
    void actions();
    void platformTexts();
};

void TestTranslator::windowTexts()
{
    Window win;
    // The identifiers are all lower case while the object names and the class name passed below
    // are mixed, so the lookup has to ignore case.
    const TPoFile de =
        poOf(entry("tfrmtest.caption", "Quorvel", "Quorvel DE") +
             entry("tfrmtest.tabsheet3.caption", "Options", "Optionen") +
             entry("tfrmtest.groupbox1.caption", "Version:", "Version:") +
             entry("tfrmtest.button4.caption", "Connect", "Verbinden") +
             entry("tfrmtest.button4.hint", "Connect to the robot", "Mit dem Roboter verbinden") +
             entry("tfrmtest.lbrobottime.caption", "Robot Time:", "Roboterzeit:", true) +
             entry("tfrmtest.edtranslateauthor.text", "Translate author: ", "Übersetzung: ") +
             entry("tfrmtest.chtestmode.caption", "Test mode enabled", "Testmodus ein"));
    // The bound check box takes its caption from its action, not from the file.
    const Translator::SkipRule skip = [&](const QObject* c, Translator::Property p) {
        // True means leave the text alone: for the check box everything but the hint is skipped,
        // so "Testmodus ein" is in the file and still must not appear.
        return c == win.bound && p != Translator::Property::Hint;
    };
    Translator::translate(&win.w, "TfrmTest", de, skip);
    QCOMPARE(win.w.windowTitle(), QStringLiteral("Quorvel DE"));
    QCOMPARE(win.tabs->tabText(0), QStringLiteral("Optionen"));
    QCOMPARE(win.group->title(), QStringLiteral("Version:"));
    QCOMPARE(win.button->text(), QStringLiteral("Verbinden"));
    QCOMPARE(win.button->toolTip(), QStringLiteral("Mit dem Roboter verbinden"));
    QCOMPARE(win.label->text(), QStringLiteral("Robot Time:")); // fuzzy: kept
    QCOMPARE(win.edit->text(), QStringLiteral("Übersetzung: "));
    QCOMPARE(win.bound->text(), QStringLiteral("Test mode enabled"));

    // A second file replaces what it translates; the rest keeps the first language.
    const TPoFile ru = poOf(entry("tfrmtest.button4.caption", "Connect", "Подключить"));
    // The button reads "Verbinden" by now, not the msgid "Connect", so this passes only if the
    // entry is found by identifier rather than by the text on show.
    Translator::translate(&win.w, "TfrmTest", ru, skip);
    QCOMPARE(win.button->text(), QStringLiteral("Подключить"));
    QCOMPARE(win.tabs->tabText(0), QStringLiteral("Optionen"));
}

void TestTranslator::identifiers()
{
    Window win;
    QStringList ids;
    // Gathers the identifiers without any PO file. They keep the case of the object names, and the
    // contains checks below are case-sensitive.
    for (const auto& t : Translator::textsOf(&win.w, "TfrmTest"))
        ids << t.identifier;
    for (const char* id :
         {"TfrmTest.Caption", "TfrmTest.TabSheet3.Caption", "TfrmTest.GroupBox1.Caption",
          "TfrmTest.Button4.Caption", "TfrmTest.Button4.Hint", "TfrmTest.edTranslateAuthor.Text"})
        QVERIFY2(ids.contains(QLatin1String(id)), id);
    // Neither a tab widget nor a line edit has a caption; a button has no edit text.
    QVERIFY(!ids.contains("TfrmTest.PageControl1.Caption"));
    // The text of a line edit is listed under Text and that of a button under Caption; listing
    // either under both would offer the same string twice.
    QVERIFY(!ids.contains("TfrmTest.edTranslateAuthor.Caption"));
    QVERIFY(!ids.contains("TfrmTest.Button4.Text"));
}

void TestTranslator::actions()
{
    QObject module;
    module.setObjectName("ModuleMain");
    auto* list = new TActionList("ActionList1", &module);
    auto* act = new TAction("actGetSchedule", list);
    act->setCaption("Load schedule");
    act->setHint("Load schedule");
    QPushButton button;
    // Ties the button to the action, so the caption set on the action during translation must
    // reach the button as well.
    act->bind(&button);
    const TPoFile de =
        poOf(entry("tmodulemain.actgetschedule.caption", "Load schedule", "Zeitplan laden") +
             entry("TModuleMain.actGetSchedule.Hint", "Load schedule", "Zeitplan vom Roboter laden"));
    // The identifiers name the module and the action but not ActionList1 between them. One entry
    // is in lower case and one in mixed case, and both must match.
    Translator::translate(&module, "TModuleMain", de);
    QCOMPARE(act->caption(), QStringLiteral("Zeitplan laden"));
    QCOMPARE(act->hint(), QStringLiteral("Zeitplan vom Roboter laden"));
    QCOMPARE(button.text(), QStringLiteral("Zeitplan laden"));
}

void TestTranslator::platformTexts()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Taken from the running box before any translation, so the last check compares with what this
    // platform really shows for OK.
    const QString englishOk = box.button(QDialogButtonBox::Ok)->text();
    Translator::setPlatformTexts(poOf(entry("lclstrconsts.rsmbok", "OK", "OK") +
                                      entry("lclstrconsts.rsmbcancel", "Cancel", "Abbrechen")));
    QCoreApplication::sendPostedEvents(); // the language change reaches open boxes as a posted event
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // A box made after the texts were set must have them from the start, without waiting for an
    // event.
    QDialogButtonBox fresh(QDialogButtonBox::Cancel);
    QCOMPARE(fresh.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // The texts apply to the whole process, not to one box; passing no file takes them out again,
    // and the open box must return to its first wording.
    Translator::setPlatformTexts(std::nullopt);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), englishOk);
}

// Widgets need a QApplication, which this macro creates; the GUI-less variant would not do.
QTEST_MAIN(TestTranslator)
#include "tst_translator.moc"
