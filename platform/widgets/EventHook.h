#pragma once

#include <QEvent>
#include <functional>

class QObject;

// Hands every event of one type that reaches target to handler, inside the handler guard, before
// target itself sees it. handler returns true to stop the event there; an exception that escapes
// it is reported and the event goes on. The hook lives as long as target. A page uses this to
// react to events of its own controls (a label's click, a box's key release) without a filter in
// the window class.
void hookEvent(QObject* target, QEvent::Type type, std::function<bool(QEvent* event)> handler);
