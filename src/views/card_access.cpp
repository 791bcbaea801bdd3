/*
 * Opens the cards of a list view to the keyboard, the context menu and screen readers. A
 * CardAccess hangs under its list as a named child, by which the accessibility factory tells such
 * a list from a plain one. Shortcuts, menu entries and screen reader actions all end in
 * CardAccess::request, which checks that the card offers the action and then hands its task id to
 * the owner's callback from the event loop. CardListAccessible keeps one CardItemAccessible per
 * row asked for and follows the model's signals to keep them under the right rows.
 */
#include "views/card_access.h"

#include "store/vocabulary.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <utility>

namespace {

// Shortcuts and screen reader actions are looked up by walking this list, so an action left out of
// it gets no key and cannot be run by name.
constexpr CardAction every_action[] = {CardAction::followup, CardAction::done, CardAction::detail, CardAction::edit,
                                       CardAction::remove};

// One card of a list to a screen reader: a list item named by the card's sentence, with the
// card's lines as its description and the card's actions by name.
class CardItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The list is held by a QPointer and the card by a persistent index, as a screen reader may
    // keep this object longer than either lives. isValid turns false when one of them is gone, and
    // the methods below test it before using them.
    CardItemAccessible(QAbstractItemView *list, const QModelIndex &index) : _list(list), _index(index) {}

    bool isValid() const override { return _list && _index.isValid(); }
    // A card is painted by the view and has no QObject of its own, which is why the list registers
    // this interface by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The short spoken sentence is preferred. A row without one, such as a row that is no
            // task, falls back to its full text, so name and description are then the same.
            const QString sentence = _index.data(card_role::spoken).toString();
            return sentence.isEmpty() ? _index.data(Qt::AccessibleTextRole).toString() : sentence;
        }
        case QAccessible::Description:
            return _index.data(Qt::AccessibleTextRole).toString();
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QModelIndex index = _index;
        const bool selectable = index.flags() & Qt::ItemIsSelectable;
        state.selectable = selectable;
        state.focusable = true;
        // A view without a model has no selection model, hence the first test.
        state.selected = _list->selectionModel() && _list->selectionModel()->isSelected(index);
        // Current is not enough: the card counts as focused only while its list has the keyboard
        // focus.
        state.focused = _list->hasFocus() && _list->currentIndex() == index;
        state.disabled = !(index.flags() & Qt::ItemIsEnabled);
        // A card scrolled out of the viewport is still a valid child, just reported as not
        // visible.
        state.invisible = !_list->viewport()->rect().intersects(_list->visualRect(index));
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect card = _list->visualRect(_index);
        // visualRect is in viewport coordinates while accessibility wants screen ones, so the
        // corner is mapped and the size kept.
        return QRect(_list->viewport()->mapToGlobal(card.topLeft()), card.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the actions through this cast; without it the card would be read out but its
        // actions would not be reachable.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Asked anew on each call, so a card that has become done stops naming the actions it no
        // longer offers.
        if (CardAccess *access = isValid() ? CardAccess::of(_list) : nullptr) {
            for (const CardAction action : access->offered(_index))
                names << card_action_name(action);
        }
        return names;
    }
    // The action names are already display text, so the same string serves as the key for doAction
    // and as the label.
    QString localizedActionName(const QString &name) const override { return name; }
    QString localizedActionDescription(const QString &name) const override { return name; }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        for (const CardAction action : every_action) {
            // An action without keys, such as detail, ends in the empty list below.
            if (card_action_name(action) == name && !card_action_keys(action).isEmpty())
                return {card_action_keys(action).toString(QKeySequence::NativeText)};
        }
        return {};
    }
    void doAction(const QString &name) override
    {
        CardAccess *access = isValid() ? CardAccess::of(_list) : nullptr;
        if (!access)
            return;
        for (const CardAction action : every_action) {
            // Relies on the names being distinct. request checks the offer again, so a name the
            // screen reader remembered from an earlier state of the card does nothing.
            if (card_action_name(action) == name)
                access->request(action, _index);
        }
    }

    QPersistentModelIndex index() const { return _index; }

private:
    QPointer<QAbstractItemView> _list;
    QPersistentModelIndex _index;
};

