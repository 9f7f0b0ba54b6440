// Saving and restoring the main window's values, on the real form, through a real file in a
// scratch folder that is the current directory.
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "platform/core/IniPropStorage.h"
#include "ui/uSettingsPersistence.h"
#include "ui_uFrmMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the round trip between the main window's controls and an ini file: what a save writes,
// what a restore brings back, and which change signals a restore raises. Form builds the bare
// window and flattens its stored state into a list of strings, so two windows compare in one step.
// saveFrom and restoreFrom each use a store of their own, which leaves the file as the only link
// between two forms. The hand-written file test instead keeps one store from load to save. The
// file name is relative, so the folder made by init() must exist before a test reads or writes.
const QString IniName = QStringLiteral("Quorvel.ini");

// The keys of the main section, in the order they are written.
const QStringList MainKeys = {
    "cbRepeatTime4_Text",
    "cbRepeatTime5_Text",
    "cbRepeatTime6_Text",
    "cbRepeatTime7_Text",
    "cbRepeatTime8_Text",
    "cbRepeatTime9_Text",
    "chAutoConnect_Checked",
    "chAutoDetectPort_Checked",
    "chSaveLogToFile_Checked",
    "chSeparateCmd_Checked",
    "edCmd4_Text",
    "edCmd5_Text",
    "edCmd6_Text",
    "edCmd7_Text",
    "edCmd8_Text",
    "edCmd9_Text",
    "textComPortN_Text",
    "frmMain_Width",
    "frmMain_Height",
};

// The main window's form, as the program builds it, without the window's own handlers.
struct Form
{
    Form() { ui.setupUi(&window); }
    QWidget window;
    // Holds plain pointers to the controls; they are children of window, which deletes them, so
    // they are valid only as long as window lives.
    Ui::TfrmMain ui;

    // Finds by object name and gives null for an unknown name or another widget type. values()
    // uses the result unchecked, so each _Text key needs a combo box of that name and each
    // _Checked key a check box.
    QComboBox* combo(const QString& name) const { return window.findChild<QComboBox*>(name); }
    QCheckBox* check(const QString& name) const { return window.findChild<QCheckBox*>(name); }

    // Everything that is stored, as text, to compare whole windows.
    QStringList values() const
    {
        QStringList v;
        // The control's name is the part of the key before the first underscore: "edCmd4_Text"
        // leads to edCmd4. The two frmMain keys match neither suffix and fall through; the size
        // line after the loop covers them.
        for (const QString& key : MainKeys) {
            const QString name = key.section(QLatin1Char('_'), 0, 0);
            if (key.endsWith(QLatin1String("_Text")))
                v << key + QLatin1Char('=') + combo(name)->currentText();
            else if (key.endsWith(QLatin1String("_Checked")))
                v << key + QLatin1Char('=') + QString::number(check(name)->isChecked());
        }
        v << QStringLiteral("size=%1x%2").arg(window.width()).arg(window.height());
        // Only slot 4's list is recorded. Entries are joined with '|', so an empty entry shows as
        // "||", but an entry holding a '|' would look like two.
        v << QStringLiteral("history=") + itemsOf(ui.edCmd4).join(QLatin1Char('|'));
        return v;
    }
};

// The result of load() is ignored on purpose of the first-start case, where there is no file and
// the restore must still run.
void restoreFrom(Form& form)
{
    TIniPropStorage store;
    store.load();
    RestoreMainFormSettings(&form.window, store);
}

// A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
// remaining lines still run.
void saveFrom(Form& form)
{
    TIniPropStorage store;
    SaveMainFormSettings(&form.window, store);
    QVERIFY(store.save());
}

