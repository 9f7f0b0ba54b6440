#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class TActionList;

// A command of the user interface with a category, caption, hint, enabled, checked and
// auto-check state, an execute handler and an update handler. Controls bound to it show
// its caption, enabled state and (check boxes) checked state, and run it when clicked.
class TAction : public QObject
{
    Q_OBJECT
public:
    explicit TAction(const QString& name, TActionList* list = nullptr);
    ~TAction() override;

    QString category() const { return m_category; }
    void setCategory(const QString& c) { m_category = c; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    QString hint() const { return m_hint; }
    void setHint(const QString& h);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    bool checked() const { return m_checked; }
    // Pushes the state to the bound check boxes without running the action again.
    void setChecked(bool c);
    // The same with a third state, partially checked (not known), which counts as not checked;
    // a click on a box showing it checks it.
    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);
    bool autoCheck() const { return m_autoCheck; }
    void setAutoCheck(bool a) { m_autoCheck = a; }

    std::function<void()> onExecute; // may be empty: the action then only lends caption and state
    std::function<void()> onUpdate;  // runs when the list does not handle the update itself

    // Brings the action up to date (list handler, then own handler); when it is then enabled:
    // toggles checked if auto-check and, when it has an execute handler, runs it and returns true.
    // Runs inside the handler guard.
    bool execute();
    // The update step alone.
    void update();

    // Binds a push button or check box: caption, hint, enabled and checked follow the action;
    // a click (or a change of a check box's state made by the program) executes it.
    void bind(QAbstractButton* control);
    QList<QAbstractButton*> boundControls() const;

    TActionList* actionList() const { return m_list; }

Q_SIGNALS:
    void changed();

private:
    friend class TActionList;

    // source: the bound check box whose state change started the execution, if any.
    bool executeFrom(QAbstractButton* source);
    void syncControl(QAbstractButton* control);
    void pushChecked();
    void showCheckState(QAbstractButton* control) const;
    void controlToggled(QAbstractButton* control);

    TActionList* m_list = nullptr;
    QString m_category;
    QString m_caption;
    QString m_hint;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_partial = false; // shown partially checked; m_checked is false then
    bool m_autoCheck = false;
    int m_pushing = 0; // >0 while the action itself writes its bound controls
    QList<QPointer<QAbstractButton>> m_controls;
};

// The list of actions. Its update handler runs first for each action; when it marks the action
// handled, the action's own update handler is skipped. All actions are updated whenever the
// application goes idle (the event dispatcher is about to block) and right before one executes.
class TActionList : public QObject
{
    Q_OBJECT
public:
    explicit TActionList(const QString& name, QObject* parent = nullptr);
    ~TActionList() override;

    std::function<void(TAction* action, bool& handled)> onUpdate;

    void add(TAction* action);
    const QList<TAction*>& actions() const { return m_actions; }
    TAction* find(const QString& name) const;

    void updateAction(TAction* action);
    void updateAll();

private:
    friend class TAction;
    void remove(TAction* action);

    QList<TAction*> m_actions;
    QMetaObject::Connection m_idleHook;
    bool m_updating = false;
    // The controls the running pass has enabled.
    QList<QPointer<QAbstractButton>> m_enabledInPass;
};
