/*
 * Exercises the list of one day's tasks end to end: rows are written straight into the tasks
 * table, a TaskList reads them, and a click, key, drop or direct call then acts on it. The outcome
 * is checked on two sides, in what the list and its counters show and in what column_of() reads
 * back from the table. Rows therefore go in before the view is built, unless a case wants the view
 * to be out of date. The view deletes itself on close, so cases that close one create it on the
 * heap and call flush_deletes() before testing what survived.
 */
#include "forms/followup_form.h"
#include "forms/form_fixture.h"
#include "forms/task_form.h"
#include "calendar/date_input.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "views/task_card_delegate.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/views_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <memory>

namespace {
using views_fixture::flush_deletes;
using views_fixture::open_windows;

// Today is 1405/09/29.
const QString today = QStringLiteral("1405/09/29");
// One calendar day before today, so a single previous_day() lands on it and a task to be followed
// up then is overdue today.
const QString yesterday = QStringLiteral("1405/09/28");
const QString tomorrow = QStringLiteral("1405/09/30");

// One row of the tasks table. The defaults describe an open task with priority 0 and no dates, so
// a case names just the fields it is about. type and status are QVariant so that a case can store
// a missing value with QVariant(). Cases use designated initializers, which must follow the order
// of declaration: moving a field here breaks them.
struct Row {
    QString title;
    QVariant type;
    QVariant status = task_status::open;
    QString follow = {};
    QString event_date = {};
    QString done_date = {};
    int priority = 0;
    QString deadline = {};
    QString event_time = {};
    QString letter_number = {};
    QString description = {};
    QString follow_time = {};
};

// Returns the id of the last row written, or 0 for an empty list. A case that needs the id of one
// particular task puts it last or asks column_of() for it.
int insert(const QList<Row> &rows)
{
    Connection db;
    int last = 0;
    for (const Row &row : rows) {
        // Values are matched to the placeholders by position, so a new column has to be added at
        // the same place in the column list, the placeholders and the value list.
        QSqlQuery query = db.exec(
            QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date, done_date, "
                           "priority, deadline, event_time, letter_number, description, follow_time) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {row.title, row.type, row.status, row.follow, row.event_date, row.done_date, row.priority, row.deadline,
             row.event_time, row.letter_number, row.description, row.follow_time});
        last = query.lastInsertId().toInt();
    }
    // One commit covers the whole batch; the rows have to be committed before other connections
    // can read them.
    db.commit();
    return last;
}

// Reads the stored value, independent of what a view shows. Tasks are looked up by title, so
// titles must be unique within a case.
QVariant column_of(const QString &title, const QString &column)
{
    Connection db;
    // A column name cannot be a bound parameter, so it is put into the statement text, while the
    // title is bound.
    return db.scalar(QStringLiteral("SELECT %1 FROM tasks WHERE title = ?").arg(column), {title});
}

// A card as the test expects it.
struct Card {
    QString title;
    CardState state;
    // Followed by two spaces and the title, this makes the first line of the card's text;
    // status_line is the last line.
    QString marker;
    QString status_line;
    QStringList lines = {};   // further lines the card must hold
};

// The nine tasks the day query is checked on; the overdue letter has been moved up once.
const QList<Row> day_fixture = {
    {.title = QStringLiteral("letter due today"), .type = task_type::letter, .status = task_status::waiting,
     .follow = today, .deadline = QStringLiteral("1405/10/02"), .letter_number = QStringLiteral("12/ص"),
     .follow_time = QStringLiteral("10:30")},
    {.title = QStringLiteral("overdue letter"), .type = task_type::letter, .follow = yesterday, .priority = 5},
    {.title = QStringLiteral("call without follow-up"), .type = task_type::call, .follow = QString()},
    {.title = QStringLiteral("meeting today"), .type = task_type::meeting, .event_date = today,
     .event_time = QStringLiteral("14:30")},
    {.title = QStringLiteral("past meeting"), .type = task_type::meeting, .event_date = yesterday},
    {.title = QStringLiteral("done today"), .type = task_type::other, .status = task_status::done, .follow = today,
     .done_date = today},
    {.title = QStringLiteral("done yesterday"), .type = task_type::call, .status = task_status::done,
     .follow = yesterday, .done_date = yesterday},
    {.title = QStringLiteral("null status"), .type = task_type::call, .status = QVariant(), .follow = today,
     .description = QStringLiteral("  first line\nsecond line ")},
    {.title = QStringLiteral("null type"), .type = QVariant(), .follow = today},
};

