// The painted cards of the day view, the all-tasks view and the desktop widget without a mouse:
// a screen reader reaches each card's actions through Qt's accessibility interfaces, in process,
// and a keyboard through the card's menu and keys; each does what the card's button does.
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "views/all_tasks.h"
#include "views/card_access.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/views_fixture.h"
#include "widget/widget_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QMenu>
#include <QPushButton>
#include <QHelpEvent>
#include <QToolTip>
#include <QTest>

namespace {

// The values double as the column type of the data tables, so one test body runs against each
// window.
enum class Window { day_view, all_tasks, widget };

// These labels serve as the action names given to assistive technology, as the texts looked up in
// the card's menu and as the keys by which action_done picks its check. A label changed in the
// application has to be changed here too.
const QString done_name = QStringLiteral("انجام شد");
const QString followup_name = QStringLiteral("ثبت پیگیری");
const QString detail_name = QStringLiteral("مشاهده کار");
const QString edit_name = QStringLiteral("ویرایش");
const QString delete_name = QStringLiteral("حذف");
// The widget asks before a done; the views' done button does not.
const QString yes_done = QStringLiteral("بله، انجام شد");

// The window, shown, and its list of cards; the case's end deletes the window.
QListView *open_list(Window window)
{
    // The cases that use this insert their tasks before the call, so the window's first load
    // already finds them.
    QWidget *shown = nullptr;
    QListView *list = nullptr;
    switch (window) {
    case Window::day_view:
        shown = new TaskList;
        // Both views' lists are looked up by object name, so these strings must match the names
        // the views give them; a mismatch leaves the list null.
        list = shown->findChild<QListView *>(QStringLiteral("calendarTaskList"));
        break;
    case Window::all_tasks:
        shown = new AllTasks;
        list = shown->findChild<QListView *>(QStringLiteral("allTasksList"));
        break;
    case Window::widget: {
        auto *widget = new TodayDesktopWidget;
        // The load is called outright, so the agenda's cards do not depend on the load that comes
        // with the first showing.
        widget->load_tasks();
        shown = widget;
        list = widget->agenda();
        break;
    }
    }
    // Showing comes after the switch for all three windows, because the focus and key cases need a
    // window that can hold the keyboard focus.
    views_fixture::show_active(shown);
    return list;
}

// The list item of the card of `title`.
QAccessibleInterface *item_of(QListView *list, const QString &title)
{
    // An item's accessible name is a whole sentence that begins with the title, so a prefix is
    // compared, not the full text. With titles that begin alike the upper row wins. Null means
    // either no interface for the list or no such card.
    QAccessibleInterface *list_item = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; list_item && i < list_item->childCount(); ++i) {
        QAccessibleInterface *item = list_item->child(i);
        if (item && item->text(QAccessible::Name).startsWith(title))
            return item;
    }
    return nullptr;
}

// Makes the card of `task_id` the one its keys act on, with the list focused.
void pick_card(QListView *list, int task_id)
{
    // The list's model must be a TaskListModel, which turns the task id into a row; the task must
    // already be loaded.
    auto *cards = qobject_cast<TaskListModel *>(list->model());
    list->setFocus();
    const QModelIndex index = cards->index(cards->row_of(task_id));
    // A list without selection marks its card by the current index alone. In the other lists the
    // row is selected as well, so the current and the selected card are the same one.
    if (list->selectionMode() == QAbstractItemView::NoSelection)
        list->setCurrentIndex(index);
    else
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Tells whether a visible top-level window of class Form, or of a class derived from it, exists.
template <class Form>
bool opened()
{
    // The application's list also holds windows that are hidden, so the type alone would not prove
    // that one was opened.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form *>(window) && window->isVisible())
            return true;
    }
    return false;
}

