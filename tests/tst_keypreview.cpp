// Key preview: the window sees every key of its widgets before the focused control, once per
// keystroke, in platform virtual key codes, and may swallow it.

#include "platform/widgets/KeyPreview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// One handler call, with the key code as it arrived. The equality operator lets QCOMPARE check a
// whole list, so an extra, missing or misplaced event fails a test as surely as a wrong code.
struct Seen
{
    bool down;
    int key;
    bool operator==(const Seen& o) const { return down == o.down && key == o.key; }
};

// A window with an editable combo box, a line edit, a plain child and a window-wide F5
// shortcut, under preview.
struct Window
{
    // Declared first because the initialisers of refresh and preview take its address. Members are
    // destroyed in reverse order, so preview goes while the window and the lists its handlers
    // write to still exist.
    QWidget window;
    QComboBox* combo = new QComboBox;
    QLineEdit* edit = new QLineEdit;
    QWidget* plain = new QWidget;
    QAction* refresh = new QAction(&window);
    QList<Seen> seen;
    // Off by default with -1 and not 0, because 0 is the code virtualKeyOf gives an unknown key.
    int swallowKey = -1; // virtual key the key-down handler swallows
    int refreshes = 0;
    // Both handlers take the key by reference, so what record() writes goes back to the preview.
    // They capture this, which ties the preview to the object it was made in.
    KeyPreview preview{&window, [this](int& key, Qt::KeyboardModifiers) { record(true, key); },
                       [this](int& key, Qt::KeyboardModifiers) { record(false, key); }};

    Window()
    {
        // The three controls were created without a parent; adding them to this layout makes them
        // children of the window, which then deletes them.
        auto* layout = new QVBoxLayout(&window);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("GetVersion"), QStringLiteral("GetCharger")});
        layout->addWidget(combo);
        layout->addWidget(edit);
        layout->addWidget(plain);
        refresh->setShortcut(Qt::Key_F5);
        // Being a child of the window does not make the shortcut work; the action must also be
        // added to a widget.
        window.addAction(refresh);
        QObject::connect(refresh, &QAction::triggered, [this] { ++refreshes; });
        window.show();
    }

    // Notes the key before zeroing it, so a swallowed key still appears in seen under its real
    // code. With swallowKey 65, pressing A appends {true, 65} and then hands back 0; the release
    // is left alone.
    void record(bool down, int& key)
    {
        seen.append({down, key});
        if (down && key == swallowKey)
            key = 0;
    }
    QList<int> downs() const
    {
        QList<int> result;
        for (const Seen& s : seen) {
            if (s.down)
                result.append(s.key);
        }
        return result;
    }
};

// Turns a data row's target name into a widget of this particular Window, since rows are built
// before any window exists. A name not listed gives the window itself, which is what the "window"
// row relies on.
QWidget* targetOf(Window& w, const QString& name)
{
    if (name == QLatin1String("combo editor"))
        return w.combo->lineEdit();
    if (name == QLatin1String("combo popup")) {
        // The list has to be open to take keys, and while open it sits in a popup window of its
        // own, not inside the main one.
        w.combo->showPopup();
        return w.combo->view();
    }
    if (name == QLatin1String("line edit"))
        return w.edit;
    if (name == QLatin1String("plain child"))
        return w.plain;
    return &w.window;
}

} // namespace

class TstKeyPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void virtualKeys_data();
    void virtualKeys();
    void seesKeysOfItsWidgets_data();
    void seesKeysOfItsWidgets();
    void keyStillReachesControl();
    void swallowedKey();
    void shortcutKeyOncePerPress();
    void autoRepeat();
    void otherWindowsNotPreviewed();
};

void TstKeyPreview::virtualKeys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("vk");

    const int none = Qt::NoModifier;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << 9;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 40;
    // Function keys count up from 112, so Fn is 111 + n: F4 gives 115 and F12 gives 123.
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("F4") << int(Qt::Key_F4) << none << 115;
    QTest::newRow("F9") << int(Qt::Key_F9) << none << 120;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
    QTest::newRow("A") << int(Qt::Key_A) << none << 65;
    // Letter codes are those of the capital, with or without Shift; lower-case typing gives the
    // same numbers in the tests below.
    QTest::newRow("Z with Shift") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << 90;
    QTest::newRow("0") << int(Qt::Key_0) << none << 48;
    QTest::newRow("9") << int(Qt::Key_9) << none << 57;
    // The keypad flag moves a digit to another range: 5 is 53 on the main row but 96 + 5 = 101
    // here. The next row shows that the flag leaves an arrow at 37.
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
    QTest::newRow("keypad arrow") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << 37;
    // Qt reports the character typed, "!", while a virtual key names the physical key, so the
    // expected code is that of the digit 1.
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49;
    // 0 means no virtual key, the same value a handler writes to swallow one.
    QTest::newRow("unknown") << int(Qt::Key_unknown) << none << 0;
}