// Finds the list by its object name; if that name changes, this returns null and the callers that
// use the pointer directly crash.
CustomListWidget *list_of(TaskList &view) { return view.findChild<CustomListWidget *>(QStringLiteral("calendarTaskList")); }

// The indexes describe the model as it is now. After an action that reloads the list they must be
// fetched again.
QList<QModelIndex> rows_of(TaskList &view) { return views_fixture::rows_of(list_of(view)); }

// Gives bare titles, without the marker that starts a card's text. On an empty day the result is
// the text of the notice row, not an empty list.
QStringList titles_of(TaskList &view) { return views_fixture::titles_of(list_of(view)); }

QString counters_of(TaskList &view)
{
    return view.findChild<QLabel *>(QStringLiteral("calendarCounterLabel"))->text();
}

// The wording and spacing must equal the view's label exactly. Overdue tasks are not counted again
// as due: one overdue, three due and one done task give 1, 3, 1.
QString counter_text(int overdue, int due, int done)
{
    return QStringLiteral("● عقب‌افتاده: %1    │    📌 کارهای روز: %2    │    ✓ انجام‌شده: %3").arg(overdue).arg(due).arg(done);
}

// What a drop does; a real drag runs its own event loop, which a test cannot drive.
void drop_on(CustomListWidget *list, const QPoint &at) { list->move_current_to(at); }

// The rectangle of row `row` in the list's viewport.
QRect row_rect(CustomListWidget *list, int row) { return list->visualRect(list->model()->index(row, 0)); }

} // namespace

// Needed to carry these types through the QVariant-based test tables. The macro specializes a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Card>)
Q_DECLARE_METATYPE(QList<Row>)

class TestTaskList : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init() and cleanup() around each data row as well as around each plain test, so
    // one row's tasks and windows are not meant to reach the next.
    void init();
    void cleanup();
    // A slot ending in _data fills the table for its namesake, which QTest then runs once per row.
    // The names must stay paired.
    void day_query_data();
    void day_query();
    void reload_keeps_the_selected_task_and_the_place();
    void reordering_data();
    void reordering();
    void reordered_list_keeps_its_order_when_reopened();
    void failed_reorder_stores_nothing();
    void done_data();
    void done();
    void double_click_on_done_marks_one_task();
    void navigation();
    void forms_outlive_the_view();
    void detail_window_opens_and_reloads_the_view();
    void keyboard_data();
    void keyboard();
    void layouts_data();
    void layouts();
    void initial_size_data();
    void initial_size();
};

void TestTaskList::init() { form_fixture::start_case(); }

void TestTaskList::cleanup() { views_fixture::end_case(); }

// The same nine tasks are looked at from three days. Two of them turn up on none: the call without
// a follow-up date, and the task with a null type although its follow date is today. A null
// status, by contrast, is shown as open.
void TestTaskList::day_query_data()
{
    // day_query() uses just the sign and moves one day at most, so values beyond -1 and 1 would
    // not go further.
    QTest::addColumn<int>("days_from_today");
    QTest::addColumn<QList<Card>>("cards");
    QTest::addColumn<QString>("counters");

    // The overdue letter was inserted second but has priority 5 and heads the list; the done task
    // closes it. A meeting belongs to the day of its event date, needing no follow date, and
    // yesterday's meeting does not carry over as overdue. The description "  first line\nsecond
    // line " must come out trimmed and on one line, since line breaks separate the parts of a
    // card. Due are the waiting letter, the meeting and the null status, hence 1, 3, 1.
    QTest::newRow("today")
        << 0
        << QList<Card>{
               {QStringLiteral("overdue letter"), CardState::overdue, QStringLiteral("●"),
                QStringLiteral("وضعیت: عقب‌افتاده"), {QStringLiteral("عقب‌افتاده از: 1405/09/28")}},
               {QStringLiteral("letter due today"), CardState::waiting, QStringLiteral("📌"),
                QStringLiteral("وضعیت: در انتظار پیگیری"),
                {QStringLiteral("شماره/شناسه نامه: 12/ص"),
                 QStringLiteral("مهلت نهایی: 1405/10/02     |     پیگیری: 1405/09/29     |     ساعت پیگیری: 10:30")}},
               {QStringLiteral("meeting today"), CardState::open, QStringLiteral("👥"), QStringLiteral("وضعیت: باز"),
                {QStringLiteral("نوع: جلسه"), QStringLiteral("تاریخ جلسه: 1405/09/29     |     ساعت: 14:30")}},
               {QStringLiteral("null status"), CardState::open, QStringLiteral("📌"), QStringLiteral("وضعیت: باز"),
                {QStringLiteral("پیگیری: 1405/09/29"), QStringLiteral("توضیحات: first line second line")}},
               {QStringLiteral("done today"), CardState::done, QStringLiteral("✓"),
                QStringLiteral("وضعیت: انجام شد"), {QStringLiteral("انجام در: 1405/09/29")}},
           }
        << counter_text(1, 3, 1);
    // Seen from its own follow date the same letter is plainly open, not overdue: the state
    // depends on the day shown. The counters are therefore 0 overdue, 2 due (letter and meeting)
    // and 1 done.
    QTest::newRow("yesterday")
        << -1
        << QList<Card>{
               {QStringLiteral("overdue letter"), CardState::open, QStringLiteral("📌"), QStringLiteral("وضعیت: باز"),
                {QStringLiteral("پیگیری: 1405/09/28")}},
               {QStringLiteral("past meeting"), CardState::open, QStringLiteral("👥"), QStringLiteral("وضعیت: باز")},
               {QStringLiteral("done yesterday"), CardState::done, QStringLiteral("✓"),
                QStringLiteral("وضعیت: انجام شد"), {QStringLiteral("انجام در: 1405/09/28")}},
           }
        << counter_text(0, 2, 1);
    // An overdue task is carried to today but not to a later day, so the list is empty. The empty
    // card list sends day_query() into its notice-row branch.
    QTest::newRow("tomorrow, nothing on it") << 1 << QList<Card>{} << counter_text(0, 0, 0);
}

