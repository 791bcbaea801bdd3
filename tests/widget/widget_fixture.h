#pragma once

// Helpers shared by the desktop widget's tests: the set-up of each case, tasks around the pinned
// today, reading back what the agenda shows and clicking its painted cards.

#include "store/clock.h"
#include "store/connection.h"
#include "support/test_env.h"
#include "views/task_card_delegate.h"
#include "views/task_list_model.h"
#include "widget/agenda_list.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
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
    QVariant follow_time = QVariant();
};

inline int insert(const Task &task)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, status, next_follow_date, event_date, "
                           "event_time, done_date, follow_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {task.title, task.type, task.sender, task.status, task.next_follow_date, task.event_date, task.event_time,
             task.done_date, task.follow_time});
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

// Runs the deletes that closed windows asked for.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// One card of the agenda as it is shown.
struct Shown {
    int id = 0;
    QString title;
    QString meta;
    QString time;
    CardState state;
};

// The cards the agenda shows now, top to bottom.
inline QList<Shown> cards(const TodayDesktopWidget &widget)
{
    const TaskListModel *model = widget.agenda()->cards();
    QList<Shown> shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        const QStringList parts = index.data(card_role::parts).toStringList();
        shown.append({index.data(card_role::task_id).toInt(), parts.value(0), parts.value(1), parts.value(2),
                      card_state_of(index)});
    }
    return shown;
}

inline std::optional<Shown> card_titled(const TodayDesktopWidget &widget, const QString &title)
{
    for (const Shown &card : cards(widget)) {
        if (card.title == title)
            return card;
    }
    return std::nullopt;
}

// The text of a card's time and whether it has the overdue look.
struct TimeShown {
    QString text;
    bool overdue;
    bool operator==(const TimeShown &) const = default;
};
inline TimeShown time_of(const Shown &card) { return {card.time, card.state == CardState::overdue}; }
inline TimeShown time_of(const std::optional<Shown> &card) { return card ? time_of(*card) : TimeShown{}; }

// A point of the card of `task_id` in the list's viewport, on its title, clear of its buttons.
inline QPoint card_point(const TodayDesktopWidget &widget, int task_id)
{
    AgendaList *list = widget.agenda();
    const QRect row = list->visualRect(list->cards()->index(list->cards()->row_of(task_id)));
    return row.topRight() + QPoint(-60, 18);
}

// Sends a mouse event to the agenda's viewport at `at`.
inline void send_mouse(const TodayDesktopWidget &widget, QEvent::Type type, const QPoint &at,
                       Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *viewport = widget.agenda()->viewport();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Clicks the button of `action` on the card of `task_id`, opening the card first, and lets the
// action run; a question it asks is answered by a ModalAnswerer in the nested event loop. False
// when the card or its button is not there.
inline bool click_action(const TodayDesktopWidget &widget, int task_id, CardAction action)
{
    AgendaList *list = widget.agenda();
    if (list->cards()->row_of(task_id) < 0)
        return false;
    if (!list->is_expanded(task_id)) {
        send_mouse(widget, QEvent::MouseButtonPress, card_point(widget, task_id));
        send_mouse(widget, QEvent::MouseButtonRelease, card_point(widget, task_id));
    }
    const QRect button = list->button_rect(task_id, action);
    if (button.isEmpty())
        return false;
    send_mouse(widget, QEvent::MouseButtonPress, button.center());
    send_mouse(widget, QEvent::MouseButtonRelease, button.center());
    QCoreApplication::processEvents();
    return true;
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
