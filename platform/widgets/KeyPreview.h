#pragma once

#include "platform/core/VirtualKeys.h"

#include <QObject>
#include <QPointer>
#include <Qt>
#include <functional>

class QWidget;
class QKeyEvent;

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