void TestTaskList::day_query()
{
    QFETCH(int, days_from_today);
    QFETCH(QList<Card>, cards);
    QFETCH(QString, counters);

    // The rows go in first because the view loads its day when it is built; the "today" row checks
    // the result without a further step.
    insert(day_fixture);
    auto *view = new TaskList;
    if (days_from_today < 0)
        view->previous_day();
    else if (days_from_today > 0)
        view->next_day();

    QCOMPARE(counters_of(*view), counters);
    const QList<QModelIndex> items = rows_of(*view);
    // An empty day still has one row, the notice. It must carry no flags, id or state, so that it
    // cannot be selected, dragged or taken for a task.
    if (cards.isEmpty()) {
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).data().toString(), QStringLiteral("کاری برای این روز وجود ندارد"));
        QCOMPARE(items.at(0).flags(), Qt::NoItemFlags);
        QVERIFY(!items.at(0).data(card_role::task_id).isValid());
        QVERIFY(!items.at(0).data(card_role::card_state).isValid());
        return;
    }
    QStringList expected_titles;
    for (const Card &card : cards)
        expected_titles << card.title;
    // Comes before the loop because QCOMPARE leaves the function on a mismatch: a missing card is
    // reported here, not by indexing past the end of items.
    QCOMPARE(titles_of(*view), expected_titles);

    for (int row = 0; row < cards.size(); ++row) {
        const Card &card = cards.at(row);
        const QModelIndex item = items.at(row);
        const QString text = item.data().toString();
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(card_state_of(item), card.state);
        // Ties the card to its database row; the card's actions are addressed by this id, not by
        // its title.
        QCOMPARE(item.data(card_role::task_id).toInt(), column_of(card.title, QStringLiteral("id")).toInt());
        QCOMPARE(lines.first(), card.marker + QStringLiteral("  ") + card.title);
        QCOMPARE(lines.last(), card.status_line);
        // Matches whole lines, not parts of them, so a stray or missing field inside a joined line
        // such as deadline, follow date and time is caught too.
        for (const QString &line : card.lines)
            QVERIFY2(lines.contains(line), qPrintable(card.title + QStringLiteral(": ") + line));
        QCOMPARE(item.data(Qt::AccessibleTextRole).toString(), text);
        // Overdue and waiting cards can be dragged just like open ones; done cards stay put.
        QCOMPARE(bool(item.flags() & Qt::ItemIsDragEnabled), card.state != CardState::done);
    }
}

