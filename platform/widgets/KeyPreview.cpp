#include "platform/widgets/KeyPreview.h"

#include "platform/widgets/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstddef>

namespace {

struct KeyCode
{
    int qtKey;
    int vk;
};

// Keys whose codes differ from Qt's; letters and digits share theirs.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, VK::Back},
    {Qt::Key_Tab, VK::Tab},
    {Qt::Key_Backtab, VK::Tab},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, VK::Return},
    {Qt::Key_Enter, VK::Return},
    {Qt::Key_Shift, VK::Shift},
    {Qt::Key_Control, VK::Control},
    {Qt::Key_Alt, VK::Menu},
    {Qt::Key_AltGr, VK::Menu},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, VK::Escape},
    {Qt::Key_Space, VK::Space},
    {Qt::Key_PageUp, VK::Prior},
    {Qt::Key_PageDown, VK::Next},
    {Qt::Key_End, VK::End},
    {Qt::Key_Home, VK::Home},
    {Qt::Key_Left, VK::Left},
    {Qt::Key_Up, VK::Up},
    {Qt::Key_Right, VK::Right},
    {Qt::Key_Down, VK::Down},
    {Qt::Key_Select, 41},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, VK::Insert},
    {Qt::Key_Delete, VK::Delete},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Shifted digits: the code names the key, not the character (US layout).
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    // The punctuation keys, plain and shifted.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// The keypad's own codes, for keys that carry the keypad modifier.
constexpr KeyCode kKeypadCodes[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

template <std::size_t N> int lookUp(const KeyCode (&table)[N], int qtKey)
{
    for (const KeyCode& k : table) {
        if (k.qtKey == qtKey)
            return k.vk;
    }
    return 0;
}

} // namespace

int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK::Numpad0 + (qtKey - Qt::Key_0);
        if (const int vk = lookUp(kKeypadCodes, qtKey))
            return vk;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK::F1 + (qtKey - Qt::Key_F1);
    return lookUp(kKeyCodes, qtKey);
}

KeyPreview::KeyPreview(QWidget* window, Handler keyDown, Handler keyUp)
    : m_window(window), m_keyDown(std::move(keyDown)), m_keyUp(std::move(keyUp))
{
    if (qApp)
        qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::belongsToWindow(const QWidget* widget) const
{
    // Up the parent chain; a combo box's list pops up in a window of its own whose parent is
    // the combo box, so pop-ups are crossed. Dialogs are windows of their own keys: not ours.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == m_window)
            return true;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

bool KeyPreview::isPropagation(const QEvent* event, const QWidget* receiver) const
{
    // A key event the focused widget ignored is handed to its parents one by one, and the
    // application's filters see it each time. The same event at a parent of the receiver we
    // saw last is that, not a new keystroke.
    if (event != m_lastEvent || event->type() != m_lastType || !m_lastReceiver)
        return false;
    for (const QWidget* w = m_lastReceiver->parentWidget(); w; w = w->parentWidget()) {
        if (w == receiver)
            return true;
    }
    return false;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType() || !m_window)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!belongsToWindow(widget))
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);

    if (isPropagation(event, widget)) {
        m_lastReceiver = widget;
        return false;
    }
    m_lastEvent = event;
    m_lastType = type;
    m_lastReceiver = widget;

    const auto handOver = [keyEvent](const Handler& handler) {
        const int vk = virtualKeyOf(keyEvent->key(), keyEvent->modifiers());
        if (!handler || vk == 0)
            return false;
        int key = vk;
        Guard::guarded([&] { handler(key, keyEvent->modifiers()); });
        return key == 0;
    };

    bool swallow = false;
    if (type == QEvent::KeyRelease) {
        m_overridePending = false;
        // Auto-repeat comes as release and press pairs on some systems: only the final
        // release is a key-up.
        if (!keyEvent->isAutoRepeat())
            swallow = handOver(m_keyUp);
    } else {
        // A key that is a shortcut elsewhere first comes as a shortcut override; when no
        // shortcut takes it, the key press of the same keystroke follows at once.
        const bool sameKeystroke =
            type == QEvent::KeyPress && m_overridePending && keyEvent->key() == m_overrideKey &&
            keyEvent->modifiers() == m_overrideModifiers && keyEvent->isAutoRepeat() == m_overrideAutoRepeat;
        m_overridePending = false;
        if (sameKeystroke) {
            swallow = m_overrideSwallowed;
        } else {
            swallow = handOver(m_keyDown);
            if (type == QEvent::ShortcutOverride) {
                m_overridePending = true;
                m_overrideKey = keyEvent->key();
                m_overrideModifiers = keyEvent->modifiers();
                m_overrideAutoRepeat = keyEvent->isAutoRepeat();
                m_overrideSwallowed = swallow;
            }
        }
    }
    if (swallow) {
        // Accepting the shortcut override keeps the key from any shortcut as well.
        event->accept();
        return true;
    }
    return false;
}