// A list of cards to a screen reader: its rows are its children, each a CardItemAccessible kept
// by its row, so a row finds its own item at once. Rows that come move the items below them to
// their new rows; a reset of the list, or rows that go or move, let go of them all.
class CardListAccessible : public QAccessibleWidget {
public:
    explicit CardListAccessible(QAbstractItemView *list) : QAccessibleWidget(list, QAccessible::List)
    {
        // Rows that move or go take their items with them.
        QAbstractItemModel *model = list->model();
        // Signals are taken from the model the list has at this moment, so the list needs its
        // model before its CardAccess is made: the query in that constructor can already create
        // this object.
        _watch = {QObject::connect(model, &QAbstractItemModel::modelReset, list, [this] { forget_items(); }),
                  QObject::connect(model, &QAbstractItemModel::rowsInserted, list, [this] { follow_rows(); }),
                  QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, [this] { forget_items(); }),
                  QObject::connect(model, &QAbstractItemModel::rowsMoved, list, [this] { forget_items(); }),
                  QObject::connect(model, &QAbstractItemModel::layoutChanged, list, [this] { forget_items(); })};
    }
    ~CardListAccessible() override
    {
        // The connections have the list as their context, and it can outlive this object, so they
        // would not end by themselves and would call into a deleted one.
        for (const QMetaObject::Connection &connection : _watch)
            QObject::disconnect(connection);
        forget_items();
    }

    QAbstractItemView *list() const { return static_cast<QAbstractItemView *>(object()); }

    int childCount() const override { return list()->model() ? list()->model()->rowCount() : 0; }
    QAccessibleInterface *child(int row) const override
    {
        QAbstractItemModel *model = list()->model();
        if (!model || row < 0 || row >= model->rowCount())
            return nullptr;
        // The same row has to give the same object each time, since indexOfChild compares by
        // address.
        if (const auto known = _items.constFind(row); known != _items.cend())
            return known->item;
        auto *item = new CardItemAccessible(list(), model->index(row, 0));
        // Registering hands the item over to Qt's accessibility cache. The id is kept because the
        // item is later deleted through it, not with delete.
        _items.insert(row, {QAccessible::registerAccessibleInterface(item), item});
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = dynamic_cast<const CardItemAccessible *>(child);
        if (!item || !item->index().isValid())
            return -1;
        // The row comes from the item's own index, then the map is asked whether that very item is
        // the one kept there. An item of another list, or one let go, gives -1.
        const int row = item->index().row();
        const auto known = _items.constFind(row);
        return known != _items.cend() && known->item == item ? row : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and indexAt expects those of the viewport. Empty
        // space below the cards gives no child.
        const QPoint point = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(point);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // Each item under the row its index stands at now.
    void follow_rows() const
    {
        QHash<int, Known> moved;
        // The persistent indexes have already moved when rowsInserted arrives. With items for rows
        // 0, 1 and 2 and one new row at the top, they are kept under 1, 2 and 3, and row 0 gets
        // its item when it is first asked for.
        for (const Known &known : std::as_const(_items))
            moved.insert(known.item->index().row(), known);
        _items = std::move(moved);
    }
    void forget_items() const
    {
        // The map is emptied before the items are deleted, so a call that comes in meanwhile
        // cannot find a pointer to a deleted item.
        const QHash<int, Known> items = std::exchange(_items, {});
        for (const Known &known : items)
            QAccessible::deleteAccessibleInterface(known.id);
    }

    // The id is for deleting the item, the pointer for finding and comparing it; the pointer does
    // not own it.
    struct Known {
        QAccessible::Id id;
        CardItemAccessible *item;
    };
    mutable QHash<int, Known> _items;   // by row
    QList<QMetaObject::Connection> _watch;
};

QAccessibleInterface *card_list_factory(const QString &, QObject *object)
{
    auto *list = qobject_cast<QAbstractItemView *>(object);
    // Qt asks installed factories about all kinds of objects. Null means this one has no answer,
    // and the usual interface is used.
    return list && CardAccess::of(list) ? new CardListAccessible(list) : nullptr;
}

} // namespace

QString card_action_name(CardAction action)
{
    // These texts are menu entries and tooltips, and also the keys by which a screen reader's
    // action is found, so no two may be equal.
    switch (action) {
    case CardAction::followup:
        return QStringLiteral("ثبت پیگیری");
    case CardAction::done:
        return QStringLiteral("انجام شد");
    case CardAction::detail:
        return QStringLiteral("مشاهده کار");
    case CardAction::edit:
        return QStringLiteral("ویرایش");
    case CardAction::remove:
        return QStringLiteral("حذف");
    }
    return {};
}