void TestTaskList::reload_keeps_the_selected_task_and_the_place()
{
    // More than a page of cards, read down to the second page and scrolled into it.
    QList<Row> rows;
    // With equal priority the tasks are listed as inserted, so row n shows "t" followed by n,
    // which the checks below rely on.
    for (int n = 0; n < 260; ++n)
        rows.append({.title = QStringLiteral("t%1").arg(n), .type = task_type::call, .follow = today});
    insert(rows);
    auto *view = new TaskList;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    // QTRY_VERIFY evaluates its expression afresh on every try. The comma operator uses this to
    // scroll to the end again before counting the rows.
    QScrollBar *bar = list->verticalScrollBar();
    // Each time the end is reached, the next page comes.
    QTRY_VERIFY((bar->setValue(bar->maximum()), list->model()->rowCount() == 260));
    views_fixture::set_current_row(list, 230);
    list->scrollTo(list->model()->index(230, 0), QAbstractItemView::PositionAtCenter);
    // Read after scrollTo(), as that moves the bar away from the end. The exact value is compared
    // after the reload.
    const int scrolled = bar->value();
    // Without this a list that had not scrolled would pass the last check by comparing 0 with 0.
    QVERIFY(scrolled > 0);

    // Read again, whole, as the refresh button (or a write to several tasks) reads it.
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("⟳  بروزرسانی"))
            button->click();
    // Checked at once, without scrolling: a reload that fetched just the first page would lose row
    // 230 and the place.
    QCOMPARE(list->model()->rowCount(), 260);
    // value(0) yields an invalid index when nothing is selected, so a lost selection shows up as a
    // wrong title.
    QCOMPARE(views_fixture::title_of(list->selectionModel()->selectedRows().value(0)), QStringLiteral("t230"));
    // The current row is kept apart from the selection in Qt, and keyboard movement starts from
    // it, so it must be restored as well.
    QCOMPARE(list->currentIndex().row(), 230);
    QCOMPARE(bar->value(), scrolled);
}

// A drop renumbers the whole list, the done row included: 1000 for the top row and one less for
// each row below. A higher priority sorts first.
void TestTaskList::reordering_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<int>("onto_row");
    QTest::addColumn<bool>("upper_half");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("priorities");   // of a, b, c and the done row, in that order

    // The new order c, a, b, done is stored as 1000, 999, 998, 997, which reads 999, 998, 1000,
    // 997 in the column's order of a, b, c, done.
    QTest::newRow("third open row to the top") << QStringLiteral("c") << 0 << true
                                               << QStringList{QStringLiteral("c"), QStringLiteral("a"),
                                                              QStringLiteral("b"), QStringLiteral("done")}
                                               << QList<int>{999, 998, 1000, 997};
    // Done tasks stay at the end, so the drop is moved up to the last open place. The order b, c,
    // a, done gives b 1000, c 999, a 998 and done 997.
    QTest::newRow("below the done row lands above it")
        << QStringLiteral("a") << 3 << false
        << QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("done")}
        << QList<int>{998, 1000, 999, 997};
    // A refused move must write nothing: the priorities keep their initial 0 instead of being
    // numbered from 1000.
    QTest::newRow("done row does not move")
        << QStringLiteral("done") << 0 << true
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("done")}
        << QList<int>{0, 0, 0, 0};
}

void TestTaskList::reordering()
{
    QFETCH(QString, dragged);
    QFETCH(int, onto_row);
    QFETCH(bool, upper_half);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, priorities);

    insert({{.title = QStringLiteral("a"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("b"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("c"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("done"), .type = task_type::call, .status = task_status::done,
             .done_date = today}});
    auto *view = new TaskList;
    // The view must be on screen and laid out, or the row rectangles used to aim the drop would
    // not be settled.
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    // move_current_to() moves the current row, so the dragged task has to be made current before
    // the drop.
    views_fixture::set_current_row(list, int(titles_of(*view).indexOf(dragged)));
    const QRect target = row_rect(list, onto_row);
    // Which half of the target is hit decides between landing before it and after it. Three pixels
    // inside the edge is clearly in one half yet still on the row.
    drop_on(list, QPoint(target.center().x(), upper_half ? target.top() + 3 : target.bottom() - 3));

    QCOMPARE(titles_of(*view), order);
    QList<int> stored;
    for (const QString &title : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("done")})
        stored << column_of(title, QStringLiteral("priority")).toInt();
    QCOMPARE(stored, priorities);
}

// Proves that the order lives in the stored priorities and not in the widget: the first view is
// destroyed and a second one reads the table afresh.
void TestTaskList::reordered_list_keeps_its_order_when_reopened()
{
    insert({{.title = QStringLiteral("a"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("b"), .type = task_type::call, .follow = yesterday}});
    auto *view = new TaskList;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    views_fixture::set_current_row(list, 1);
    // Three pixels below the top edge of the first row, so the second card lands above it.
    drop_on(list, row_rect(list, 0).topLeft() + QPoint(40, 3));
    view->close();
    flush_deletes();
    // A task added to the day later sorts below the reordered ones.
    insert({{.title = QStringLiteral("later"), .type = task_type::call, .follow = today}});

    // May live on the stack because it is never closed. The view has WA_DeleteOnClose set, and
    // close() would delete an object the heap does not own.
    TaskList reopened;
    // The new task has priority 0, while the two reordered ones were numbered from 1000 down.
    QCOMPARE(titles_of(reopened), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("later")}));
}

