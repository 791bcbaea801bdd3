#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class FollowUpForm;
class QListWidget;
class QListWidgetItem;
class QSqlRecord;
class TaskDetail;
class TaskForm;
class TaskItemDelegate;
struct CardLook;

// What the views share: the windows they open and, for the day view and the all-tasks view, the
// card list they show and its rows.
namespace view_parts {

// Lets go of a form the view held. The forms only hide when closed, so a hidden one is deleted
// now; one still on screen may hold the user's typing, so it stays and goes away when closed.
inline void release_form(QWidget *form)
{
    if (!form)
        return;
    if (form->isVisible())
        form->setAttribute(Qt::WA_DeleteOnClose);
    else
        form->deleteLater();
}

// Keeps `fresh` as the newest form of its kind, releasing the one held before.
template <class Form>
void replace_form(QPointer<Form> &held, Form *fresh)
{
    if (held && held != fresh)
        release_form(held);
    held = fresh;
}

// Shows a window opened from a view in front of it.
inline void show_in_front(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The windows a view opens from its cards and its new-task command, held through QPointer, and
// the card's done write. After a committed write anywhere (the store's change notice) and after a
// write that found its card stale, `reload` refreshes the view; the forms still held are let go
// of with the view.
class CardActions {
public:
    CardActions(QWidget *view, std::function<void()> reload);
    ~CardActions();
    CardActions(const CardActions &) = delete;
    CardActions &operator=(const CardActions &) = delete;

    // A card's button: "followup" or "done".
    void handle(const QString &action, int task_id);
    void open_followup(int task_id);
    void open_new_task(const QString &selected_date = QString());
    void mark_task_done(int task_id);
    // The detail window of a card; nothing for no item or the placeholder row.
    void open_detail(QListWidgetItem *item);
    // The detail window of the list's selected card, if one is selected.
    void open_selected_detail(const QListWidget *list);

private:
    QWidget *_view;
    std::function<void()> _reload;
    QMetaObject::Connection _notice;
    QPointer<TaskDetail> detail_window;
    QPointer<FollowUpForm> followup_form;
    QPointer<TaskForm> task_form;
};

// The shortcuts both views answer: Return and Enter on the list open the selected card's detail
// window, Ctrl+N a new task, F5 reloads, Escape closes the view.
void add_card_shortcuts(QWidget *view, QListWidget *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload);

// Gives `list` the card list's font, scrolling, wrapping and style sheet and a delegate that
// paints its rows as cards of `look`.
TaskItemDelegate *set_up_card_list(QListWidget *list, const CardLook &look);

// Lays the cards out again after a layout pass changed their width or font.
void relayout_cards(QListWidget *list);

// Splits the parts of one line of a card.
extern const QString card_separator;

// A column of a row as text.
QString text_of(const QSqlRecord &row, const char *column);

// A row's card: its lines and its state.
struct Card {
    QString text;
    QString state;
};

// The list's item for the task of `row` shown as `card`, not yet added.
QListWidgetItem *card_item(const QSqlRecord &row, const Card &card);

// Adds the row that stands in an empty list: `text`, not selectable.
void add_placeholder(QListWidget *list, const QString &text);

} // namespace view_parts
