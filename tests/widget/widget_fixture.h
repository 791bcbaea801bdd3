#pragma once

// Helpers shared by the desktop widget's tests: the set-up of each case, tasks around the pinned
// today, and reading back what the agenda shows.

#include "store/clock.h"
#include "store/connection.h"
#include "support/test_env.h"
#include "widget/today_widget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <optional>

namespace widget_fixture {

// Each case starts from a new data folder with the schema and the clock pinned to 20 December
// 2026, 09:00 (Sunday 1405/09/29); the case's cleanup resets the clock.
inline const QDateTime pinned_now(QDate(2026, 12, 20), QTime(9, 0));
inline void start_case(const QDateTime &now = pinned_now)
{
    test_env::fresh_data_folder();
    test_env::create_schema();
    app_clock::set_now(now);
}

// A date `offset` days from the clock's today, as stored.
inline QString day(int offset) { return app_clock::today().add_days(offset).to_string(); }
// A date `offset` days from the day start_case() pins, for the tables of cases, which are
// built before a case starts.
inline QString pinned_day(int offset)
{
    return JalaliDate::from_gregorian(pinned_now.date().addDays(offset)).to_string();
}

// One stored task; a null QVariant is stored as NULL.
struct Task {
    QString title;
    QVariant type;
    QVariant status = QStringLiteral("باز");
    QVariant next_follow_date = QVariant();
    QVariant event_date = QVariant();
    QVariant event_time = QVariant();
    QVariant done_date = QVariant();
    QVariant sender = QVariant();
};

inline int insert(const Task &task)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, status, next_follow_date, event_date, "
                           "event_time, done_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {task.title, task.type, task.sender, task.status, task.next_follow_date, task.event_date, task.event_time,
             task.done_date});
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    db.commit();
    return id;
}

inline void insert_all(const QList<Task> &tasks)
{
    for (const Task &task : tasks)
        insert(task);
}

inline QVariant column(int id, const QString &name)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT %1 FROM tasks WHERE id = ?").arg(name), {id});
}

// Lets the cards of earlier loads go, which a load only schedules for deletion.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The cards the agenda shows now, top to bottom.
inline QList<TodayTaskCard *> cards(const TodayDesktopWidget &widget)
{
    settle();
    return widget.findChildren<TodayTaskCard *>();
}

inline TodayTaskCard *card_titled(const TodayDesktopWidget &widget, const QString &title)
{
    for (TodayTaskCard *card : cards(widget)) {
        if (card->task_title() == title)
            return card;
    }
    return nullptr;
}

// The text of a card's time label and whether it has the overdue look.
struct TimeShown {
    QString text;
    bool overdue;
    bool operator==(const TimeShown &) const = default;
};
inline TimeShown time_of(const TodayTaskCard *card)
{
    if (const auto *late = card->findChild<QLabel *>(QStringLiteral("cardTimeOverdue")))
        return {late->text(), true};
    const auto *time = card->findChild<QLabel *>(QStringLiteral("cardTime"));
    return {time ? time->text() : QString(), false};
}

inline QPushButton *button(const QObject &parent, const QString &name)
{
    return parent.findChild<QPushButton *>(name);
}

inline QString label_text(const QObject &parent, const QString &name)
{
    const auto *label = parent.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace widget_fixture