void TestTaskList::failed_reorder_stores_nothing()
{
    insert({{.title = QStringLiteral("a"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("b"), .type = task_type::call, .follow = today}});
    auto *view = new TaskList;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    // Done after the rows are stored and the view has loaded them, so that the write caused by the
    // drop is the one to fail. The file must stay readable for the checks below.
    test_files::make_unwritable(DB_FILE());
    views_fixture::set_current_row(list, 1);
    // Set up before the drop, since the error box blocks inside drop_on() and nothing after that
    // call would run until it is answered.
    ModalAnswerer boxes;
    boxes.reject();
    drop_on(list, row_rect(list, 0).topLeft() + QPoint(40, 3));

    QVERIFY(boxes.all_answered());
    // Just the start of the message is fixed here; what follows it is left open.
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    // Both priorities are still 0, so the renumbering was not stored for one row and lost for the
    // other.
    QCOMPARE(column_of(QStringLiteral("a"), QStringLiteral("priority")).toInt(), 0);
    QCOMPARE(column_of(QStringLiteral("b"), QStringLiteral("priority")).toInt(), 0);
    // The list keeps the order the user made.
    QCOMPARE(titles_of(*view), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

void TestTaskList::done_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("done_date");   // of the task "t" afterwards
    QTest::addColumn<QStringList>("shown");   // the list after the action
    QTest::addColumn<QString>("counters");    // after it

    // One overdue and one due task that are not touched. Their counts must survive while "t"
    // changes group.
    const QList<Row> others{{.title = QStringLiteral("late"), .type = task_type::call, .follow = yesterday},
                            {.title = QStringLiteral("due"), .type = task_type::letter, .follow = today}};
    // Before the action the counters would be 1, 2, 0. "t" leaves the due group for the done one,
    // giving 1, 1, 1, and its card moves from the front to the end.
    QTest::newRow("open task is done today")
        << (QList<Row>{{.title = QStringLiteral("t"), .type = task_type::call, .follow = today}} + others) << today
        << QStringList{QStringLiteral("late"), QStringLiteral("due"), QStringLiteral("t")} << counter_text(1, 1, 1);
    // Starts from 2, 1, 0 and reaches the same 1, 1, 1, this time by taking from the overdue
    // count. Counting "t" as due beforehand would give 2, 0, 1.
    QTest::newRow("overdue task is done today")
        << (others + QList<Row>{{.title = QStringLiteral("t"), .type = task_type::call, .follow = yesterday}}) << today
        << QStringList{QStringLiteral("late"), QStringLiteral("due"), QStringLiteral("t")} << counter_text(1, 1, 1);
    QTest::newRow("null status is done today")
        << QList<Row>{{.title = QStringLiteral("t"), .type = task_type::call, .status = QVariant(), .follow = today}}
        << today << QStringList{QStringLiteral("t")} << counter_text(0, 0, 1);
    // The card was painted before another window marked the task done yesterday.
    QTest::newRow("stale card keeps the day it was done")
        << QList<Row>{{.title = QStringLiteral("t"), .type = task_type::call, .status = task_status::done,
                       .follow = today, .done_date = yesterday}}
        << yesterday << QStringList{QStringLiteral("کاری برای این روز وجود ندارد")} << counter_text(0, 0, 0);
}

void TestTaskList::done()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, done_date);
    QFETCH(QStringList, shown);
    QFETCH(QString, counters);

    insert(rows);
    // Looked up by title because the position of "t" among the rows differs from case to case.
    const int id = column_of(QStringLiteral("t"), QStringLiteral("id")).toInt();
    TaskList view;
    ModalAnswerer boxes;   // nothing may come
    boxes.reject();
    // Called directly with an id, so no click and no visible card are needed. In the stale case
    // the row is already done yesterday and is not in today's list at all.
    view.handle_card_action(CardAction::done, id);
    // The counters follow the one card, as a count afresh gives them.
    QCOMPARE(counters_of(view), counters);
    QCOMPARE(column_of(QStringLiteral("t"), QStringLiteral("done_date")).toString(), done_date);
    QCOMPARE(column_of(QStringLiteral("t"), QStringLiteral("status")).toString(), task_status::done);
    QCOMPARE(titles_of(view), shown);
    // Marking done from a card asks for no confirmation, unlike mark_done() in the detail window.
    QVERIFY(boxes.seen().empty());
}

