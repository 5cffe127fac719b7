// Event plumbing shared by every control: the class library's event types, the guarded
// call through which every handler runs, and the focus events of windowed controls.
#pragma once

#include <QAction>
#include <QFocusEvent>
#include <QObject>
#include <functional>

// A handler bound to a component's event. Sender is the component that fired it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Runs a handler so that no exception ever unwinds through Qt: whatever escapes goes to the
// application's default error box. Does nothing for an unassigned handler.
void CallEvent(const TNotifyEvent& event, QObject* sender);

// Runs any callable under the same guard.
template <class F>
void Guarded(F&& f);

// A form's handler as an event: `Button1->OnClick = Handler(this, &TForm1::Button1Click);`.
// A handler that takes no sender is called without one.
template <class Form>
TNotifyEvent Handler(Form* form, void (Form::*handler)(QObject*))
{
    return [form, handler](QObject* sender) { (form->*handler)(sender); };
}
template <class Form>
TNotifyEvent Handler(Form* form, void (Form::*handler)())
{
    return [form, handler](QObject*) { (form->*handler)(); };
}

// Runs an event whenever a component that has no event fields of its own (a menu command, a
// plain tool button) emits `signal`, under the same guard; the component is the sender. The
// binding ends with `context`.
template <class Component, class Signal>
void Bind(Component* component, Signal signal, QObject* context, TNotifyEvent event)
{
    QObject::connect(component, signal, context,
                     [component, event = std::move(event)] { CallEvent(event, component); });
}
// A menu command.
inline void Bind(QAction* command, QObject* context, TNotifyEvent event)
{
    Bind(command, &QAction::triggered, context, std::move(event));
}

namespace ui_detail {
void HandleCurrentException(QObject* sender);
}

template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        ui_detail::HandleCurrentException(nullptr);
    }
}

// OnEnter/OnExit of a windowed control. They follow the focus moving between the controls of
// a window; a window being activated or deactivated, or a popup opening, fires neither.
template <class QtBase>
class TWinControl : public QtBase {
public:
    using QtBase::QtBase;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    static bool IsWindowSwitch(Qt::FocusReason r)
    {
        return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QtBase::focusInEvent(e);
        if (!IsWindowSwitch(e->reason())) CallEvent(OnEnter, this);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QtBase::focusOutEvent(e);
        if (!IsWindowSwitch(e->reason())) CallEvent(OnExit, this);
    }
};
