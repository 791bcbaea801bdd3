/*
 * Acts on a task in a real window, checks the strip that then offers the undo, takes the undo and
 * expects the tables back exactly as they were. A case inserts its tasks, keeps
 * test_env::table_picture() as the state to return to, and goes through the helpers, which turn
 * the plain strings of the data rows into windows, card actions and an undo. The detail window
 * gets cases of its own, among them an undo refused because the task's next meeting was changed in
 * between. Others check how a weekly rule picks the next day and how cards and the detail window
 * word it.
 */
#include "forms/form_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "views/all_tasks.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/task_list_model.h"
#include "views/undo_strip.h"
#include "views/views_fixture.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using form_fixture::ok_text;

// Button captions and a message compared letter for letter: ModalAnswerer is given the first two
// as the buttons to press, and the last is the whole text of the box shown when an undo is
// refused.
const QString yes_done = QStringLiteral("بله، انجام شد");
const QString yes_restore = QStringLiteral("بله، بازگردان");
const QString refused_text = QStringLiteral("این کار پس از آن تغییر کرده است؛ واگرد انجام نشد.");

// A weekly meeting on Saturday and Tuesday, today (Sunday 1405/09/29), with text a form would
// not write back the same.
int weekly_meeting()
{
    // The null sender, the outer spaces and the \r\n are there for the undo: a QTextEdit hands its
    // text back with a bare \n, so an undo that wrote form text instead of the stored values would
    // leave a different row. The id returned is the one the cases act on.
    return test_env::insert_row(QStringLiteral("tasks"),
                                {{QStringLiteral("title"), QStringLiteral("جلسه هفتگی")},
                                 {QStringLiteral("task_type"), task_type::meeting},
                                 {QStringLiteral("sender"), QVariant()},
                                 {QStringLiteral("description"), QStringLiteral(" دو\r\nخط ")},
                                 {QStringLiteral("event_date"), form_fixture::today},
                                 {QStringLiteral("event_time"), QStringLiteral("10:00")},
                                 {QStringLiteral("status"), task_status::open},
                                 {QStringLiteral("recurrence"), QStringLiteral("weekly sat,tue")}});
}

using test_env::write_outside;

// Found by object name, so a window without a strip gives null; strip_shown counts that as not
// shown.
UndoStrip *strip_of(QWidget *window) { return window->findChild<UndoStrip *>(QStringLiteral("undoStrip")); }

bool strip_shown(QWidget *window)
{
    // isVisibleTo asks whether the strip would show once the window does, so a strip hidden on its
    // own account is told apart from a window that is not on screen.
    UndoStrip *strip = strip_of(window);
    return strip && strip->isVisibleTo(window);
}

// Needs a window that has the label, since the result of the search is used unchecked; the cases
// ask strip_shown first.
QString strip_text(QWidget *window) { return window->findChild<QLabel *>(QStringLiteral("undoText"))->text(); }

// Presses the strip's button, or Ctrl+Z in the window.
void undo_by(QWidget *window, const QString &how)
{
    // Only "button" is matched; every other value of `how` means the keyboard.
    if (how == QLatin1String("button")) {
        window->findChild<QPushButton *>(QStringLiteral("undoButton"))->click();
        return;
    }
    // Back in the window once its boxes have closed, as the user is.
    QVERIFY(views_fixture::show_active(window));
    // The key goes to the window itself, not to the strip, so this also covers the shortcut being
    // heard from the window.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
}

// The newest top-level window of a kind, as a form opened from a window is.
template <class Window>
Window *newest()
{
    // Hidden windows are passed over, and with none of the kind visible the result is null, so
    // callers check it before they touch the form.
    Window *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            found = window;
    return found;
}

