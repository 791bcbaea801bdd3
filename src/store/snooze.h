#pragma once

#include <QDateTime>
#include <QList>

// The reminders the user asked to see again later ("یادآوری ۱۰ دقیقه بعد" in a detail window),
// for this run only. The detail window puts a task here and the tray's reminder check takes it
// out when its time comes, so neither needs the other: the registry is the store's, in memory,
// one per process, used on the GUI thread only.
namespace snooze {

// How long after the press the reminder comes again.
inline constexpr qint64 delay_msecs = 10 * 60 * 1000;

struct Snoozed {
    int task_id = 0;
    QDateTime due;   // by the program's clock
};

// The task's reminder comes again delay_msecs after now (app_clock); a second press moves it.
void remind_later(int task_id);
// When the task's reminder comes again; a null QDateTime when it is not snoozed.
QDateTime due_of(int task_id);
// Every snoozed reminder, the earliest first.
QList<Snoozed> pending();
// Takes the task's reminder out: it was shown, or will never be.
void forget(int task_id);
// Empties the registry (tests).
void clear();

} // namespace snooze