// Whether a window of the action's kind opened, or the task is stored done.
bool action_done(const QString &action, int task_id)
{
    // This only reads, so QTRY_VERIFY can call it again and again until the effect arrives. A done
    // is looked for in the stored row, not on the painted card.
    if (action == done_name)
        return widget_fixture::column(task_id, QStringLiteral("status")).toString() == task_status::done;
    if (action == followup_name)
        return opened<FollowUpForm>();
    if (action == detail_name)
        return opened<TaskDetail>();
    // A deletion is proved by the row being gone: its id then reads as null.
    if (action == delete_name)
        return widget_fixture::column(task_id, QStringLiteral("id")).isNull();
    // What is left is edit_name; any label not handled above would also be judged by the edit
    // window.
    return opened<EditTask>();
}

} // namespace

// Most tests here are pairs: the _data slot fills a table and the slot of the same name runs once
// for each row of it.
class CardAccessTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just each function, so tasks and
    // windows of one row do not carry over to the next.
    void init() { widget_fixture::start_case(); }
    void cleanup() { views_fixture::end_case(); }

    void offers_the_enabled_actions_data();
    void offers_the_enabled_actions();
    void a_reader_does_what_the_button_does_data();
    void a_reader_does_what_the_button_does();
    void the_keys_do_it_data();
    void the_keys_do_it();
    void painted_buttons_tell_their_keys_data();
    void painted_buttons_tell_their_keys();
    void the_focused_card_has_a_ring_data();
    void the_focused_card_has_a_ring();
    void an_item_follows_its_card_when_rows_come_above();
};

void CardAccessTest::offers_the_enabled_actions_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("actions");
    // The order counts, since the lists are compared element by element. A done task loses both
    // follow-up and done and keeps the details.
    const QStringList view_open{followup_name, done_name, detail_name};
    QTest::newRow("day view, open") << Window::day_view << false << view_open;
    QTest::newRow("day view, done") << Window::day_view << true << QStringList{detail_name};
    QTest::newRow("all tasks, open") << Window::all_tasks << false << (QStringList(view_open) << delete_name);
    QTest::newRow("all tasks, done") << Window::all_tasks << true << QStringList{detail_name, delete_name};
    // The widget offers edit where the all-tasks view offers delete, and edit stays available on a
    // done task.
    QTest::newRow("widget, open") << Window::widget << false
                                  << QStringList{followup_name, done_name, detail_name, edit_name};
    QTest::newRow("widget, done") << Window::widget << true << QStringList{detail_name, edit_name};
}

void CardAccessTest::offers_the_enabled_actions()
{
    QFETCH(Window, window);
    QFETCH(bool, done);
    QFETCH(QStringList, actions);
    // One date serves as the follow-up date and as the done date, so the card belongs to today in
    // either state.
    const QString today = widget_fixture::day(0);
    widget_fixture::insert({.title = QStringLiteral("پاسخ به اداره"),
                            .type = task_type::letter,
                            .status = done ? task_status::done : task_status::open,
                            .next_follow_date = today,
                            .done_date = done ? QVariant(today) : QVariant()});
    QListView *list = open_list(window);

    QAccessibleInterface *list_item = QAccessible::queryAccessibleInterface(list);
    QVERIFY(list_item);
    QCOMPARE(list_item->role(), QAccessible::List);
    QAccessibleInterface *item = item_of(list, QStringLiteral("پاسخ به اداره"));
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    // The tree must agree in both directions: the item names the list as its parent, and the list
    // finds the item at 0, the only row there is.
    QCOMPARE(item->parent(), list_item);
    QCOMPARE(list_item->indexOfChild(item), 0);
    // One sentence: the title, the type, the state and the date.
    QCOMPARE(item->text(QAccessible::Name),
             done ? QStringLiteral("پاسخ به اداره، نامه، انجام‌شده، انجام در %1").arg(today)
                  : QStringLiteral("پاسخ به اداره، نامه، باز، پیگیری %1").arg(today));
    QVERIFY(item->actionInterface());
    QCOMPARE(item->actionInterface()->actionNames(), actions);
}