void TestTaskList::double_click_on_done_marks_one_task()
{
    insert({{.title = QStringLiteral("first"), .type = task_type::call, .follow = today},
            {.title = QStringLiteral("second"), .type = task_type::call, .follow = today}});
    auto *view = new TaskList;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    QWidget *viewport = list->viewport();
    // The card is drawn inset in its row, by 7 pixels at the top and 5 on the other sides. These
    // margins and the button offset below repeat the delegate's geometry and must change with it.
    const QRect card = row_rect(list, 0).adjusted(5, 7, -5, -5);
    const QPoint done_button(card.left() + 200, card.bottom() - 27);
    // Delivers the event synchronously to the viewport, so the list can be checked between two
    // events of one double click. A release reports no button as still held, as Qt does for a real
    // one.
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, done_button, viewport->mapToGlobal(done_button), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // The first release reloaded the list: the second task now lies under the pointer.
    QCOMPARE(titles_of(*view).first(), QStringLiteral("second"));
    // Qt reports the second press of a double click as MouseButtonDblClick. The release after it
    // falls on the second task's done button and must not count as a click there.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);

    QCOMPARE(column_of(QStringLiteral("first"), QStringLiteral("status")).toString(), task_status::done);
    QCOMPARE(column_of(QStringLiteral("second"), QStringLiteral("status")).toString(), task_status::open);
}

void TestTaskList::navigation()
{
    insert({{.title = QStringLiteral("yesterday's call"), .type = task_type::call, .follow = yesterday}});
    TaskList view;
    auto *date_label = view.findChild<QLabel *>(QStringLiteral("calendarDateLabel"));
    QCOMPARE(date_label->text(), QStringLiteral("📅  یکشنبه  1405/09/29"));

    // Clicks by exact button text. If no button has that text nothing happens, and the date check
    // after it fails.
    const auto press = [&](const QString &text) {
        for (QPushButton *button : view.findChildren<QPushButton *>())
            if (button->text() == text)
                button->click();
    };
    press(QStringLiteral("روز قبل  ›"));
    QCOMPARE(date_label->text(), QStringLiteral("📅  شنبه  1405/09/28"));
    QCOMPARE(titles_of(view), QStringList{QStringLiteral("yesterday's call")});
    // Two more steps make three in all, from the 29th to the 26th.
    press(QStringLiteral("روز قبل  ›"));
    press(QStringLiteral("روز قبل  ›"));
    QCOMPARE(date_label->text(), QStringLiteral("📅  پنج‌شنبه  1405/09/26"));
    // Returns straight to today from three days back, not by a single step.
    press(QStringLiteral("📅  امروز"));
    QCOMPARE(view.current_date().to_string(), today);
    // Across the month's end: Azar has 30 days.
    press(QStringLiteral("‹  روز بعد"));
    // The first step reached 1405/09/30, still in the month; this one has to roll over to
    // 1405/10/01.
    press(QStringLiteral("‹  روز بعد"));
    QCOMPARE(view.current_date().to_string(), QStringLiteral("1405/10/01"));
}