QWidget *open_window(const QString &name)
{
    // Any name but "widget" and "day view" opens the list of all tasks. The casts give the three
    // branches one common pointer type, which the conditional operator needs.
    QWidget *window = name == QLatin1String("widget")      ? static_cast<QWidget *>(new TodayDesktopWidget)
                      : name == QLatin1String("day view") ? static_cast<QWidget *>(new TaskList)
                                                           : static_cast<QWidget *>(new AllTasks);
    window->show();
    // Null when the window was not exposed in time, so a caller's QVERIFY on the result stops the
    // case before it acts on a window that is not there.
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// The card's action in the window: the widget asks first, the views do not.
void card_action(QWidget *window, CardAction action, int id)
{
    // The kind of window is found by cast: the widget has a method for each action, while the two
    // views take the action itself through handle_card_action.
    if (auto *widget = qobject_cast<TodayDesktopWidget *>(window)) {
        if (action == CardAction::done) {
            // The answer is lined up before mark_done, because the box is modal and the call comes
            // back only once it has been closed.
            ModalAnswerer boxes;
            boxes.press(yes_done);
            widget->mark_done(id, QStringLiteral("جلسه هفتگی"));
            QVERIFY(boxes.all_answered());
        } else if (action == CardAction::followup) {
            widget->open_followup(id);
        } else if (action == CardAction::detail) {
            widget->open_detail(id);
        } else {
            widget->open_edit(id);
        }
    } else if (auto *day = qobject_cast<TaskList *>(window)) {
        day->handle_card_action(action, id);
    } else {
        // Reached for whatever is neither the widget nor the day view, and the cast is not
        // checked, so a new kind of window needs a branch above this one.
        qobject_cast<AllTasks *>(window)->handle_card_action(action, id);
    }
}

// Fills the newest follow-up form as the user would and saves it, its confirmation answered.
void save_newest_followup()
{
    // A failed check in here leaves only this helper, not the case that called it, which is why
    // card_windows_undo asks currentTestFailed afterwards.
    FollowUpForm *form = newest<FollowUpForm>();
    QVERIFY(form);
    form->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(QStringLiteral("1405/10/05"));
    form->findChild<QTextEdit *>(QStringLiteral("resultInput"))->setPlainText(QStringLiteral("پاسخ داد"));
    form_fixture::ConfirmedSave save(*form);
    QVERIFY(save.all_answered());
}

// Does one named action from the opening click to the last box, so that on return the change is
// stored and the strip can be looked at. Some actions belong to one window: "edit" needs the
// widget and the new order needs the day view, as their casts are used unchecked.
void act_in(QWidget *window, const QString &action, int id)
{
    if (action == QLatin1String("done")) {
        card_action(window, CardAction::done, id);
    } else if (action == QLatin1String("follow-up")) {
        card_action(window, CardAction::followup, id);
        save_newest_followup();
    } else if (action == QLatin1String("follow-up in the detail")) {
        // The detail window of the card, and the follow-up logged from it, which closes it.
        card_action(window, CardAction::detail, id);
        // A QPointer turns null when the window is destroyed, which lets the wait below see the
        // detail close itself without touching a dead pointer.
        QPointer<TaskDetail> detail = newest<TaskDetail>();
        QVERIFY(detail);
        detail->findChild<QPushButton *>(QStringLiteral("followButton"))->click();
        save_newest_followup();
        QTRY_VERIFY(detail.isNull());
    } else if (action == QLatin1String("edit")) {
        qobject_cast<TodayDesktopWidget *>(window)->open_edit(id);
        EditTask *form = newest<EditTask>();
        QVERIFY(form);
        form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("عنوان تازه"));
        form_fixture::ConfirmedSave save(*form);
        QVERIFY(save.all_answered());
    } else if (action == QLatin1String("delete")) {
        // The delete button works on the current row, so the task's row is looked up by its id
        // first; its place depends on how the list is sorted.
        auto *list = window->findChild<QListView *>();
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data(card_role::task_id).toInt() == id)
                views_fixture::set_current_row(list, row);
        ModalAnswerer boxes;
        // Two boxes follow one another, the question and then the notice, and both answers are
        // queued before the click that opens the first.
        boxes.press(QStringLiteral("بله، حذف شود")).press(ok_text);
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("🗑  حذف کار"))
                button->click();
        QVERIFY(boxes.all_answered());
    } else {
        // The last branch takes every other name, "reorder" among them. The order is saved in a
        // step of its own: the model takes the move first, then the day view writes what the model
        // holds.
        auto *day = qobject_cast<TaskList *>(window);
        QVERIFY(window->findChild<TaskListModel *>()->move_card(0, 1));
        day->save_order();
    }
}

} // namespace

class TestUndoInWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row, not just once for each function, so
    // each row starts a case of its own and cannot lean on what another row left.
    void init() { form_fixture::start_case(); }
    void cleanup() { views_fixture::end_case(); }

    void card_windows_undo_data();
    void card_windows_undo();
    void weekly_meeting_comes_again_on_its_next_weekday();
    void cards_carry_the_rule_data();
    void cards_carry_the_rule();
    void detail_undoes_its_done_data();
    void detail_undoes_its_done();
    void detail_undoes_its_restore();
    void detail_without_opener_undoes_its_followup();
    void detail_refuses_over_a_change_since();
    void detail_shows_the_rule_in_words();
};

// The window and action strings must be spelled as open_window and act_in expect: a misspelt
// window opens the list of all tasks, and a misspelt action ends up as a new order.
void TestUndoInWindows::card_windows_undo_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::newRow("widget, done") << "widget" << "done" << "کار انجام شد.";
    QTest::newRow("widget, follow-up") << "widget" << "follow-up" << "پیگیری ثبت شد.";
    QTest::newRow("widget, edit") << "widget" << "edit" << "تغییرات کار ذخیره شد.";
    QTest::newRow("day view, done") << "day view" << "done" << "کار انجام شد.";
    QTest::newRow("day view, follow-up") << "day view" << "follow-up" << "پیگیری ثبت شد.";
    QTest::newRow("day view, new order") << "day view" << "reorder" << "ترتیب کارها تغییر کرد.";
    QTest::newRow("widget, follow-up in the detail") << "widget" << "follow-up in the detail" << "پیگیری ثبت شد.";
    QTest::newRow("day view, follow-up in the detail") << "day view" << "follow-up in the detail"
                                                       << "پیگیری ثبت شد.";
    QTest::newRow("all tasks, follow-up in the detail") << "all tasks" << "follow-up in the detail"
                                                        << "پیگیری ثبت شد.";
    QTest::newRow("all tasks, done") << "all tasks" << "done" << "کار انجام شد.";
    QTest::newRow("all tasks, delete") << "all tasks" << "delete" << "کار حذف شد.";
}

void TestUndoInWindows::card_windows_undo()
{
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(QString, text);
    const int id = weekly_meeting();
    // An earlier follow-up hangs on the task, so undoing a delete has to bring back more than the
    // task's own row.
    test_env::insert_row(QStringLiteral("followups"), {{QStringLiteral("task_id"), id}, {QStringLiteral("result"), QStringLiteral("اول")}});
    // A second task for today gives the day view two cards, without which there would be no order
    // to change.
    test_env::insert_row(QStringLiteral("tasks"), {{QStringLiteral("title"), QStringLiteral("تماس")},
                                                   {QStringLiteral("task_type"), task_type::call},
                                                   {QStringLiteral("next_follow_date"), form_fixture::today},
                                                   {QStringLiteral("status"), task_status::open}});
    // Taken after all the inserts and before the window opens: this is the state the undo must
    // reach.
    const QStringList before = test_env::table_picture();
    QWidget *shown = open_window(window);
    QVERIFY(shown);
    QVERIFY(!strip_shown(shown));

    act_in(shown, action, id);
    // QVERIFY inside act_in returns only from the helper it stands in, so without this the case
    // would run on with an action half done and report misleading failures.
    if (QTest::currentTestFailed())
        return;
    // Guards the comparison after the undo: an action that changed nothing would pass it without
    // any undo at all.
    QVERIFY(test_env::table_picture() != before);
    QVERIFY(strip_shown(shown));
    QCOMPARE(strip_text(shown), text);

    undo_by(shown, QStringLiteral("button"));
    QCOMPARE(test_env::table_picture(), before);
    QVERIFY(!strip_shown(shown));
}