void CardAccessTest::a_reader_does_what_the_button_does_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("answers");   // the buttons pressed in the boxes it opens
    for (const auto &[name, window] : {std::pair{"day view", Window::day_view},
                                       std::pair{"all tasks", Window::all_tasks}}) {
        // In these two views none of the three actions opens a box, hence the empty answers.
        // Delete needs answers and exists only in the all-tasks view, so it has its own row.
        for (const QString &action : {done_name, followup_name, detail_name})
            QTest::addRow("%s, %s", name, qPrintable(action)) << window << action << QStringList();
    }
    // Deleting takes two presses in this order: the confirmation first, then the button of the box
    // that follows.
    QTest::newRow("all tasks, delete") << Window::all_tasks << delete_name
                                       << QStringList{QStringLiteral("بله، حذف شود"), QStringLiteral("باشه")};
    QTest::newRow("widget, done") << Window::widget << done_name << QStringList{yes_done};
    for (const QString &action : {followup_name, detail_name, edit_name})
        QTest::addRow("widget, %s", qPrintable(action)) << Window::widget << action << QStringList();
}

void CardAccessTest::a_reader_does_what_the_button_does()
{
    QFETCH(Window, window);
    QFETCH(QString, action);
    QFETCH(QStringList, answers);
    // This first task is the bystander. It is inserted directly before the target because the last
    // check finds it as task_id - 1; another insert between the two would break that.
    widget_fixture::insert({.title = QStringLiteral("تماس با دفتر"), .type = task_type::call,
                            .next_follow_date = widget_fixture::day(0)});
    const int task_id = widget_fixture::insert({.title = QStringLiteral("پاسخ به اداره"), .type = task_type::letter,
                                                .next_follow_date = widget_fixture::day(0)});
    QListView *list = open_list(window);
    QAccessibleInterface *item = item_of(list, QStringLiteral("پاسخ به اداره"));
    QVERIFY(item && item->actionInterface());

    // The answers are lined up before the action runs, since a modal box opened inside doAction
    // would keep the call from returning until somebody pressed its button.
    ModalAnswerer boxes;
    for (const QString &answer : answers)
        boxes.press(answer);
    item->actionInterface()->doAction(action);
    // The effect may need further turns of the event loop, so it is polled for. The check after it
    // fails if an expected box never appeared.
    QTRY_VERIFY(action_done(action, task_id));
    QVERIFY(boxes.all_answered());
    // The other card is left as it was.
    QCOMPARE(widget_fixture::column(task_id - 1, QStringLiteral("status")).toString(), task_status::open);
}

// Each window gets both ways of opening the menu and two direct keys. The asks flag is set only
// for done in the widget: its Ctrl+D row expects a box, its Ctrl+Shift+F row does not.
void CardAccessTest::the_keys_do_it_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");   // empty: the key does it without a menu
    QTest::addColumn<bool>("asks");
    for (const auto &[name, window, asks] : {std::tuple{"day view", Window::day_view, false},
                                             std::tuple{"all tasks", Window::all_tasks, false},
                                             std::tuple{"widget", Window::widget, true}}) {
        QTest::addRow("%s, Menu key, done", name) << window << QKeySequence(Qt::Key_Menu) << done_name << asks;
        QTest::addRow("%s, Shift+F10, follow-up", name)
            << window << QKeySequence(Qt::SHIFT | Qt::Key_F10) << followup_name << false;
        QTest::addRow("%s, Ctrl+D", name) << window << QKeySequence(Qt::CTRL | Qt::Key_D) << QString() << asks;
        QTest::addRow("%s, Ctrl+Shift+F", name)
            << window << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) << QString() << false;
    }
    // Delete and Ctrl+E stand outside the loop because not all three windows offer these actions.
    QTest::newRow("all tasks, Menu key, delete")
        << Window::all_tasks << QKeySequence(Qt::Key_Menu) << delete_name << false;
    QTest::newRow("widget, Ctrl+E") << Window::widget << QKeySequence(Qt::CTRL | Qt::Key_E) << QString() << false;
}

