#pragma once

#include "forms/messages.h"
#include "views/card_action.h"
#include "views/card_list.h"
#include "views/task_list_model.h"

#include <QListView>
#include <QSet>
#include <QString>

class AgendaCardDelegate;
class QLabel;

// Asks whether the task `title` is done: a modal question whose No ("انصراف") is the default and
// the answer to Escape. True exactly when the user pressed "بله، انجام شد".
bool confirm_done(QWidget *parent, const QString &title);
// The question that confirm_done asks, with its look.
Question done_question(const QString &title);

// The desktop agenda: the cards of one day's tasks (day_lists.h), read a page at a time as the
// list scrolls to them and painted by AgendaCardDelegate, so that it holds a widget per card on
// screen at no time. A left press on a card opens or closes its four actions and still travels on
// to the window, so the widget can be dragged by a card; a click on an action asks for it. An
// empty day or a list that cannot be read shows a message in place of the cards.
class AgendaList : public QListView {
    Q_OBJECT
public:
    explicit AgendaList(QWidget *parent = nullptr);

    // Shows the agenda of `day`; the same day read again keeps its place. False after a failure,
    // whose text then stands in place of the cards. Every card comes closed.
    bool show_day(const QString &day, const QString &today);
    // After a write to one task: only its card changes, moves or goes; what happened to its place
    // (task_list_model.h). No value after a failure.
    std::optional<TaskListModel::CardChange> refresh_task(int task_id);

    TaskListModel *cards() const { return _model; }
    // The task of the current card while the list has the keyboard focus, else 0.
    int focused_task() const;
    bool is_expanded(int task_id) const { return _expanded.contains(task_id); }
    // Opens or closes the card of `task_id`.
    void toggle(int task_id);
    // Where the button of `action` is painted on the card of `task_id`, in the viewport's
    // coordinates; empty while the card is closed or not shown.
    QRect button_rect(int task_id, CardAction action) const;

signals:
    // Queued, so that its window may open a modal box: the list may have changed when it runs.
    void action_requested(int task_id, CardAction action, const QString &title);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build_message();
    void show_message(const QString &title, const QString &subtitle = QString());
    // A list that cannot be read: no cards, and why in their place.
    void show_read_failure(const QString &engine_text);
    // The cards, or the empty day's message when there are none.
    void show_cards_or_empty_day();
    // The enabled button under `point` of its card, or none; `task` gets the card's task.
    std::optional<CardAction> action_at(const QPoint &point, int *task = nullptr) const;

    TaskListModel *_model = nullptr;
    std::optional<CardList> _cards;
    AgendaCardDelegate *_delegate = nullptr;
    QSet<int> _expanded;
    QString _shown_day;
    QWidget *_message = nullptr;
    QLabel *_message_title = nullptr;
    QLabel *_message_subtitle = nullptr;
    // The button the last left press began on, and its task.
    std::optional<CardAction> _pressed_action;
    int _pressed_task = 0;
};
