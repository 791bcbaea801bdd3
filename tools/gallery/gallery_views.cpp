// The day view and the all-tasks view on a database that holds a card of every state and type:
// overdue, due today, waiting, done today, a meeting and a webinar, a long title, a long
// description, a Latin related person and a task without a status; and both views empty.
#include "gallery.h"

#include "store/clock.h"
#include "store/connection.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "views/all_tasks.h"
#include "views/task_list.h"
#include "views/undo_strip.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

namespace {

// Fills the database with nine tasks that between them show the card states and types, then the
// registrations below build views on it. The gallery runs this as an entry's prepare step before
// each picture, so it runs twice per entry, once for the wide and once for the compact size, and
// the view is made only after it returns. Tasks go in through save_task, and the statuses that
// need setting are then written with SQL, matched by title. Some views are further changed before
// the grab: a card selected, a strip offered, a search typed.
void every_card()
{
    // Starting from nothing keeps repeated runs from piling up duplicate cards, which the
    // title-matched updates below would also hit.
    gallery_fixture::empty_database();
    // Read once, so the dates below all count from the same day. Being relative, they keep each
    // card in its state whenever the gallery is run.
    const JalaliDate today = app_clock::today();
    const QString t = today.to_string();
    const QString yesterday = today.add_days(-1).to_string();
    const QString last_week = today.add_days(-7).to_string();
    const QString next_week = today.add_days(7).to_string();

    // Overdue through its follow-up date, yesterday, although the deadline is still seven days
    // ahead. It is the one title here with the word that selected_and_scrolled looks for.
    save_task({.title = QStringLiteral("پاسخ به نامه اداره کل درباره بودجه"),
               .task_type = task_type::letter,
               .sender = QStringLiteral("اداره کل امور مالی"),
               .create_date = last_week,
               .deadline = next_week,
               .next_follow_date = yesterday,
               .letter_number = QStringLiteral("1234/ص"),
               .letter_date = last_week});
    save_task({.title = QStringLiteral("تماس با پیمانکار تأسیسات"),
               .task_type = task_type::call,
               .sender = QStringLiteral("مهندس رضایی"),
               .create_date = last_week,
               .next_follow_date = t});
    // Events are placed by event_date and event_time and carry no follow-up date; this one also
    // repeats weekly.
    save_task({.title = QStringLiteral("جلسه هماهنگی پروژه"),
               .task_type = task_type::meeting,
               .sender = QStringLiteral("واحد فناوری"),
               .create_date = t,
               .event_date = t,
               .event_time = QStringLiteral("14:30"),
               .recurrence = QStringLiteral("weekly sat,tue")});
    save_task({.title = QStringLiteral("وبینار آموزش سامانه جدید"),
               .task_type = task_type::webinar,
               .create_date = t,
               .event_date = t,
               .event_time = QStringLiteral("10:00")});
    // The Latin letters in this title are what the search picture below looks for.
    save_task({.title = QStringLiteral("پیگیری قرارداد پشتیبانی ISO 27001"),
               .task_type = task_type::other,
               .sender = QStringLiteral("Microsoft"),
               .create_date = last_week,
               .next_follow_date = t});
    // The adjacent literals join into one string, so the title has no line break of its own and
    // any wrapping comes from the card.
    save_task(
        {.title = QStringLiteral("بررسی پیشنهاد همکاری مشترک با دانشگاه صنعتی در زمینه آموزش‌های تخصصی "
                                 "کارکنان، "
                                 "تهیه گزارش کارشناسی، هماهنگی با معاونت پژوهشی و ارسال نظر نهایی به دفتر مدیرعامل"),
         .task_type = task_type::letter,
         .sender = QStringLiteral("دانشگاه صنعتی"),
         .create_date = last_week,
         .next_follow_date = t});
    // The description is long enough to wrap and also holds an explicit line break, so both cases
    // are pictured.
    save_task(
        {.title = QStringLiteral("یادداشت جلسه هفتگی"),
         .task_type = task_type::note,
         .create_date = last_week,
         .next_follow_date = t,
         .description = QStringLiteral(
             "در جلسه هفتگی قرار شد گزارش پیشرفت هر واحد تا پایان هفته ارسال شود و موارد معوق "
             "با ذکر دلیل تأخیر مشخص شوند. همچنین درخواست شد فهرست خریدهای ضروری سه ماه آینده با "
             "برآورد هزینه و اولویت تهیه شود تا در جلسه بعدی هیئت مدیره مطرح گردد؛ مسئول "
             "پیگیری این موارد دفتر برنامه‌ریزی است.\nخط دوم توضیحات.")});
    save_task({.title = QStringLiteral("کار بدون وضعیت"),
               .task_type = task_type::call,
               .create_date = last_week,
               .next_follow_date = t});
    save_task({.title = QStringLiteral("گزارش ماهانه"),
               .task_type = task_type::other,
               .sender = QStringLiteral("مدیریت"),
               .create_date = last_week,
               .deadline = t,
               .next_follow_date = t});
    // The save_task calls above give no status, so these are set here, once the rows exist. A
    // title must be spelled exactly as it was saved: an UPDATE that matches no row changes
    // nothing, and the card would quietly keep its earlier state.
    Connection db;
    db.exec(QStringLiteral("UPDATE tasks SET status = ? WHERE title = ?"),
            {task_status::waiting, QStringLiteral("تماس با پیمانکار تأسیسات")});
    db.exec(QStringLiteral("UPDATE tasks SET status = NULL WHERE title = ?"), {QStringLiteral("کار بدون وضعیت")});
    // The done date is today, so the task counts as done today and not on some earlier day.
    db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = ? WHERE title = ?"),
            {task_status::done, t, QStringLiteral("گزارش ماهانه")});
    db.commit();
}

