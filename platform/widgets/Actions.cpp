#include "platform/widgets/Actions.h"

#include "platform/widgets/Guard.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <utility>

// ---- TAction ----

TAction::TAction(const QString& name, TActionList* list) : QObject(list)
{
    setObjectName(name);
    if (list)
        list->add(this);
}

TAction::~TAction()
{
    if (m_list)
        m_list->remove(this);
}

void TAction::setCaption(const QString& c)
{
    if (c == m_caption)
        return;
    m_caption = c;
    for (const auto& control : std::as_const(m_controls)) {
        if (control)
            control->setText(m_caption);
    }
    Q_EMIT changed();
}

void TAction::setHint(const QString& h)
{
    if (h == m_hint)
        return;
    m_hint = h;
    for (const auto& control : std::as_const(m_controls)) {
        if (control)
            control->setToolTip(m_hint);
    }
    Q_EMIT changed();
}

void TAction::setEnabled(bool e)
{
    // Only a real change touches the controls: this runs on every idle pass, and touching a
    // widget posts events that would wake the loop again.
    if (e == m_enabled)
        return;
    m_enabled = e;
    for (const auto& control : std::as_const(m_controls)) {
        if (!control)
            continue;
        control->setEnabled(m_enabled);
        if (m_enabled && m_list && m_list->m_updating)
            m_list->m_enabledInPass.append(control);
    }
    Q_EMIT changed();
}

void TAction::setChecked(bool c)
{
    setCheckState(c ? Qt::Checked : Qt::Unchecked);
}

Qt::CheckState TAction::checkState() const
{
    return m_partial ? Qt::PartiallyChecked : m_checked ? Qt::Checked : Qt::Unchecked;
}

void TAction::setCheckState(Qt::CheckState state)
{
    const bool changedState = state != checkState();
    m_checked = state == Qt::Checked;
    m_partial = state == Qt::PartiallyChecked;
    // Pushed even when the state is unchanged: a box the user toggled on an action that does not
    // check itself automatically may differ from it, and the handler's word is final.
    pushChecked();
    if (changedState)
        Q_EMIT changed();
}

void TAction::pushChecked()
{
    ++m_pushing;
    for (const auto& control : std::as_const(m_controls))
        showCheckState(control);
    --m_pushing;
}

void TAction::showCheckState(QAbstractButton* control) const
{
    if (!control || !control->isCheckable())
        return;
    auto* box = qobject_cast<QCheckBox*>(control);
    if (!box) {
        if (control->isChecked() != m_checked)
            control->setChecked(m_checked);
        return;
    }
    const Qt::CheckState state = checkState();
    if (box->checkState() != state)
        box->setCheckState(state);
    // Tristate only while it shows the third state: a click on a box that is off turns it on.
    if (!m_partial && box->isTristate())
        box->setTristate(false);
}

void TAction::update()
{
    if (m_list) {
        m_list->updateAction(this);
    } else if (onUpdate) {
        Guard::guarded(onUpdate);
    }
}

bool TAction::execute()
{
    return executeFrom(nullptr);
}

bool TAction::executeFrom(QAbstractButton* source)
{
    bool executed = false;
    Guard::guarded([&] {
        update();
        if (!m_enabled) {
            // The box the user (or the program) toggled goes back: nothing ran.
            if (m_partial) {
                pushChecked();
            } else if (source && source->isCheckable()) {
                ++m_pushing;
                source->setChecked(!source->isChecked());
                --m_pushing;
            }
            return;
        }
        if (m_autoCheck)
            setChecked(source && source->isCheckable() ? source->isChecked() : !m_checked);
        if (!onExecute)
            return;
        executed = true;
        // A copy: the handler may replace or clear onExecute while it runs.
        const std::function<void()> handler = onExecute;
        handler();
    });
    return executed;
}

void TAction::bind(QAbstractButton* control)
{
    if (!control || m_controls.contains(control))
        return;
    m_controls.append(control);
    syncControl(control);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // As toggled, and also a click on a partially checked box, which checks it without
        // toggling (Qt counts the third state as checked).
        connect(box, &QCheckBox::stateChanged, this, [this, control] { controlToggled(control); });
    } else if (control->isCheckable()) {
        // toggled covers both a user click (the box has toggled already) and setChecked by the
        // program, which runs the action just like a click.
        connect(control, &QAbstractButton::toggled, this, [this, control] { controlToggled(control); });
    } else {
        connect(control, &QAbstractButton::clicked, this, [this, control] {
            if (m_pushing == 0)
                executeFrom(control);
        });
    }
    // By the time destroyed is emitted the guarded pointer already reads null.
    connect(control, &QObject::destroyed, this,
            [this] { m_controls.removeIf([](const QPointer<QAbstractButton>& c) { return c.isNull(); }); });
}

QList<QAbstractButton*> TAction::boundControls() const
{
    QList<QAbstractButton*> result;
    for (const auto& control : m_controls) {
        if (control)
            result.append(control);
    }
    return result;
}

void TAction::syncControl(QAbstractButton* control)
{
    ++m_pushing;
    control->setText(m_caption);
    control->setToolTip(m_hint);
    control->setEnabled(m_enabled);
    showCheckState(control);
    --m_pushing;
}

void TAction::controlToggled(QAbstractButton* control)
{
    if (m_pushing > 0)
        return;
    executeFrom(control);
}

// ---- TActionList ----

TActionList::TActionList(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        m_idleHook =
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionList::updateAll);
}

TActionList::~TActionList()
{
    disconnect(m_idleHook);
    // The actions are our children and are deleted after this body: they must not call back.
    for (TAction* action : std::as_const(m_actions))
        action->m_list = nullptr;
    m_actions.clear();
}

void TActionList::add(TAction* action)
{
    if (!action || m_actions.contains(action))
        return;
    if (action->m_list && action->m_list != this)
        action->m_list->remove(action);
    action->m_list = this;
    m_actions.append(action);
}

void TActionList::remove(TAction* action)
{
    m_actions.removeAll(action);
    if (action->m_list == this)
        action->m_list = nullptr;
}

TAction* TActionList::find(const QString& name) const
{
    for (TAction* action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void TActionList::updateAction(TAction* action)
{
    if (!action)
        return;
    Guard::guarded([&] {
        bool handled = false;
        if (onUpdate)
            onUpdate(action, handled);
        if (!handled && action->onUpdate)
            action->onUpdate();
    });
}

void TActionList::updateAll()
{
    // An update handler that opens a dialog (an error, say) enters a modal loop that goes idle
    // again: it must not start a second pass over the list meanwhile.
    if (m_updating)
        return;
    m_updating = true;
    // A focused control that goes grey hands the focus on at once, to the next control enabled
    // at that moment (often a text box); a control the same pass enables (Disconnect for Connect
    // and back) should have it, or the next key meant for the buttons replaces the port name.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    m_enabledInPass.clear();
    const bool focusedWasEnabled = focused && focused->isEnabled();
    // A copy: a handler may add or delete actions.
    const QList<TAction*> actions = m_actions;
    for (TAction* action : actions) {
        if (m_actions.contains(action))
            updateAction(action);
    }
    m_updating = false;
    const QList<QPointer<QAbstractButton>> enabled = std::exchange(m_enabledInPass, {});
    if (!focusedWasEnabled || !focused || focused->isEnabled())
        return;
    for (const auto& control : enabled) {
        if (control && control->window() == focused->window() && control->isVisible() &&
            control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