void TestTaskList::forms_outlive_the_view()
{
    insert({{.title = QStringLiteral("t"), .type = task_type::call, .follow = today}});
    auto *view = new TaskList;
    view->show();
    view->open_new_task();
    // A QPointer turns null when its form is destroyed, so the later checks on it tell a living
    // form from a deleted one without touching freed memory.
    QPointer<TaskForm> typed = open_windows<TaskForm>().value(0);
    QVERIFY(typed);
    // The form is preset to the shown day.
    DateInput *follow = nullptr;
    // The date field is found through its label's buddy. It stays null if the label text is not
    // found or its buddy is not a DateInput.
    for (QLabel *label : typed->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("تاریخ پیگیری بعدی"))
            follow = qobject_cast<DateInput *>(label->buddy());
    QVERIFY(follow);
    QCOMPARE(follow->text(), today);
    auto *title = typed->findChild<QLineEdit *>(QStringLiteral("titleInput"));
    title->setText(QStringLiteral("half typed"));

    // A newer form does not take the one still on screen with it.
    view->open_new_task();
    // Runs any deletion the second open_new_task() may have queued; otherwise the first form could
    // look alive merely because its deletion was still pending.
    flush_deletes();
    QVERIFY(typed);
    QCOMPARE(open_windows<TaskForm>().size(), 2);

    // A form closed unsaved only hides; the next one replaces it.
    view->handle_card_action(CardAction::followup, 1);
    QPointer<FollowUpForm> hidden = open_windows<FollowUpForm>().value(0);
    QVERIFY(hidden);
    hidden->close();
    // Asking for the same form again is what removes the hidden one, so at most one closed form is
    // left waiting.
    view->handle_card_action(CardAction::followup, 1);
    flush_deletes();
    QVERIFY(!hidden);

    // Closing the view leaves the typing on screen, and a save then reaches no dead view.
    view->close();
    flush_deletes();
    QVERIFY(typed);
    // Being alive is not enough: a form that was merely hidden along with the view would lose the
    // user's sight of the typed text.
    QVERIFY(typed->isVisible());
    QCOMPARE(title->text(), QStringLiteral("half typed"));
    ModalAnswerer boxes;
    // Saving ends in a box that has to be answered. The saved form then goes away for good,
    // whereas one closed unsaved is kept hidden until replaced.
    boxes.press(QStringLiteral("باشه"));
    typed->save();
    QVERIFY(boxes.all_answered());
    flush_deletes();
    QVERIFY(!typed);
}

void TestTaskList::detail_window_opens_and_reloads_the_view()
{
    insert({{.title = QStringLiteral("first"), .type = task_type::call, .follow = today}});
    const int second = insert({{.title = QStringLiteral("second"), .type = task_type::call, .follow = today}});
    auto *view = new TaskList;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CustomListWidget *list = list_of(*view);
    QWidget *viewport = list->viewport();
    // A double click on the card's text, not on its buttons.
    const QPoint text = row_rect(list, 1).topRight() + QPoint(-60, 30);
    // The four events Qt sends for one double click. Together they must open a single detail
    // window, not one for each press.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, text, viewport->mapToGlobal(text), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    const QList<TaskDetail *> details = open_windows<TaskDetail>();
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first()->task_id, second);

    // Marked done in the detail window, the task moves to the done group of the open view.
    ModalAnswerer boxes;
    // Two boxes come one after the other, the question and then the notice, and are answered in
    // this order.
    boxes.press(QStringLiteral("بله، انجام شد")).press(QStringLiteral("باشه"));
    details.first()->mark_done();
    QVERIFY(boxes.all_answered());
    // The order is the same as before because "second" was already last, so the card state checked
    // next is what proves that the view was reloaded.
    QCOMPARE(titles_of(*view), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(card_state_of(rows_of(*view).at(1)), CardState::done);

    // Once the view is gone, the detail window's changes reach nothing.
    view->close();
    flush_deletes();
    ModalAnswerer more;
    more.press(QStringLiteral("بله، بازگردان")).press(QStringLiteral("باشه"));
    // The window outlives the view and must no longer call into it; its own change still has to
    // reach the database.
    details.first()->restore_task();
    QVERIFY(more.all_answered());
    QCOMPARE(column_of(QStringLiteral("second"), QStringLiteral("status")).toString(), task_status::open);
}

void TestTaskList::keyboard_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("row_selected");
    // A label for keyboard() to branch on. Text it does not recognise ends up in its last branch,
    // which checks for a reload.
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Return opens the selected card") << QKeyCombination(Qt::Key_Return) << true
                                                    << QStringLiteral("detail");
    QTest::newRow("Enter opens the selected card") << QKeyCombination(Qt::Key_Enter) << true
                                                   << QStringLiteral("detail");
    QTest::newRow("Return with nothing selected") << QKeyCombination(Qt::Key_Return) << false
                                                  << QStringLiteral("nothing");
    QTest::newRow("Ctrl+N opens the new-task form") << QKeyCombination(Qt::CTRL, Qt::Key_N) << false
                                                    << QStringLiteral("new task form");
    QTest::newRow("F5 reloads") << QKeyCombination(Qt::Key_F5) << false << QStringLiteral("reloaded");
    QTest::newRow("Escape closes") << QKeyCombination(Qt::Key_Escape) << false << QStringLiteral("closed");
}

