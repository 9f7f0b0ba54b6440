/*
 * Installs an event filter object that is also a child of the object it watches, so Qt deletes it
 * with that object and the caller has nothing to keep or free.
 */
#include "platform/widgets/EventHook.h"

#include "platform/widgets/Guard.h"

#include <QObject>

namespace {

class EventHook : public QObject
{
public:
    EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(target), m_target(target), m_type(type), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_target || event->type() != m_type)
            return false;
        bool stop = false;
        // If the handler throws, the assignment never happens and stop stays false, so the event
        // goes on.
        Guard::guarded([&] { stop = m_handler(event); });
        return stop;
    }

private:
    QObject* m_target;
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_handler;
};

} // namespace

void hookEvent(QObject* target, QEvent::Type type, std::function<bool(QEvent* event)> handler)
{
    new EventHook(target, type, std::move(handler));
}
