#pragma once

#include "store/undo.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The writes the windows make to a task that exists, one function per action. Each opens its own
// connection, begins as a write (so the busy wait covers taking the lock), checks the row in the
// same transaction, commits once and, after the commit, sends the change notice. A failure throws
// DbError and leaves nothing of the action behind.

enum class WriteResult {
    written,     // the task changed
    unchanged,   // the task was already so (done twice, reopened twice): nothing written
    missing,     // there is no such task (another window deleted it)
};

// What a write that went through hands back to its window, when the window asks for it.
struct WriteReport {
    UndoStep undo = {};                 // how to put back every row it touched
    int next_occurrence = 0;            // done: the occurrence of a recurring task it created
    bool next_occurrence_kept = false;  // restore: the next occurrence was changed since, so it stays
};

// Marks a task done, with today as its done day. A task already done keeps the day it was done.
// A recurring task also gets its next occurrence, in the same transaction: a new open task with
// its title, type, sender, description, attachment and rule, created today, dated (for a meeting
// or webinar its event date, at the same time; else its follow-up date, at the same hour) on the
// rule's next day after its own date that is not past, at the top of that day's manual order.
WriteResult mark_task_done(int task_id, WriteReport *report = nullptr);

// What the day a reopened task comes back on is chosen from.
struct RestoreFacts {
    QString next_follow_date = {};
    QStringList followup_next_dates = {};   // the follow-ups' next dates, newest first
    QString deadline;
    QString today;
};
// Its own next date, else the newest one a follow-up set, else its deadline, else today; a real
// day in another writing comes back in the stored one.
QString restore_date(const RestoreFacts &facts);

// Reopens a done task: "باز", no done day, and for a task that is not a meeting or webinar a next
// follow-up date by restore_date, so it comes back on a day. One not done is left as it is.
// A recurring task's next occurrence, made when it was done, is removed while it is still exactly
// as it was made (its place in the order aside); one changed since stays, and the report says so.
WriteResult restore_task(int task_id, WriteReport *report = nullptr);

// Deletes a task with its follow-ups, both or neither. An attached file is only named by the task
// and stays where it is.
WriteResult delete_task(int task_id, WriteReport *report = nullptr);

// A follow-up as the form gives it: dates and the hour already in their stored writing.
struct FollowUp {
    QString follow_date = {};
    QString person = {};
    QString result = {};
    QString next_follow_date = {};
    QString next_follow_time = {};   // the hour of the next follow-up, "HH:MM" or empty for none
};
// Logs a follow-up and moves the task to its next date and hour (an empty hour clears the old
// one, which belonged to the old date), awaiting follow-up; both or neither.
WriteResult save_followup(int task_id, const FollowUp &followup, WriteReport *report = nullptr);

// The fields an edit writes; a field without a value keeps what is stored, byte for byte.
struct TaskEdit {
    std::optional<QString> title = std::nullopt;
    std::optional<QString> task_type = std::nullopt;
    std::optional<QString> sender = std::nullopt;
    std::optional<QString> create_date = std::nullopt;
    std::optional<QString> deadline = std::nullopt;
    std::optional<QString> next_follow_date = std::nullopt;
    std::optional<QString> description = std::nullopt;
    std::optional<QVariant> file_path = std::nullopt;   // a null QVariant stores NULL
    std::optional<QString> letter_number = std::nullopt;
    std::optional<QString> letter_date = std::nullopt;
    std::optional<QString> event_date = std::nullopt;
    std::optional<QString> event_time = std::nullopt;
    std::optional<QString> follow_time = std::nullopt;
    std::optional<QString> recurrence = std::nullopt;   // Recurrence::to_text()
};
// Writes the edited fields in one statement; an edit with no field is `unchanged` for a task
// that exists.
WriteResult update_task(int task_id, const TaskEdit &edit, WriteReport *report = nullptr);

// A row of a day's list as it was shown: its task and the priority it was read with.
struct ShownPriority {
    int task_id;
    int priority;
};
// The priority the manual order gives its first row; the next gets one less, and so on.
inline constexpr int first_priority = 1000;
// The manual order of a day's list: the first row gets first_priority, the next one less, and so
// on, in one commit. Only rows whose priority changes are written.
void save_order(const QList<ShownPriority> &rows_in_order, WriteReport *report = nullptr);