void TestTaskList::keyboard()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, row_selected);
    QFETCH(QString, outcome);

    const int id = insert({{.title = QStringLiteral("t"), .type = task_type::call, .follow = today}});
    // Escape deletes the view, which the QPointer makes visible as null.
    QPointer<TaskList> view = new TaskList;
    // Qt delivers shortcuts such as Ctrl+N and F5 in the active window, so being visible is not
    // enough here.
    QVERIFY(views_fixture::show_active(view));
    // The list gets the focus in both cases; just the selection differs, so Return with nothing
    // selected still arrives at the list.
    views_fixture::focus_first_row(list_of(*view), row_selected);
    // Added behind the view's back, after it has loaded. Just a real reload can bring this task
    // into the list.
    insert({{.title = QStringLiteral("added meanwhile"), .type = task_type::call, .follow = today}});

    QTest::keyClick(list_of(*view), key.key(), key.keyboardModifiers());
    flush_deletes();
    // Has to return here, since the checks below dereference the view.
    if (outcome == QLatin1String("closed")) {
        QVERIFY(!view);
        return;
    }
    QVERIFY(view);
    const QList<TaskDetail *> details = open_windows<TaskDetail>();
    // Checked for the other outcomes too: a key that should do something else must not open a
    // detail window as well.
    QCOMPARE(details.size(), outcome == QLatin1String("detail") ? 1 : 0);
    if (outcome == QLatin1String("detail")) {
        QCOMPARE(details.first()->task_id, id);
    } else if (outcome == QLatin1String("nothing")) {
        QVERIFY(open_windows<TaskForm>().isEmpty());
    } else if (outcome == QLatin1String("new task form")) {
        const QList<TaskForm *> forms = open_windows<TaskForm>();
        QCOMPARE(forms.size(), 1);
        QVERIFY(forms.first()->isVisible());
    } else {
        QCOMPARE(titles_of(*view), (QStringList{QStringLiteral("t"), QStringLiteral("added meanwhile")}));
    }
}

// Both limits belong to the wide layout: 1250 by 800 is still wide, and one pixel less in either
// direction makes it compact, however large the other side is.
void TestTaskList::layouts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("banner_height");

    QTest::newRow("wide") << QSize(1250, 800) << false << 96;
    QTest::newRow("narrow") << QSize(1249, 800) << true << 76;
    QTest::newRow("low") << QSize(1400, 799) << true << 76;
}

void TestTaskList::layouts()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    QFETCH(int, banner_height);

    TaskList view;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The mode is an optional; comparing it with a filled one makes a mode that was never set fail
    // even where compact is false.
    QCOMPARE(view.compact_mode(), std::optional<bool>(compact));
    QCOMPARE(view.findChild<QFrame *>(QStringLiteral("calendarHeader"))->height(), banner_height);
    // The cases that close a view and expect it to be gone depend on this attribute.
    QVERIFY(view.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(view.layoutDirection(), Qt::RightToLeft);
}

// The expected sizes agree with 92% of the available width and 90% of its height, cut to whole
// pixels and capped at 1400 by 900. For 1366 by 888 that is 1256.72 and 799.2, so 1256 by 799.
void TestTaskList::initial_size_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");

    QTest::newRow("large screen, at the caps") << QRect(0, 0, 1920, 1040) << QSize(1400, 900) << false;
    QTest::newRow("available height 888") << QRect(0, 0, 1366, 888) << QSize(1256, 799) << true;
    // One more pixel of screen height gives 800.1, hence 800, which is just enough to leave the
    // compact layout.
    QTest::newRow("available height 889") << QRect(0, 0, 1366, 889) << QSize(1256, 800) << false;
    // An empty rectangle must not lead to an empty window: a fixed size is used, and its width
    // below 1250 makes it compact.
    QTest::newRow("no screen") << QRect() << QSize(1180, 760) << true;
}

void TestTaskList::initial_size()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    // Works on plain sizes through a static member, so screens that the test machine does not have
    // can be tried without building a view.
    QCOMPARE(TaskList::sizing.initial_size(available), size);
    QCOMPARE(TaskList::sizing.is_compact(size), compact);
}

// The test class is declared in a .cpp file, so its moc output has to be included after it;
// without that the Q_OBJECT class does not link.
KAVIMOR_TEST_MAIN(TestTaskList)
#include "tst_task_list.moc"
