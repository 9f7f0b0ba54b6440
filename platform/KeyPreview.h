#pragma once

#include <QObject>
#include <Qt>
#include <functional>

class QWidget;
class QKeyEvent;

// Platform virtual key codes, as the key handlers expect them.
namespace VK {
constexpr int Back = 8;
constexpr int Return = 13;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int F1 = 112; // F1..F12 are 112..123
} // namespace VK

// Maps a Qt key to the platform virtual key code (0 when it has none).
int virtualKeyOf(int qtKey);

// Lets a window see every key before its focused control: an application-wide event filter
// that hands key-down and key-up events of the window (and of every widget inside it) to the
// handlers first. The handlers get the virtual key code and may set it to 0 to swallow the key.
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
    QWidget* m_window;
    Handler m_keyDown;
    Handler m_keyUp;
};