QKeySequence card_action_keys(CardAction action)
{
    // None is a text field's own key; Ctrl+F stays the search field's and Ctrl+Z the undo's.
    switch (action) {
    case CardAction::followup:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    case CardAction::done:
        return QKeySequence(Qt::CTRL | Qt::Key_D);
    case CardAction::edit:
        return QKeySequence(Qt::CTRL | Qt::Key_E);
    case CardAction::remove:
        return QKeySequence(Qt::Key_Delete);
    // No keys of its own: add_shortcuts passes it over and its tooltip is the bare name.
    case CardAction::detail:
        return {};
    }
    return {};
}

QString card_action_tooltip(CardAction action)
{
    const QKeySequence keys = card_action_keys(action);
    const QString name = card_action_name(action);
    // With keys the name is followed by them in brackets, in the platform's own spelling, for
    // example "انجام شد (Ctrl+D)".
    return keys.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText));
}

QString card_sentence(const TaskRow &row, CardState state)
{
    // A title of blanks counts as none. Otherwise line breaks and runs of spaces become single
    // spaces, so the sentence is read in one go.
    const QString title = row.title.trimmed().isEmpty() ? QStringLiteral("بدون عنوان") : row.title.simplified();
    QStringList parts{title};
    if (!row.task_type.isEmpty())
        parts << row.task_type;
    switch (state) {
    case CardState::done:
        parts << QStringLiteral("انجام‌شده");
        break;
    case CardState::overdue:
        parts << QStringLiteral("عقب‌افتاده");
        break;
    case CardState::waiting:
    case CardState::open:
        // Both states speak the stored status, and an empty status is spoken as the open one.
        parts << (row.status.isEmpty() ? task_status::open : row.status);
        break;
    }
    if (state == CardState::done) {
        if (!row.done_date.isEmpty())
            parts << QStringLiteral("انجام در %1").arg(row.done_date);
    } else if (is_event_type(row.task_type)) {
        // An event without a date does not fall back to its follow-up date, as that branch is for
        // the other types.
        if (!row.event_date.isEmpty())
            parts << QStringLiteral("در %1").arg(row.event_date);
        if (!row.event_time.isEmpty())
            parts << QStringLiteral("ساعت %1").arg(row.event_time);
    } else if (!row.next_follow_date.isEmpty()) {
        parts << QStringLiteral("پیگیری %1").arg(row.next_follow_date);
    }
    return parts.join(QStringLiteral("، "));
}

// ---------------------------------------------------------------------------------------------

CardAccess::CardAccess(QAbstractItemView *list, Offered offered, Act act, QList<CardAction> window_keys)
    : QObject(list), _list(list), _offered(std::move(offered)), _act(std::move(act))
{
    // Has to come before the accessibility query below: the factory recognises the list by finding
    // this child under this name through of().
    setObjectName(QStringLiteral("cardAccess"));
    // A static local is initialised once, so the factory is installed a single time however many
    // lists get a CardAccess.
    static const bool factory_installed = [] {
        QAccessible::installFactory(card_list_factory);
        return true;
    }();
    (void)factory_installed;
    // A list already shown to a screen reader as a plain list is shown again as cards.
    if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(list);
        known && !dynamic_cast<CardListAccessible *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));

    // With this policy the view gets ordinary context menu events, which the event filter takes
    // before the view handles them.
    list->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Both are needed: key presses go to the list, while the mouse's context menu events go to its
    // viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    add_shortcuts(window_keys);
}

CardAccess *CardAccess::of(const QObject *list)
{
    // Direct children only, so a list does not pick up the CardAccess of another view nested
    // inside it.
    return list ? list->findChild<CardAccess *>(QStringLiteral("cardAccess"), Qt::FindDirectChildrenOnly) : nullptr;
}

