#pragma once

#include "views/card_action.h"
#include "views/task_list_model.h"

#include <QKeySequence>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAbstractItemView;
class QMenu;

// The words a card action goes by, in its menu, its button's tooltip and to a screen reader.
QString card_action_name(CardAction action);
// The key that does `action` on the selected card; empty for one without a key of its own (the
// detail window opens with Return).
QKeySequence card_action_keys(CardAction action);
// A button's tooltip: the action's words, with its key when it has one.
QString card_action_tooltip(CardAction action);

// A task's card read as one sentence: its title, type, state and date.
QString card_sentence(const TaskRow &row, CardState state);

// The painted cards' actions for a keyboard and a screen reader, on one list of cards. The card
// acted on is the selected one (the current one in a list without selection). Its menu of the
// actions the card offers opens on the Menu key, Shift+F10 and a right click; each action's
// key does it at once while the list has the focus. To a screen reader each card is a list item
// named by its sentence that offers the same actions by name. Every action reaches `act` from
// the event loop, so a question it asks never runs inside the key, the menu or the reader's call.
class CardAccess : public QObject {
    Q_OBJECT
public:
    // The actions the card at `index` offers now, in the order its buttons stand; none for the
    // placeholder row.
    using Offered = std::function<QList<CardAction>(const QModelIndex &index)>;
    using Act = std::function<void(CardAction action, int task_id)>;

    // Made before the list is first shown to a screen reader; a child of `list`. The keys of
    // `window_keys` are the window's own, answered wherever its focus is: the menu shows them,
    // and no second shortcut is made for them here.
    CardAccess(QAbstractItemView *list, Offered offered, Act act, QList<CardAction> window_keys = {});

    // The card access of `list`, if it has one.
    static CardAccess *of(const QObject *list);

    QAbstractItemView *list() const { return _list; }
    // The card the keys act on; invalid when none is selected.
    QModelIndex target() const;
    QList<CardAction> offered(const QModelIndex &index) const;
    // Asks for `action` on the card at `index`, when the card offers it.
    void request(CardAction action, const QModelIndex &index);
    // Opens the card's menu at `global` (a point of the screen); nothing for a card offering none.
    QMenu *open_menu(const QModelIndex &index, const QPoint &global);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add_shortcuts(const QList<CardAction> &window_keys);
    // Where the menu of a card opened from the keyboard stands: at its reading start, the top right.
    QPoint keyboard_menu_place(const QModelIndex &index) const;

    QAbstractItemView *_list;
    Offered _offered;
    Act _act;
};

// The actions a task card of the day view and the all-tasks view offers: the follow-up and done
// on a task not yet done, and its detail window.
QList<CardAction> view_card_actions(const QModelIndex &index);
