// The task detail window for each status, with and without follow-up history and attachment,
// a meeting with its own date and hour, and the call waiting with a follow-up hour (both offer
// to remind again ten minutes later).
#include "gallery.h"

#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/vocabulary.h"
#include "views/task_detail.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>

namespace {

// Wide sizes are above the window's thresholds, compact ones below.
const QSize detail_wide(900, 760);
const QSize detail_compact(700, 600);

// One row of the case table. The name becomes the suffix of the entry's name, the type also
// decides whether the task is an event, and the two flags are independent of each other: the
// meeting has history but no attachment.
struct DetailCase {
    QString name;
    QString type;
    // An invalid QVariant means the task has no status, as in the no_status row; it differs from
    // the done status, so done_date stays null too.
    QVariant status;
    bool history;
    bool attachment;
};

// Puts one task of the case into an empty database and returns nothing; the task is id 1.
void prepare(const DetailCase &c)
{
    // Emptying comes first because the follow-ups below and TaskDetail(1) both use the id 1
    // literally, so the task has to be the first row inserted.
    gallery_fixture::empty_database();
    const QString today = app_clock::today_string();
    const QString last_week = app_clock::today().add_days(-7).to_string();
    const QString next_week = app_clock::today().add_days(7).to_string();
    // An event fills event_date and event_time and leaves the deadline and follow-up date empty;
    // other types do the reverse. A meeting is today at 14:30, while a letter has its deadline in
    // seven days and its follow-up today.
    const bool event = is_event_type(c.type);
    // Stays null without an attachment, so file_path is then given no path.
    QVariant file;
    if (c.attachment) {
        const QString path = QDir(APP_DATA_PATH()).filePath(QStringLiteral("پاسخ نامه & پیوست.pdf"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("%PDF-1.4\n");
        file = path;
    }
    Connection db;
    // The values are matched to the columns by position, so a new column needs its value at the
    // same place in the list. Three of them depend on the case: done_date is set just for the done
    // status, the event pair for events, and follow_time for calls.
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, next_follow_date, "
                           "description, file_path, status, done_date, event_date, event_time, follow_time) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {event ? QStringLiteral("جلسه هماهنگی پروژه <فاز دوم>") : QStringLiteral("پاسخ به نامه اداره کل درباره بودجه"),
             c.type, QStringLiteral("اداره کل امور مالی"), last_week, event ? QString() : next_week,
             event ? QString() : today,
             QStringLiteral("پیش‌نویس پاسخ تا پایان هفته آماده شود.\nنسخه PDF برای مدیر ارسال شود."), file, c.status,
             c.status == QVariant(task_status::done) ? QVariant(today) : QVariant(),
             event ? QVariant(today) : QVariant(), event ? QVariant(QStringLiteral("14:30")) : QVariant(),
             c.type == task_type::call ? QVariant(QStringLiteral("10:00")) : QVariant()});
    if (c.history) {
        db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                               "VALUES (1, ?, ?, ?, ?)"),
                {last_week, QStringLiteral("مهندس رضایی"), QStringLiteral("قرار شد برآورد هزینه ارسال شود."),
                 app_clock::today().add_days(-3).to_string()});
        // The second follow-up falls on the date the first one set as next, three days ago, and
        // names neither a person nor a next date.
        db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                               "VALUES (1, ?, ?, ?, ?)"),
                {app_clock::today().add_days(-3).to_string(), QString(), QStringLiteral("Email sent to finance"),
                 QString()});
    }
    // One commit covers the task and its follow-ups.
    db.commit();
}

// The lambda runs while this file's statics are initialised, and the bool exists just to trigger
// it.
const bool detail_cases = [] {
    const DetailCase cases[] = {
        {QStringLiteral("open"), task_type::letter, task_status::open, false, false},
        {QStringLiteral("open_history_file"), task_type::letter, task_status::open, true, true},
        {QStringLiteral("waiting"), task_type::call, task_status::waiting, false, false},
        {QStringLiteral("waiting_history_file"), task_type::call, task_status::waiting, true, true},
        {QStringLiteral("done"), task_type::letter, task_status::done, false, false},
        {QStringLiteral("done_history_file"), task_type::letter, task_status::done, true, true},
        {QStringLiteral("no_status"), task_type::other, QVariant(), false, false},
        {QStringLiteral("meeting"), task_type::meeting, task_status::open, true, false},
    };
    // Each preparation captures its case by value, since the array is gone by the time the stored
    // function is called.
    for (const DetailCase &c : cases)
        gallery_entries().push_back({QStringLiteral("task_detail_") + c.name, [] { return new TaskDetail(1); },
                                     detail_wide, detail_compact, [c] { prepare(c); }});
    // The lower part, with the attachment row and the history, once the window is shown and sized.
    for (const DetailCase &c : cases) {
        // Rows with neither flag get no second entry: open gives one, while meeting gives
        // task_detail_meeting and task_detail_meeting_end.
        if (!c.history && !c.attachment)
            continue;
        gallery_entries().push_back({QStringLiteral("task_detail_") + c.name + QStringLiteral("_end"),
                                     [] {
                                         auto *window = new TaskDetail(1);
                                         // The scroll bar's maximum is known only after layout,
                                         // hence the delay. With the window as context, the timer
                                         // does nothing if the window is deleted first.
                                         QTimer::singleShot(160, window, [window] {
                                             QScrollBar *bar = window->findChild<QScrollArea *>()->verticalScrollBar();
                                             bar->setValue(bar->maximum());
                                         });
                                         return window;
                                     },
                                     detail_wide, detail_compact, [c] { prepare(c); }});
    }
    return true;
}();

} // namespace