// Once the gallery has shown and sized the window, selects the overdue letter's card (the
// selected border) and scrolls the list to its end, so the long cards are pictured too.
template <class View>
View *selected_and_scrolled(View *view, const QString &list_name)
{
    // The timer starts when the view is made. The gallery waits 120 ms after showing, resizes
    // again and waits 80 ms before the grab, so 160 ms falls about 40 ms after the second resize
    // and 40 ms before the picture. Changing those waits means changing this number too. With view
    // as the context object, the call is dropped if the view is deleted first.
    QTimer::singleShot(160, view, [view, list_name] {
        // list_name must be the object name of a QListView inside the view, as the result is used
        // directly.
        auto *list = view->template findChild<QListView *>(list_name);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data().toString().contains(QStringLiteral("بودجه")))
                list->setCurrentIndex(list->model()->index(row, 0));
        // Comes after the selection, because making a row current can itself scroll the list to
        // that row.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    });
    return view;
}

// Wide sizes are above the windows' thresholds (and the cards' own), compact ones below.
const GalleryRegistration day_view({QStringLiteral("task_list"), [] { return new TaskList; }, QSize(1320, 860),
                                    QSize(1000, 700), &every_card});
const GalleryRegistration day_view_end({QStringLiteral("task_list_end"),
                                        [] { return selected_and_scrolled(new TaskList, QStringLiteral("calendarTaskList")); },
                                        QSize(1320, 860), QSize(1000, 700), &every_card});
// After a card was marked done: the strip that offers to undo it.
const GalleryRegistration day_view_undo({QStringLiteral("task_list_undo"),
                                         [] {
                                             auto *view = new TaskList;
                                             // No task is marked done here: the strip is handed a
                                             // ready-made step with one touched row, and the
                                             // picture shows the offer without running it.
                                             view->findChild<UndoStrip *>()->offer(
                                                 undo_texts::done, UndoStep{.rows = {TouchedRow{.table = QStringLiteral("tasks"), .id = 1}}});
                                             return view;
                                         },
                                         QSize(1320, 860), QSize(1000, 700), &every_card});
const GalleryRegistration day_view_empty({QStringLiteral("task_list_empty"), [] { return new TaskList; },
                                          QSize(1320, 860), QSize(1000, 700), &gallery_fixture::empty_database});
const GalleryRegistration all_tasks({QStringLiteral("all_tasks"), [] { return new AllTasks; }, QSize(1320, 860),
                                     QSize(1000, 700), &every_card});
const GalleryRegistration all_tasks_end({QStringLiteral("all_tasks_end"),
                                         [] { return selected_and_scrolled(new AllTasks, QStringLiteral("allTasksList")); },
                                         QSize(1320, 860), QSize(1000, 700), &every_card});
// A search typed in: the card with Latin text in its title and related person.
const GalleryRegistration all_tasks_search({QStringLiteral("all_tasks_search"),
                                            [] {
                                                auto *view = new AllTasks;
                                                // The search is in lower case while the title has
                                                // capitals, so the card is found only if matching
                                                // ignores case. setText emits textChanged but not
                                                // textEdited.
                                                view->findChild<QLineEdit *>(QStringLiteral("taskSearch"))
                                                    ->setText(QStringLiteral("iso"));
                                                return view;
                                            },
                                            QSize(1320, 860), QSize(1000, 700), &every_card});
const GalleryRegistration all_tasks_empty({QStringLiteral("all_tasks_empty"), [] { return new AllTasks; },
                                           QSize(1320, 860), QSize(1000, 700), &gallery_fixture::empty_database});

// The question before a task is deleted, naming it; a long title is cut to one line.
const GalleryRegistration delete_question_box(
    {QStringLiteral("all_tasks_delete_question"),
     [] {
         // release() hands the box to the gallery, which deletes it after the grab; otherwise it
         // would be destroyed as this lambda returns. Both sizes are equal, so the wide and
         // compact pictures match in size.
         return make_question_box(nullptr, delete_question(QStringLiteral(
                                               "پاسخ به نامه اداره کل امور مالی درباره بودجه سال آینده و برآورد "
                                               "هزینه‌های پروژه")))
             .release();
     },
     QSize(560, 190), QSize(560, 190)});

} // namespace