void TestUndoInWindows::weekly_meeting_comes_again_on_its_next_weekday()
{
    // Done on Sunday 1405/09/29 in the widget; it meets on Saturdays and Tuesdays.
    const int id = weekly_meeting();
    // The meeting is marked done before the day view is opened, so the view reads its days with
    // the next meeting already stored.
    QWidget *widget = open_window(QStringLiteral("widget"));
    QVERIFY(widget);
    card_action(widget, CardAction::done, id);
    auto *view = qobject_cast<TaskList *>(open_window(QStringLiteral("day view")));
    QVERIFY(view);
    view->next_day();
    QCOMPARE(view->current_date().to_string(), QStringLiteral("1405/09/30"));
    // Monday has no meeting. The empty day is not an empty list: it holds one row that says there
    // is nothing to do.
    QCOMPARE(views_fixture::titles_of(view->findChild<QListView *>()),
             QStringList{QStringLiteral("کاری برای این روز وجود ندارد")});
    view->next_day();
    // From Sunday 09/29 the nearer day of "sat,tue" is Tuesday, two days on: 09/30 is Monday, the
    // last of its month, so Tuesday is 10/01. Counting a full week from the day it was done would
    // miss it.
    QCOMPARE(view->current_date().to_string(), QStringLiteral("1405/10/01"));
    QCOMPARE(views_fixture::titles_of(view->findChild<QListView *>()), QStringList{QStringLiteral("جلسه هفتگی")});
}

void TestUndoInWindows::cards_carry_the_rule_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"widget", "day view", "all tasks"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestUndoInWindows::cards_carry_the_rule()
{
    QFETCH(QString, window);
    weekly_meeting();
    test_env::insert_row(QStringLiteral("tasks"), {{QStringLiteral("title"), QStringLiteral("تماس")},
                                                   {QStringLiteral("task_type"), task_type::call},
                                                   {QStringLiteral("next_follow_date"), form_fixture::today},
                                                   {QStringLiteral("recurrence"), QStringLiteral("hourly")}});
    QWidget *shown = open_window(window);
    QVERIFY(shown);
    const QAbstractItemModel *model = shown->findChild<QListView *>()->model();
    // Both cards must be there before the loop below reads rows 0 and 1.
    QCOMPARE(model->rowCount(), 2);
    // Keyed by what the card says, not by its row, so the check does not depend on the order in
    // which each window lists the two tasks.
    QMap<QString, QVariant> tips;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString text = index.data(Qt::AccessibleTextRole).toString();
        tips.insert(text.contains(QStringLiteral("جلسه هفتگی")) ? QStringLiteral("weekly") : QStringLiteral("other"),
                    index.data(Qt::ToolTipRole));
        if (text.contains(QStringLiteral("جلسه هفتگی")))
            QVERIFY(text.endsWith(QStringLiteral("تکرار: هر هفته، شنبه و سه‌شنبه")));
    }
    // The tooltip is the rule alone, while the accessible text puts the word for recurrence before
    // it.
    QCOMPARE(tips.value(QStringLiteral("weekly")).toString(), QStringLiteral("هر هفته، شنبه و سه‌شنبه"));
    // A rule this program cannot read is no rule on the card.
    QVERIFY(!tips.value(QStringLiteral("other")).isValid());
}

void TestUndoInWindows::detail_undoes_its_done_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the strip's button") << QStringLiteral("button");
    QTest::newRow("Ctrl+Z") << QStringLiteral("Ctrl+Z");
}