void CardAccessTest::the_keys_do_it()
{
    QFETCH(QKeySequence, keys);
    QFETCH(Window, window);
    QFETCH(QString, action);
    QFETCH(bool, asks);
    const int task_id = widget_fixture::insert({.title = QStringLiteral("پاسخ به اداره"), .type = task_type::letter,
                                                .next_follow_date = widget_fixture::day(0)});
    QListView *list = open_list(window);
    pick_card(list, task_id);

    // The presses are queued before any key is sent, as the direct keys may open a box at once.
    ModalAnswerer boxes;
    if (asks)
        boxes.press(yes_done);
    if (action == delete_name)
        boxes.press(QStringLiteral("بله، حذف شود")).press(QStringLiteral("باشه"));
    // The keys go to the list itself, which pick_card has focused, and act on its current card.
    QTest::keySequence(list, keys);
    QString expected = action;
    if (!action.isEmpty()) {
        // The menu is still open when control comes back here, so it can be examined as the active
        // popup. A menu that ran its own loop until closed would hold up the test at the key
        // press.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            // The match is on the exact text, so a menu label must equal the action's name with
            // nothing added.
            if (item->text() == action)
                chosen = item;
        }
        QVERIFY(chosen);
        // The menu shows each action's key beside it.
        QCOMPARE(chosen->shortcut(), action == done_name     ? QKeySequence(Qt::CTRL | Qt::Key_D)
                                     : action == delete_name ? QKeySequence(Qt::Key_Delete)
                                                             : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        // Triggering an action from code does not close its menu, so the popup is closed
        // separately.
        chosen->trigger();
        menu->close();
    } else {
        // Without a menu the key alone decides what to expect: Ctrl+D means done, Ctrl+E edit, and
        // the remaining direct key, Ctrl+Shift+F, follow-up.
        expected = keys == QKeySequence(Qt::CTRL | Qt::Key_D)   ? done_name
                   : keys == QKeySequence(Qt::CTRL | Qt::Key_E) ? edit_name
                                                                : followup_name;
    }
    QTRY_VERIFY(action_done(expected, task_id));
    QVERIFY(boxes.all_answered());
}

// The key is expected in brackets after the action's name, in the same form for the views and the
// widget.
void CardAccessTest::painted_buttons_tell_their_keys_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<CardAction>("button");
    QTest::addColumn<QString>("tooltip");
    const QString done_tip = QStringLiteral("انجام شد (Ctrl+D)");
    const QString followup_tip = QStringLiteral("ثبت پیگیری (Ctrl+Shift+F)");
    QTest::newRow("day view, done") << Window::day_view << CardAction::done << done_tip;
    QTest::newRow("all tasks, follow-up") << Window::all_tasks << CardAction::followup << followup_tip;
    QTest::newRow("widget, done") << Window::widget << CardAction::done << done_tip;
    QTest::newRow("widget, edit") << Window::widget << CardAction::edit << QStringLiteral("ویرایش (Ctrl+E)");
}

void CardAccessTest::painted_buttons_tell_their_keys()
{
    QFETCH(Window, window);
    QFETCH(CardAction, button);
    QFETCH(QString, tooltip);
    const int task_id = widget_fixture::insert({.title = QStringLiteral("پاسخ به اداره"), .type = task_type::letter,
                                                .next_follow_date = widget_fixture::day(0)});
    QListView *list = open_list(window);
    QRect place;
    // The agenda is asked for the button's place by task and action, after the card has been
    // toggled. The views' delegate works the places out from the row's rectangle instead.
    if (auto *agenda = qobject_cast<AgendaList *>(list)) {
        agenda->toggle(task_id);
        place = agenda->button_rect(task_id, button);
    } else {
        QStyleOptionViewItem option;
        // Row 0 is the target because only one task was inserted.
        option.rect = list->visualRect(list->model()->index(0, 0));
        // The pair is unpacked by position, follow-up first and done second; swapped names would
        // test the wrong button.
        const auto [followup, done] = qobject_cast<TaskItemDelegate *>(list->itemDelegate())->get_action_rects(option);
        place = button == CardAction::done ? done : followup;
    }
    // An empty rectangle would mean the button is not painted, and the help event would then point
    // at nothing useful.
    QVERIFY(!place.isEmpty());
    // The event carries the same point twice, in viewport and in screen coordinates. It is sent
    // straight to the viewport, where the list receives its mouse and help events, so no hover
    // delay has to pass.
    QHelpEvent help(QEvent::ToolTip, place.center(), list->viewport()->mapToGlobal(place.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), tooltip);
    // The day view and the widget expect the same done text, so a tooltip left showing could
    // satisfy a later row.
    QToolTip::hideText();
}

