// The desktop widget: expanded and collapsed, pinned and not, on a day with a card of every kind
// (two of them opened), on an empty day and on another day.
#include "gallery.h"

#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "views/task_list_model.h"
#include "widget/agenda_list.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

namespace {

// The widget keeps its fixed size, so both pictures of an entry have it.
const QSize expanded_size(560, 660);

void insert(Connection &db, const QString &title, const QVariant &type, const QString &sender, const QVariant &status,
            const QString &follow, const QString &event_date = QString(), const QVariant &event_time = QVariant(),
            const QVariant &done_date = QVariant())
{
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, next_follow_date, status, "
                           "done_date, event_date, event_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {title, type, sender, app_clock::today_string(), follow, status, done_date, event_date, event_time});
}

// Every kind of card: events with and without a time, a letter due today, an overdue one, a
// task awaiting follow-up, one with no status, an untitled one, long and Latin titles, and a
// task done today.
void agenda_database()
{
    gallery_fixture::empty_database();
    const QString today = app_clock::today_string();
    const QString yesterday = app_clock::today().add_days(-1).to_string();
    const QString last_week = app_clock::today().add_days(-7).to_string();
    Connection db;
    insert(db, QStringLiteral("وبینار آموزش سامانه جدید"), task_type::webinar, QStringLiteral("واحد آموزش"),
           task_status::open, QString(), today, QStringLiteral("09:00"));
    insert(db, QStringLiteral("جلسه هماهنگی پروژه"), task_type::meeting, QStringLiteral("واحد فناوری"), task_status::open,
           QString(), today, QStringLiteral("14:30"));
    insert(db, QStringLiteral("جلسه بدون ساعت"), task_type::meeting, QString(), task_status::open, QString(), today,
           QStringLiteral(""));
    insert(db, QStringLiteral("پاسخ به نامه اداره کل امور مالی درباره بودجه سال آینده و برآورد هزینه‌های پروژه"),
           task_type::letter, QStringLiteral("اداره کل امور مالی"), task_status::open, today);
    insert(db, QStringLiteral("Quarterly report for the board"), task_type::letter, QStringLiteral("Head office"),
           task_status::open, today);
    insert(db, QStringLiteral("تماس با پیمانکار تأسیسات"), task_type::call, QStringLiteral("مهندس رضایی"),
           task_status::waiting, yesterday);
    insert(db, QString(), task_type::note, QString(), QVariant(), today);
    insert(db, QStringLiteral("گزارش ماهانه"), task_type::other, QStringLiteral("مدیریت"), task_status::done,
           last_week, QString(), QVariant(), today);
    db.commit();
}

TodayDesktopWidget *widget_in(bool collapsed, bool pinned, bool open_cards = false)
{
    auto *widget = new TodayDesktopWidget;
    widget->load_tasks();
    if (collapsed)
        widget->toggle_collapsed();
    if (pinned)
        widget->toggle_pin();
    if (open_cards) {
        // The first open card and the done one at the end.
        AgendaList *agenda = widget->agenda();
        agenda->toggle(agenda->cards()->task_at(0));
        agenda->toggle(agenda->cards()->task_at(agenda->cards()->loaded() - 1));
    }
    return widget;
}

const bool widget_states = [] {
    struct State {
        const char *name;
        bool collapsed;
        bool pinned;
    };
    for (const State &state : {State{"today_widget", false, false}, State{"today_widget_pinned", false, true},
                               State{"today_widget_collapsed", true, false},
                               State{"today_widget_collapsed_pinned", true, true}}) {
        const QSize size = state.collapsed ? QSize(560, 128) : expanded_size;
        gallery_entries().push_back({QString::fromLatin1(state.name),
                                     [state] { return widget_in(state.collapsed, state.pinned); }, size, size,
                                     &agenda_database});
    }
    return true;
}();

const GalleryRegistration cards_open({QStringLiteral("today_widget_cards_open"), [] { return widget_in(false, false, true); },
                                      expanded_size, expanded_size, &agenda_database});
// The end of the list, where the done card stands opened with its two buttons disabled.
const GalleryRegistration done_card({QStringLiteral("today_widget_done_card"),
                                     [] {
                                         TodayDesktopWidget *widget = widget_in(false, false, true);
                                         QTimer::singleShot(160, widget, [widget] {
                                             QScrollBar *bar = widget->agenda()->verticalScrollBar();
                                             bar->setValue(bar->maximum());
                                         });
                                         return widget;
                                     },
                                     expanded_size, expanded_size, &agenda_database});
const GalleryRegistration empty_day({QStringLiteral("today_widget_empty"), [] { return new TodayDesktopWidget; },
                                     expanded_size, expanded_size, &gallery_fixture::empty_database});
const GalleryRegistration other_day({QStringLiteral("today_widget_yesterday"),
                                     [] {
                                         auto *widget = new TodayDesktopWidget;
                                         widget->previous_day();
                                         return widget;
                                     },
                                     expanded_size, expanded_size, &agenda_database});

// The question before a card's task is marked done, with a title as long as titles get.
const GalleryRegistration done_question_box(
    {QStringLiteral("today_widget_done_question"),
     [] {
         return make_question_box(nullptr, done_question(QStringLiteral("پاسخ به نامه اداره کل امور مالی درباره بودجه")))
             .release();
     },
     QSize(520, 170), QSize(520, 170)});

} // namespace