void TstKeyPreview::virtualKeys()
{
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, vk);
    QCOMPARE(virtualKeyOf(qtKey, Qt::KeyboardModifiers(modifiers)), vk);
}

void TstKeyPreview::seesKeysOfItsWidgets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("vk");

    QTest::newRow("F5 in combo editor") << QStringLiteral("combo editor") << int(Qt::Key_F5) << 116;
    QTest::newRow("Enter in line edit") << QStringLiteral("line edit") << int(Qt::Key_Return) << 13;
    QTest::newRow("Up in combo popup") << QStringLiteral("combo popup") << int(Qt::Key_Up) << 38;
    QTest::newRow("Left, ignored and handed to parents")
        << QStringLiteral("plain child") << int(Qt::Key_Left) << 37;
    QTest::newRow("Backspace on the window") << QStringLiteral("window") << int(Qt::Key_Backspace) << 8;
}

void TstKeyPreview::seesKeysOfItsWidgets()
{
    QFETCH(QString, target);
    QFETCH(int, qtKey);
    QFETCH(int, vk);

    Window w;
    QWidget* widget = targetOf(w, target);
    QTest::keyClick(widget, Qt::Key(qtKey));
    // Comparing the full list catches double reports: a key seen again as a shortcut override, or
    // again at each parent it is handed to, would add entries.
    QCOMPARE(w.seen, (QList<Seen>{{true, vk}, {false, vk}}));
    // A second press of the same key is a keystroke of its own.
    QTest::keyClick(widget, Qt::Key(qtKey));
    // Dropping duplicates by key code alone would lose this press and leave a single entry.
    QCOMPARE(w.downs(), (QList<int>{vk, vk}));
}

void TstKeyPreview::keyStillReachesControl()
{
    Window w;
    int returns = 0;
    QObject::connect(w.edit, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClicks(w.edit, QStringLiteral("ab"));
    QTest::keyClick(w.edit, Qt::Key_Return);
    QTest::keyClicks(w.combo->lineEdit(), QStringLiteral("x"));
    QCOMPARE(w.edit->text(), QStringLiteral("ab"));
    QCOMPARE(returns, 1);
    // Only the end is checked because the editor already holds the first item's text when typing
    // starts.
    QVERIFY(w.combo->currentText().endsWith(QLatin1Char('x')));
    // One list covers both controls in typing order: a, b, Return, x.
    QCOMPARE(w.downs(), (QList<int>{65, 66, 13, 88}));
}

void TstKeyPreview::swallowedKey()
{
    Window w;
    w.swallowKey = 65; // 'A'
    QTest::keyClicks(w.edit, QStringLiteral("bab"));
    // The handler heard three presses but the edit received two; the swallowed one is missing from
    // the text and present in the list.
    QCOMPARE(w.edit->text(), QStringLiteral("bb"));
    QCOMPARE(w.downs(), (QList<int>{66, 65, 66}));
}

void TstKeyPreview::shortcutKeyOncePerPress()
{
    // F5 is a shortcut of the window: it comes as a shortcut override, then (unless the
    // shortcut takes it) as a key press. The handler hears it once per press either way.
    Window w;
    w.window.activateWindow();
    // A window shortcut fires only in the active window, so without this wait the count of
    // refreshes below could stay 0.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edit->setFocus();

    QTest::keyClick(w.edit, Qt::Key_F5);
    QCOMPARE(w.downs(), QList<int>{116});
    QCOMPARE(w.refreshes, 1);

    // Swallowed: neither the shortcut nor the control gets it.
    w.swallowKey = 116;
    QTest::keyClick(w.edit, Qt::Key_F5);
    // The list still holds the first press, so one new entry is expected, while refreshes stays at
    // 1.
    QCOMPARE(w.downs(), (QList<int>{116, 116}));
    QCOMPARE(w.refreshes, 1);
}

void TstKeyPreview::autoRepeat()
{
    // Holding a key: every repeated key-down counts; only the final release is a key-up.
    Window w;
    // Sends one plain press, then two rounds of a repeated press followed by a release also marked
    // as repeat. Those two releases must leave no entry.
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(w.edit, &press);
        if (repeat) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w.edit, &release);
        }
    }
    // Without the repeat flag this is the real release, the one expected as {false, 38}.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w.edit, &release);
    QCOMPARE(w.seen, (QList<Seen>{{true, 38}, {true, 38}, {true, 38}, {false, 38}}));
}

void TstKeyPreview::otherWindowsNotPreviewed()
{
    // A dialog of the window has keys of its own.
    Window w;
    // The dialog is a child of the previewed window yet a window itself, so a preview that
    // followed parents past the window boundary would record these keys.
    QDialog dialog(&w.window);
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(&dialog, Qt::Key_F5);
    QVERIFY(w.seen.isEmpty());
}

QTEST_MAIN(TstKeyPreview)
#include "tst_keypreview.moc"