void CardAccessTest::the_focused_card_has_a_ring_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("day view") << Window::day_view;
    QTest::newRow("all tasks") << Window::all_tasks;
    QTest::newRow("widget") << Window::widget;
}

void CardAccessTest::the_focused_card_has_a_ring()
{
    QFETCH(Window, window);
    const int task_id = widget_fixture::insert({.title = QStringLiteral("پاسخ به اداره"), .type = task_type::letter,
                                                .next_follow_date = widget_fixture::day(0)});
    QListView *list = open_list(window);
    pick_card(list, task_id);
    // The same rectangle is grabbed twice, so the two pictures can be compared pixel by pixel.
    const QRect row = list->visualRect(list->currentIndex());
    const QImage focused = list->viewport()->grab(row).toImage();
    // The same card, still the selected one, while another control has the focus.
    list->window()->findChild<QPushButton *>()->setFocus();
    // If the focus had stayed on the list, both pictures would show the ring and the comparison
    // would prove nothing.
    QVERIFY(!list->hasFocus());
    const QImage unfocused = list->viewport()->grab(row).toImage();

    // The accent colour the main page's and the forms' own focus borders share.
    const QColor accent(0x2F, 0x80, 0xED);
    // Each channel may differ by up to 12, so a slightly blended edge pixel still counts: red 35
    // to 59, green 116 to 140, blue 225 to 249.
    const auto is_accent = [&](const QColor &colour) {
        return std::abs(colour.red() - accent.red()) <= 12 && std::abs(colour.green() - accent.green()) <= 12
               && std::abs(colour.blue() - accent.blue()) <= 12;
    };
    // One pixel is enough: accent-coloured with the focus and not so without it. Accent paint that
    // is there in both pictures, such as a selection colour, does not count. Both loops stop at
    // the first hit.
    bool ring = false;
    for (int y = 0; y < focused.height() && !ring; ++y) {
        for (int x = 0; x < focused.width() && !ring; ++x)
            ring = is_accent(focused.pixelColor(x, y)) && !is_accent(unfocused.pixelColor(x, y));
    }
    QVERIFY(ring);
}

// A reader's item stays its card's when rows are put in above it, as a list's later page or a new
// task at the top does: found under its new row, and that row's item only.
void CardAccessTest::an_item_follows_its_card_when_rows_come_above()
{
    // A plain model and list are enough here, as the case concerns only the link between items and
    // rows; no task is stored.
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("الف")));
    model.appendRow(new QStandardItem(QStringLiteral("ب")));
    QListView list;
    list.setModel(&model);
    // No card has actions and the callback does nothing, because neither is used below.
    new CardAccess(&list, [](const QModelIndex &) { return QList<CardAction>{}; }, [](CardAction, int) {});
    QAccessibleInterface *list_item = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(list_item);
    // The item must be fetched before the insertion, while its card, the second one, is still at
    // row 1.
    QAccessibleInterface *second = list_item->child(1);
    QVERIFY(second);

    // The new row at 0 pushes the held card from row 1 to row 2. Asking for child 2 must then give
    // back the very same interface, not a fresh one.
    model.insertRow(0, new QStandardItem(QStringLiteral("تازه")));
    QCOMPARE(list_item->indexOfChild(second), 2);
    QCOMPARE(list_item->child(2), second);
    // Row 1 now holds the card that began at row 0. An item remembered by its old row number would
    // wrongly be handed out here again.
    QAccessibleInterface *middle = list_item->child(1);
    QVERIFY(middle != second);
    QCOMPARE(list_item->indexOfChild(middle), 1);
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file,
// not in a header.
KAVIMOR_TEST_MAIN(CardAccessTest)
#include "tst_card_access.moc"
