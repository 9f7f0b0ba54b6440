#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>
#include <functional>

class QWidget;
class QKeyEvent;

// Platform virtual key codes, as the key handlers expect them.
namespace VK {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18; // Alt
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Prior = 33; // Page Up
constexpr int Next = 34;  // Page Down
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Key0 = 48;    // '0'..'9' are 48..57
constexpr int KeyA = 65;    // 'A'..'Z' are 65..90
constexpr int Numpad0 = 96; // keypad '0'..'9' are 96..105
constexpr int F1 = 112;     // F1..F12 are 112..123
constexpr int F2 = 113;
constexpr int F3 = 114;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
} // namespace VK

// Maps a Qt key to the platform virtual key code (0 when it has none). With the keypad
// modifier, digits and operators map to the keypad codes.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Lets a window see every key before its focused control: an application-wide event filter
// that hands key-down and key-up events of the window (and of every widget inside it, its
// combo box pop-ups included) to the handlers first. The handlers get the virtual key code and
// may set it to 0 to swallow the key; any other value leaves the event as it was. Each press is
// handed over once, whether it comes as a shortcut override, a key press or both; auto-repeated
// presses each count, auto-repeated releases do not.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int& key, Qt::KeyboardModifiers shift)>;

    KeyPreview(QWidget* window, Handler keyDown, Handler keyUp);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(const QWidget* widget) const;
    bool isPropagation(const QEvent* event, const QWidget* receiver) const;

    QPointer<QWidget> m_window;
    Handler m_keyDown;
    Handler m_keyUp;

    // The key event seen last, to recognise the same event handed on to a parent widget.
    const QEvent* m_lastEvent = nullptr;
    int m_lastType = 0;
    QPointer<QWidget> m_lastReceiver;

    // A shortcut override already handed over, waiting for the key press of the same keystroke.
    bool m_overridePending = false;
    int m_overrideKey = 0;
    Qt::KeyboardModifiers m_overrideModifiers;
    bool m_overrideAutoRepeat = false;
    bool m_overrideSwallowed = false;
};