// The keys of one section of the saved file, in file order.
QStringList keysOfSection(const QByteArray& file, const QString& section)
{
    // Every header line switches inSection on or off, so reading ends at the next section. The
    // header must match exactly, including case, and keys are not trimmed. A missing section gives
    // an empty list.
    QStringList keys;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inSection && line.contains(QLatin1Char('=')))
            keys << line.section(QLatin1Char('='), 0, 0);
    }
    return keys;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Replaced for each test function and each data row, so no row finds the ini file of the one
    // before.
    std::unique_ptr<WorkingFolder> m_dir;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<WorkingFolder>();
        QVERIFY(m_dir->isValid());
    }

    // Releases the old folder before the next init(). Without this, the assignment there would
    // construct the new folder first and destroy the old one afterwards.
    void cleanup() { m_dir.reset(); }

    // Without a file every control keeps its design value and no handler runs; the first save
    // then writes every stored value, in order.
    void firstStartThenFirstSave()
    {
        Form form;
        const QStringList design = form.values();
        QCOMPARE(form.window.size(), QSize(604, 580));
        QVERIFY(form.ui.chAutoDetectPort->isChecked());
        // The spies are attached before the restore, since they record only signals sent after
        // their construction.
        QSignalSpy toggled(form.ui.chAutoDetectPort, &QCheckBox::toggled);
        QSignalSpy repeat(form.ui.cbRepeatTime4, &QComboBox::currentTextChanged);
        restoreFrom(form);
        QCOMPARE(form.values(), design);
        QCOMPARE(toggled.count(), 0);
        QCOMPARE(repeat.count(), 0);

        saveFrom(form);
        const QByteArray file = readFile(IniName);
        QCOMPARE(keysOfSection(file, QStringLiteral("MainForm")), MainKeys);
        // The newline on both sides makes the match cover a whole line, so a longer key or value
        // cannot pass by accident.
        QVERIFY(file.contains("\ncbRepeatTime4_Text=OFF\n"));
        QVERIFY(file.contains("\nchAutoDetectPort_Checked=1\n"));
        QVERIFY(file.contains("\nchSaveLogToFile_Checked=0\n"));
        QVERIFY(file.contains("\nfrmMain_Width=604\nfrmMain_Height=580\n"));
        // The design history is empty: its section stays empty, so it is not even written.
        QVERIFY(!file.contains("edCmd4_Items"));
    }

    // A second run comes back as the first one ended; a box whose state differs is switched
    // and its toggled handler runs once, a repeat box whose text changes reports the change.
    void saveThenRestore()
    {
        const QStringList history = {"GetCharger", "!time", "SetLED BacklightOn", "GetVersion"};
        QStringList saved;
        {
            Form first;
            // Indexed by slot - 4: slot 4 gets "1", slot 5 "OFF", slot 8 "abc". The last shows
            // that text which is no number is stored as typed.
            const QStringList repeats = {"1", "OFF", "5", "60", "abc", "120"};
            for (int slot = 4; slot <= 9; ++slot) {
                first.combo(QStringLiteral("cbRepeatTime%1").arg(slot))->setEditText(repeats.at(slot - 4));
                first.combo(QStringLiteral("edCmd%1").arg(slot))
                    ->setEditText(QStringLiteral("GetAnalogSensors %1").arg(slot));
            }
            // Adding the first items to an empty editable combo box selects item 0 and overwrites
            // the edit text. The typed text therefore has to be set after the history. Slot 5 gets
            // no such second call, so its saved text is "only in slot 5".
            first.ui.edCmd4->addItems(history);
            first.ui.edCmd4->setEditText(QStringLiteral("GetWarranty"));
            first.ui.edCmd5->addItems({"only in slot 5"});
            first.ui.chAutoDetectPort->setChecked(false);
            first.ui.chSaveLogToFile->setChecked(true);
            first.ui.chSeparateCmd->setChecked(false);
            first.ui.textComPortN->setEditText(QStringLiteral("TCP:192.168.1.21:2167"));
            first.window.resize(700, 350);
            // Taken before the save, after the last change, as the reference for the second
            // window.
            saved = first.values();
            saveFrom(first);
        }
        QCOMPARE(keysOfSection(readFile(IniName), QStringLiteral("MainForm.edCmd4_Items")),
                 QStringList({"Count", "Item0", "Item1", "Item2", "Item3"}));

        Form second;
        QSignalSpy autoDetect(second.ui.chAutoDetectPort, &QCheckBox::toggled);
        QSignalSpy saveLog(second.ui.chSaveLogToFile, &QCheckBox::toggled);
        QSignalSpy autoConnect(second.ui.chAutoConnect, &QCheckBox::toggled);
        QSignalSpy repeat4(second.ui.cbRepeatTime4, &QComboBox::currentTextChanged);
        QSignalSpy repeat4Edit(second.ui.cbRepeatTime4, &QComboBox::editTextChanged);
        QSignalSpy repeat5(second.ui.cbRepeatTime5, &QComboBox::currentTextChanged);
        restoreFrom(second);

        QCOMPARE(second.values(), saved);
        QCOMPARE(itemsOf(second.ui.edCmd4), history);
        QCOMPARE(second.ui.edCmd4->lineEdit()->text(), QStringLiteral("GetWarranty"));
        QCOMPARE(second.ui.edCmd5->count(), 0); // only slot 4's history is kept
        QCOMPARE(autoDetect.count(), 1);
        QCOMPARE(saveLog.count(), 1);
        QCOMPARE(saveLog.first().first().toBool(), true);
        QCOMPARE(autoConnect.count(), 0); // stored as it already was
        // The text goes from "OFF" to "1" in a single step; a restore that passed through another
        // text on the way would be counted twice.
        QCOMPARE(repeat4.count(), 1);
        QCOMPARE(repeat4.first().first().toString(), QStringLiteral("1"));
        QCOMPARE(repeat4Edit.count(), 1);
        QCOMPARE(repeat5.count(), 0); // "OFF", as designed
        QCOMPARE(second.ui.cbRepeatTime4->lineEdit()->text(), second.ui.cbRepeatTime4->currentText());
    }

    void restoredValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Either a control's object name or one of the words "width", "size" and "history", which
        // restoredValues() handles itself.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::newRow("leading blanks") << QByteArray("[MainForm]\nedCmd4_Text=    GetVersion\n") << "edCmd4"
                                        << "GetVersion";
        // The characters 0x01, 0x02 and 0x1f are dropped from the ends, while 0x7f stays. The
        // escape \x02 ends at 'G' because that is no hex digit; a letter from A to F there would
        // be read as part of it.
        QTest::newRow("control characters")
            << QByteArray("[MainForm]\nedCmd6_Text=\x01\x02GetTime\x7f\x1f\n") << "edCmd6"
            << "GetTime\x7f";
        // The value is taken literally: a comma does not split it into a list and the backslash
        // starts no escape. In the C++ text "\\c" is one backslash and a c.
        QTest::newRow("commas and backslashes")
            << QByteArray("[MainForm]\ntextComPortN_Text=/dev/serial/by-id/a,b\\c\n") << "textComPortN"
            << "/dev/serial/by-id/a,b\\c";
        QTest::newRow("key case ignored")
            << QByteArray("[mainform]\nCBREPEATTIME9_TEXT=2\n") << "cbRepeatTime9"
            << "2";
        QTest::newRow("missing keeps design") << QByteArray("[MainForm]\nother=1\n") << "textComPortN"
                                              << "COM1";
        // A key that is present but empty replaces the design text "COM1"; only an absent key
        // keeps it, as in the row above.
        QTest::newRow("empty text") << QByteArray("[MainForm]\ntextComPortN_Text=\n") << "textComPortN"
                                    << "";
        // Letters read as 0, which clears a box that is checked by design, rather than counting as
        // a missing value.
        QTest::newRow("check box from letters")
            << QByteArray("[MainForm]\nchAutoDetectPort_Checked=abc\n") << "chAutoDetectPort"
            << "0";
        QTest::newRow("check box missing") << QByteArray("[MainForm]\n") << "chSeparateCmd"
                                           << "1";
        QTest::newRow("width from letters") << QByteArray("[MainForm]\nfrmMain_Width=abc\n") << "width"
                                            << "0";
        // Width and height are restored independently, so the one not in the file keeps its design
        // value.
        QTest::newRow("width only") << QByteArray("[MainForm]\nfrmMain_Width=500\n") << "size"
                                    << "500x580";
        QTest::newRow("height only") << QByteArray("[MainForm]\nfrmMain_Height=250\n") << "size"
                                     << "604x250";
        // Count decides how many entries are read. Item1 is missing and becomes an empty entry, so
        // Item2 keeps its position.
        QTest::newRow("history with a hole")
            << QByteArray("[MainForm.edCmd4_Items]\nCount=3\nItem0=a\nItem2=c,d\n") << "history"
            << "a||c,d";
        QTest::newRow("history keeps the typed text")
            << QByteArray("[MainForm.edCmd4_Items]\nCount=2\nItem0=a\nItem1=b\n") << "edCmd4"
            << "design";
        // A count of 0, or none at all as in the next row, leaves the existing list alone instead
        // of emptying it.
        QTest::newRow("history count 0")
            << QByteArray("[MainForm.edCmd4_Items]\nCount=0\nItem0=a\n") << "history"
            << "design";
        QTest::newRow("history without count")
            << QByteArray("[MainForm.edCmd4_Items]\nItem0=a\n") << "history"
            << "design";
    }
    void restoredValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, control);
        QFETCH(QString, value);
        writeFile(IniName, file);
        Form form;
        // Gives the list and the edit text a known value before the restore, so that a kept
        // history can be told from a replaced or emptied one.
        form.ui.edCmd4->addItems({"design"});
        restoreFrom(form);
        QString actual;
        if (control == QLatin1String("width"))
            actual = QString::number(form.window.width());
        else if (control == QLatin1String("size"))
            actual = QStringLiteral("%1x%2").arg(form.window.width()).arg(form.window.height());
        else if (control == QLatin1String("history"))
            actual = itemsOf(form.ui.edCmd4).join(QLatin1Char('|'));
        else if (auto* box = form.check(control))
            actual = QString::number(box->isChecked());
        else
            actual = form.combo(control)->currentText();
        QCOMPARE(actual, value);
    }

    // Through the window's functions a hand-written file loses nothing but the old values of
    // our own keys; what was written to it while the program ran is kept as well.
    void handWrittenFileKeepsItsLines()
    {
        QFile::copy(QStringLiteral(QUORVEL_FIXTURES "/settings/handwritten.ini"), IniName);
        // QFile::copy takes over the source's permissions, so a read-only fixture would otherwise
        // make the append and the save below fail.
        QFile::setPermissions(IniName, QFile::ReadOwner | QFile::WriteOwner);
        Form form;
        // The same store serves the restore and the save, with the file changed in between, so the
        // save has to respect what is on disk by then and not just what was loaded.
        TIniPropStorage store;
        QVERIFY(store.load());
        RestoreMainFormSettings(&form.window, store);
        QCOMPARE(form.ui.textComPortN->currentText(), QStringLiteral("/dev/ttyACM0"));

        QFile edited(IniName);
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("[Added]\nwhile=running\n");
        edited.close();
        // Read after the append, so the added section belongs to what must survive.
        const QByteArray before = readFile(IniName);

        form.ui.edCmd7->setEditText(QStringLiteral("GetMotors"));
        SaveMainFormSettings(&form.window, store);
        QVERIFY(store.save());
        const QByteArray after = readFile(IniName);

        // Drop the lines of our keys from both: the rest is the same, byte for byte.
        QStringList ours = MainKeys;
        ours << "Count"
             << "Item\\d+";
        // Matches a key at the start of any line, in any section, with blanks allowed around it,
        // and takes the line's newline too. Lines the save adds thus vanish without leaving an
        // empty one behind.
        const QRegularExpression ourLine(
            QStringLiteral("^[ \\t]*(%1)[ \\t]*=[^\\n]*\\n").arg(ours.join(QLatin1Char('|'))),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        QCOMPARE(QString::fromUtf8(after).remove(ourLine), QString::fromUtf8(before).remove(ourLine));
        QVERIFY(after.contains("\nedCmd7_Text=GetMotors\n"));
        // The blanks around '=' are still those of the hand-written line.
        QVERIFY(after.contains("\ntextComPortN_Text = /dev/ttyACM0\n"));
        QVERIFY(after.endsWith("[Added]\nwhile=running\n"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