void TestUndoInWindows::detail_undoes_its_done()
{
    QFETCH(QString, how);
    const int id = weekly_meeting();
    const QStringList before = test_env::table_picture();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    QVERIFY(!strip_shown(detail));
    {
        // Two answers here, where the widget's done takes one: the detail window asks first and
        // then tells that it is done. The block ends the answerer before the undo begins.
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
        QVERIFY(boxes.all_answered());
    }
    // Done, with its next meeting on Tuesday.
    QCOMPARE(test_env::table_picture().size(), before.size() + 1);
    QVERIFY(strip_shown(detail));
    QCOMPARE(strip_text(detail), QStringLiteral("کار انجام شد."));

    undo_by(detail, how);
    QCOMPARE(test_env::table_picture(), before);
    QVERIFY(!strip_shown(detail));
    // The window follows: the task is open again.
    QVERIFY(detail->findChild<QPushButton *>(QStringLiteral("doneButton"))->isVisibleTo(detail));
    // Offered once: a second Ctrl+Z does nothing.
    QTest::keyClick(detail, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(test_env::table_picture(), before);
}

void TestUndoInWindows::detail_without_opener_undoes_its_followup()
{
    // A detail window of its own (the tray's): nobody else would offer the undo, so it stays
    // after the follow-up, shows the task as it now is and offers the undo itself.
    const int id = weekly_meeting();
    const QStringList before = test_env::table_picture();
    // Held by a QPointer because a detail opened from a card closes after its follow-up, as act_in
    // waits for; if this one did so too, the check below would fail cleanly instead of reading a
    // destroyed window.
    QPointer<TaskDetail> detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    detail->findChild<QPushButton *>(QStringLiteral("followButton"))->click();
    save_newest_followup();
    QVERIFY(test_env::table_picture() != before);
    QVERIFY(detail && detail->isVisible());
    QVERIFY(strip_shown(detail));
    QCOMPARE(strip_text(detail), QStringLiteral("پیگیری ثبت شد."));
    // The result just typed appears in the history, so the window has read the task again after
    // the save.
    QVERIFY(detail->findChild<QTextEdit *>(QStringLiteral("historyBox"))->toPlainText().contains(QStringLiteral("پاسخ داد")));
    undo_by(detail, QStringLiteral("button"));
    QCOMPARE(test_env::table_picture(), before);
    delete detail;
}

void TestUndoInWindows::detail_undoes_its_restore()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    {
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
    }
    // The undo of a restore leads back to this picture, the task done and its next meeting stored,
    // not to the open task the case began with.
    const QStringList done = test_env::table_picture();
    {
        // The restore takes the done action's place in the strip.
        ModalAnswerer boxes;
        boxes.press(yes_restore).press(ok_text);
        detail->restore_task();
        QVERIFY(boxes.all_answered());
    }
    QCOMPARE(test_env::table_picture().size(), done.size() - 1);   // its untouched next meeting removed
    QCOMPARE(strip_text(detail), QStringLiteral("کار به وضعیت باز برگشت."));
    undo_by(detail, QStringLiteral("button"));
    QCOMPARE(test_env::table_picture(), done);
}

void TestUndoInWindows::detail_refuses_over_a_change_since()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    {
        // Marking it done stores the next meeting as the row right after the task, which is why
        // the outside write below finds it at id + 1.
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
    }
    // Another program renames the next meeting meanwhile.
    write_outside(QStringLiteral("UPDATE tasks SET title = 'دیگر' WHERE id = %1").arg(id + 1));
    // Taken after the outside write, so it holds the foreign title: a refused undo must leave that
    // title and the done task alone, not undo the part that did not change.
    const QStringList changed = test_env::table_picture();
    ModalAnswerer boxes;
    boxes.press(ok_text);
    undo_by(detail, QStringLiteral("button"));
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, refused_text);
    QCOMPARE(test_env::table_picture(), changed);
    // The offer goes with the refusal, so the same undo cannot be tried again from the strip.
    QVERIFY(!strip_shown(detail));
}

void TestUndoInWindows::detail_shows_the_rule_in_words()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    // Stays empty unless a visible row with the recurrence title is found, so a missing or hidden
    // row fails the comparison. The window is never shown; isVisibleTo answers for a row all the
    // same.
    QString shown;
    for (InfoRow *row : detail->findChildren<InfoRow *>()) {
        if (row->findChild<QLabel *>(QStringLiteral("infoTitle"))->text() == QStringLiteral("تکرار")
            && row->isVisibleTo(detail))
            shown = row->value_text();
    }
    QCOMPARE(shown, QStringLiteral("هر هفته، شنبه و سه‌شنبه"));
}

KAVIMOR_TEST_MAIN(TestUndoInWindows)
#include "tst_undo_in_windows.moc"
