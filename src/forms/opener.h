#pragma once

#include <QObject>
#include <QPointer>

// Windows call back into the window that opened them by name (`load_tasks` on a list, `load_task`
// on a detail window), through a guarded pointer. A misspelt or missing method would otherwise
// fail without a sound, so both cases are reported as false.

// True when `target` is alive and has an invokable method (a slot or Q_INVOKABLE) of that name
// taking no arguments.
bool has_opener_method(const QObject *target, const char *method);
bool has_opener_method(const QMetaObject &type, const char *method);

// Calls `method` on `target` directly; false when the window is gone or has no such method.
bool call_opener(const QPointer<QObject> &target, const char *method);

template <class Window>
bool call_opener(const QPointer<Window> &target, const char *method)
{
    return call_opener(QPointer<QObject>(target.data()), method);
}