QModelIndex CardAccess::target() const
{
    // A list that allows no selection still has a current card, which takes the place of the
    // selected one. The result may be invalid, and offered() answers that with no actions.
    if (_list->selectionMode() == QAbstractItemView::NoSelection)
        return _list->currentIndex();
    const QModelIndexList selected = _list->selectionModel()->selectedRows();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

QList<CardAction> CardAccess::offered(const QModelIndex &index) const
{
    // Id 0 stands for a row that is no task, such as the placeholder, and is also what toInt gives
    // when the row has no id. The owner's callback is asked about real tasks alone.
    if (!index.isValid() || index.data(card_role::task_id).toInt() == 0)
        return {};
    return _offered(index);
}

void CardAccess::request(CardAction action, const QModelIndex &index)
{
    if (!offered(index).contains(action))
        return;
    // The id is read now because the index may no longer be valid when the timer fires.
    const int task_id = index.data(card_role::task_id).toInt();
    // Put off to the event loop so that the menu, key or accessibility call ends first; the action
    // may reload the list or open a window. With this object as context, the call is dropped if
    // the list is gone by then.
    QTimer::singleShot(0, this, [this, action, task_id] { _act(action, task_id); });
}

QMenu *CardAccess::open_menu(const QModelIndex &index, const QPoint &global)
{
    const QList<CardAction> actions = offered(index);
    // No menu for an invalid index, a placeholder or a card with nothing to offer; the caller gets
    // null.
    if (actions.isEmpty())
        return nullptr;
    auto *menu = new QMenu(_list);
    menu->setObjectName(QStringLiteral("cardMenu"));
    menu->setLayoutDirection(Qt::RightToLeft);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("کارهای این کار"));
    // The list can change while the menu is open. The persistent index follows its card, and if
    // the card is removed it turns invalid and request does nothing.
    const QPersistentModelIndex card(index);
    for (const CardAction action : actions) {
        QAction *item = menu->addAction(card_action_name(action));
        item->setShortcut(card_action_keys(action));
        // The keys are there to be shown beside the entry. Tied to the menu widget, they do not
        // compete with the list's own shortcut on the same keys.
        item->setShortcutContext(Qt::WidgetShortcut);
        connect(item, &QAction::triggered, this, [this, action, card] { request(action, card); });
    }
    // popup returns at once, unlike exec, so the returned menu is still open and deletes itself
    // when it closes.
    menu->popup(global);
    return menu;
}

QPoint CardAccess::keyboard_menu_place(const QModelIndex &index) const
{
    const QRect card = _list->visualRect(index);
    // At the card's right edge, where right-to-left text begins, and a third of the way down: a
    // card with top 30 and height 90 gives y = 60.
    return _list->viewport()->mapToGlobal(QPoint(card.right(), card.top() + card.height() / 3));
}

void CardAccess::add_shortcuts(const QList<CardAction> &window_keys)
{
    for (const CardAction action : every_action) {
        const QKeySequence keys = card_action_keys(action);
        // Actions in window_keys get no shortcut here. Two active shortcuts on the same keys are
        // ambiguous to Qt, and neither would be activated normally.
        if (keys.isEmpty() || window_keys.contains(action))
            continue;
        // Only while the list has the focus, so no text field's key is taken.
        auto *shortcut = new QShortcut(keys, _list, nullptr, nullptr, Qt::WidgetShortcut);
        // The card is looked up when the key is pressed, not now, so the shortcut follows the
        // selection.
        connect(shortcut, &QShortcut::activated, this, [this, action] { request(action, target()); });
    }
}

bool CardAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, so it cannot make an otherwise matching key fail the
        // comparison.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menu_key = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                              || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
        if (menu_key) {
            const QModelIndex card = target();
            if (card.isValid()) {
                // Scrolled into view first, because the menu's place is worked out from where the
                // card is on screen.
                _list->scrollTo(card);
                open_menu(card, keyboard_menu_place(card));
            }
            // The key is taken even when there is no card to open a menu for, so the list does not
            // handle it as well.
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu && (watched == _list || watched == _list->viewport())) {
        const auto *menu_event = static_cast<QContextMenuEvent *>(event);
        QModelIndex card;
        QPoint place = menu_event->globalPos();
        if (menu_event->reason() == QContextMenuEvent::Mouse) {
            // Starts from the screen position, since the event may have come to the list or to its
            // viewport, whose coordinates differ.
            card = _list->indexAt(_list->viewport()->mapFromGlobal(place));
            // The menu is the card's under the pointer, which becomes the selected one.
            if (card.isValid() && card.flags() & Qt::ItemIsSelectable)
                _list->selectionModel()->setCurrentIndex(card, QItemSelectionModel::ClearAndSelect);
            else if (card.isValid())
                _list->setCurrentIndex(card);
        } else {
            // A menu asked for without the mouse belongs to the selected card and opens beside it,
            // not at the pointer.
            card = target();
            if (card.isValid())
                place = keyboard_menu_place(card);
        }
        // Over empty space the index is invalid and no menu opens, but the event is still taken,
        // so it does not go on to the parent widget.
        open_menu(card, place);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QList<CardAction> view_card_actions(const QModelIndex &index)
{
    // A done task can only be looked at. Edit and remove are offered in neither case, so in a list
    // using this rule request ignores their keys.
    if (card_state_of(index) == CardState::done)
        return {CardAction::detail};
    return {CardAction::followup, CardAction::done, CardAction::detail};
}
