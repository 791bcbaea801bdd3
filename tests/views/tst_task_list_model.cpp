// The model of the task lists: pages read as the view scrolls to them and none twice; after a
// write to one task the rows shown and those still to come make the same list as a fresh read;
// the manual order saved through the model covers the rows not read yet. A list that knows its
// whole length: any row by its place at once, rows read once a page at a time into a bounded
// cache, and the selected and current cards kept by task across a reload and a write above them.
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_lists.h"
#include "store/task_lists.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "views/card_list.h"
#include "views/list_setup.h"
#include "views/task_card_delegate.h"
#include "views/task_list_model.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace {

const QString today = QStringLiteral("1405/09/29");
const QString yesterday = QStringLiteral("1405/09/28");

// `overdue` open calls overdue since yesterday, priorities 0 to 9, a few due today and done today.
void insert_day(int overdue)
{
    Connection db(Connection::Mode::write);
    for (int n = 0; n < overdue; ++n)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, priority) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("late %1").arg(n), task_type::call, task_status::open, yesterday, n % 10});
    for (int n = 0; n < 3; ++n) {
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("due %1").arg(n), task_type::letter, task_status::waiting, today});
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, done_date) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("done %1").arg(n), task_type::note, task_status::done, today});
    }
    db.commit();
}

void write(const QString &sql, const QVariantList &params = {})
{
    Connection db(Connection::Mode::write);
    db.exec(sql, params);
    db.commit();
}

TaskCard card_of(const TaskRow &row)
{
    return {row.title, row.status == task_status::done ? CardState::done : CardState::open};
}

QList<int> ids_shown(const TaskListModel &model)
{
    QList<int> ids;
    for (int row = 0; row < model.loaded(); ++row)
        ids << model.task_at(row);
    return ids;
}

QList<int> fresh_read()
{
    QList<int> ids;
    for (const TaskRow &row : day_view_list(today, today)->next(100000))
        ids << row.key.id;
    return ids;
}

// The tasks of a whole list, newest first, three thousand of them.
constexpr int whole_count = 3000;

// `count` open tasks titled "w0", "w1", … in one transaction.
void insert_many(int count)
{
    Connection db(Connection::Mode::write);
    for (int n = 0; n < count; ++n)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status) VALUES (?, ?, ?)"),
                {QStringLiteral("w%1").arg(n), task_type::call, task_status::open});
    db.commit();
}

QString title_at(const TaskListModel &model, int row) { return model.index(row).data().toString(); }

int id_of(const QString &title)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT id FROM tasks WHERE title = ?"), {title}).toInt();
}

} // namespace

class TestTaskListModel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        test_env::fresh_data_folder();
        test_env::create_schema();
    }
    void cleanup()
    {
        // A list still being read ends in its own case's data folder.
        QThreadPool::globalInstance()->waitForDone();
        app_clock::reset();
    }

    void pages_come_as_the_view_scrolls();
    void a_page_that_cannot_be_read_is_told_once();
    void one_write_moves_one_card_data();
    void one_write_moves_one_card();
    void saved_order_covers_the_rows_not_read();
    void whole_list_has_any_row_at_once_data();
    void whole_list_has_any_row_at_once();
    void whole_list_reads_a_row_once_and_keeps_few();
    void whole_list_keeps_the_cards_by_task_data();
    void whole_list_keeps_the_cards_by_task();
    void search_shows_its_first_page_first();
    void older_search_writes_nothing_data();
    void older_search_writes_nothing();
    void every_card_once_across_pages_data();
    void every_card_once_across_pages();
};

void TestTaskListModel::search_shows_its_first_page_first()
{
    insert_many(whole_count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    QList<int> rows_at_reset;
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { rows_at_reset << model.rowCount(); });
    QSignalSpy shown(&model, &TaskListModel::list_shown);
    model.show_list_later([] { return all_tasks_list({.search = QStringLiteral("w")}); }, card_of);
    QVERIFY(model.reading());
    QVERIFY(shown.wait());
    // A page as soon as it was known, then the rest after it.
    QCOMPARE(rows_at_reset, QList<int>{TaskListModel::page_size});
    QCOMPARE(model.rowCount(), whole_count);
    QCOMPARE(title_at(model, whole_count - 1), QStringLiteral("w0"));
    QVERIFY(!model.reading());
}

void TestTaskListModel::older_search_writes_nothing_data()
{
    QTest::addColumn<bool>("older_reload");   // the older read is a reload of the list shown, else a search
    QTest::addColumn<QString>("newer");       // "search", "reload" or "now" (a list read on the GUI thread)
    QTest::newRow("a search, cancelled by a newer search") << false << "search";
    QTest::newRow("a search, cancelled by a reload") << false << "now";
    QTest::newRow("a reload, cancelled by a newer reload") << true << "reload";
    QTest::newRow("a reload, cancelled by a search") << true << "search";
}

void TestTaskListModel::older_search_writes_nothing()
{
    QFETCH(bool, older_reload);
    QFETCH(QString, newer);
    insert_many(whole_count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    model.show_list(all_tasks_list({}), card_of);
    // The older read is held before it reads, until the newer one is shown: on a machine of one
    // core the pool still has a thread for the newer one.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThreadPool::globalInstance()->maxThreadCount()));
    auto gate = std::make_shared<QSemaphore>();
    const auto older = [gate] {
        gate->acquire();
        return all_tasks_list({.search = QStringLiteral("w1")});
    };
    if (older_reload)
        model.reload_later(older, card_of);
    else
        model.show_list_later(older, card_of);
    const auto newest = [] { return all_tasks_list({.search = QStringLiteral("w2999")}); };
    if (newer == QLatin1String("now")) {
        model.show_list(newest(), card_of);
    } else {
        QSignalSpy shown(&model, &TaskListModel::list_shown);
        if (newer == QLatin1String("reload"))
            model.reload_later(newest, card_of);
        else
            model.show_list_later(newest, card_of);
        QVERIFY(shown.wait());
    }
    QVERIFY(!model.reading());
    QCOMPARE(model.rowCount(), 1);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy shown(&model, &TaskListModel::list_shown);
    QSignalSpy failed(&model, &TaskListModel::read_failed);
    gate->release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(resets.count() + inserted.count() + changed.count() + shown.count() + failed.count(), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.task_at(0), id_of(QStringLiteral("w2999")));
}

void TestTaskListModel::every_card_once_across_pages_data()
{
    QTest::addColumn<int>("first_read");   // the row whose page is read first
    QTest::addColumn<bool>("insert");       // a new task comes above every row, else one on the first page goes
    QTest::newRow("a task above, read from a page's last row") << TaskListModel::page_size - 1 << true;
    QTest::newRow("a task above, read from a page's first row") << TaskListModel::page_size << true;
    QTest::newRow("a task gone, read from a page's last row") << 2 * TaskListModel::page_size - 1 << false;
    QTest::newRow("a task gone, read from a page's first row") << 2 * TaskListModel::page_size << false;
}

void TestTaskListModel::every_card_once_across_pages()
{
    QFETCH(int, first_read);
    QFETCH(bool, insert);
    // Four pages and a bit: every page read once before the write and once after it.
    const int count = 4 * TaskListModel::page_size + 7;
    insert_many(count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    model.show_list(all_tasks_list({}), card_of);
    title_at(model, first_read);
    for (int row = 0; row < count; ++row)
        title_at(model, row);

    // One row more or less above every page: each page now begins a row off where it was read,
    // and holds a row of its neighbour's.
    if (insert) {
        write(QStringLiteral("INSERT INTO tasks (title, task_type, status) VALUES ('new', ?, ?)"),
              {task_type::call, task_status::open});
        model.refresh_task(id_of(QStringLiteral("new")));
    } else {
        const int gone = model.task_at(3);
        write(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {gone});
        model.refresh_task(gone);
    }
    title_at(model, first_read);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << title_at(model, row);

    // Every task once, in the order a fresh read gives, each row with its own task's card.
    TaskListModel fresh(QStringLiteral("none"), false, nullptr, ListReach::whole);
    fresh.show_list(all_tasks_list({}), card_of);
    QStringList expected;
    for (int row = 0; row < fresh.rowCount(); ++row)
        expected << title_at(fresh, row);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    QCOMPARE(shown, expected);
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.task_at(row), id_of(shown.at(row)));
}

void TestTaskListModel::whole_list_has_any_row_at_once_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("the first") << 0;
    QTest::newRow("the last of a page") << TaskListModel::page_size - 1;
    QTest::newRow("in the middle") << whole_count / 2 + 7;
    QTest::newRow("the last") << whole_count - 1;
}

void TestTaskListModel::whole_list_has_any_row_at_once()
{
    QFETCH(int, row);
    insert_many(whole_count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    model.show_list(all_tasks_list({}), card_of);
    // The whole length from the start, and nothing to fetch.
    QCOMPARE(model.rowCount(), whole_count);
    QVERIFY(!model.canFetchMore(QModelIndex()));
    // Newest first: the row's task is the one inserted that many before the last.
    const QString title = QStringLiteral("w%1").arg(whole_count - 1 - row);
    QCOMPARE(title_at(model, row), title);
    QCOMPARE(model.task_at(row), id_of(title));
    QCOMPARE(model.row_of(id_of(title)), row);
    // Only its page was read.
    QCOMPARE(model.cached(), TaskListModel::page_size);
}

void TestTaskListModel::whole_list_reads_a_row_once_and_keeps_few()
{
    insert_many(whole_count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    model.show_list(all_tasks_list({}), card_of);
    QCOMPARE(title_at(model, 0), QStringLiteral("w2999"));
    // Renamed behind the list's back: a row read is not read again while it is kept…
    write(QStringLiteral("UPDATE tasks SET title = title || '-renamed'"));
    for (int row = 0; row < TaskListModel::page_size; ++row)
        QCOMPARE(title_at(model, row), QStringLiteral("w%1").arg(whole_count - 1 - row));
    // …and reading every row keeps no more than the bound.
    for (int row = 0; row < whole_count; ++row) {
        title_at(model, row);
        QVERIFY(model.cached() <= TaskListModel::cache_bound);
    }
    QCOMPARE(title_at(model, whole_count - 1), QStringLiteral("w0-renamed"));
    // The first rows, far away, were forgotten: read again, they are as they are now.
    QCOMPARE(title_at(model, 0), QStringLiteral("w2999-renamed"));
}

void TestTaskListModel::whole_list_keeps_the_cards_by_task_data()
{
    QTest::addColumn<QString>("reload");       // "" (none), "now" or "later" (off the GUI thread)
    QTest::addColumn<bool>("write_above");     // a new task above every row, before the reload
    QTest::addColumn<bool>("write_meanwhile"); // another, after the reload read its keys and before they are shown
    QTest::newRow("a reload") << "now" << false << false;
    QTest::newRow("a reload after a task came above") << "now" << true << false;
    QTest::newRow("a write above") << "" << true << false;
    QTest::newRow("a reload off the GUI thread") << "later" << false << false;
    QTest::newRow("a reload off the GUI thread after a task came above") << "later" << true << false;
    QTest::newRow("a write above while a reload is read") << "later" << false << true;
    QTest::newRow("a write above before and while a reload is read") << "later" << true << true;
}

void TestTaskListModel::whole_list_keeps_the_cards_by_task()
{
    QFETCH(QString, reload);
    QFETCH(bool, write_above);
    QFETCH(bool, write_meanwhile);
    insert_many(whole_count);
    TaskListModel model(QStringLiteral("none"), false, nullptr, ListReach::whole);
    model.show_list(all_tasks_list({}), card_of);
    QListView view;
    view_parts::set_up_card_list(&view, &model, all_tasks_look);
    CardList cards(&view, &model, [](const QString &text) { QFAIL(qPrintable(text)); });
    view.resize(400, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int selected = model.task_at(2000);
    const int current = model.task_at(2003);
    view.selectionModel()->select(model.index(2000), QItemSelectionModel::ClearAndSelect);
    view.selectionModel()->setCurrentIndex(model.index(2003), QItemSelectionModel::NoUpdate);
    view.scrollTo(model.index(1990), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const int top = model.task_at(view.indexAt(QPoint(5, 0)).row());

    // A new task: the newest, above every row.
    const auto add_above = [](const QString &title) {
        write(QStringLiteral("INSERT INTO tasks (title, task_type, status) VALUES (?, ?, ?)"),
              {title, task_type::call, task_status::open});
        return id_of(title);
    };
    int newest = id_of(QStringLiteral("w2999"));
    if (write_above)
        newest = add_above(QStringLiteral("new"));
    // Renamed behind the list's back: a reload shows it as it now is.
    write(QStringLiteral("UPDATE tasks SET title = title || '-renamed' WHERE id = ?"), {top});
    // The cards read from here on, by id, on either thread.
    static std::atomic<int> cards_read;
    cards_read = 0;
    Connection::set_statement_observer([](const QString &sql, const QVariantList &params) {
        if (sql.contains(QLatin1String("WHERE id IN (")))
            cards_read += int(params.size());
    });
    if (reload == QLatin1String("now")) {
        view_parts::show_keeping_place(&view, &model, all_tasks_list({}), card_of);
    } else if (reload == QLatin1String("later")) {
        QSignalSpy shown(&model, &TaskListModel::list_shown);
        cards.reload([] { return all_tasks_list({}); }, card_of);
        // The cards shown stay until the new list is known.
        QCOMPARE(model.rowCount(), whole_count);
        if (write_meanwhile) {
            // Its keys read, not yet shown: the write's card comes now, and stays when they are.
            QThreadPool::globalInstance()->waitForDone();
            newest = add_above(QStringLiteral("newer"));
            cards.refresh(newest);
            QCOMPARE(model.task_at(0), newest);
        }
        QVERIFY(shown.wait());
    } else {
        cards.refresh(newest);
    }
    QCoreApplication::processEvents();
    Connection::set_statement_observer(nullptr);

    QCOMPARE(model.rowCount(), whole_count + (write_above ? 1 : 0) + (write_meanwhile ? 1 : 0));
    QCOMPARE(model.task_at(0), newest);
    QCOMPARE(model.row_of(newest), 0);
    QCOMPARE(view_parts::selected_task(&view), std::optional<int>(selected));
    QCOMPARE(model.task_at(view.currentIndex().row()), current);
    // The same task at the top, wherever the rows above it went.
    QCOMPARE(model.task_at(view.indexAt(QPoint(5, 0)).row()), top);
    QCOMPARE(title_at(model, model.row_of(top)).endsWith(QLatin1String("-renamed")), !reload.isEmpty());
    // Only the pages on screen were read again, and the cards written.
    QVERIFY2(cards_read <= 2 * TaskListModel::page_size + 2, qPrintable(QString::number(cards_read)));
}

void TestTaskListModel::pages_come_as_the_view_scrolls()
{
    insert_day(450);
    TaskListModel model(QStringLiteral("none"), true);
    model.show_list(day_view_list(today, today), card_of);
    QListView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QCOMPARE(model.loaded(), TaskListModel::page_size);

    // Each time the view is scrolled to the end of what it has, the next page comes.
    QList<int> counts;
    while (model.canFetchMore(QModelIndex())) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QTRY_VERIFY(model.loaded() > (counts.isEmpty() ? TaskListModel::page_size : counts.last()));
        counts << model.loaded();
    }
    QList<int> expected;
    for (int loaded = 2 * TaskListModel::page_size; loaded < 456; loaded += TaskListModel::page_size)
        expected << loaded;
    QCOMPARE(counts, expected << 456);
    const QList<int> shown = ids_shown(model);
    QCOMPARE(QSet<int>(shown.begin(), shown.end()).size(), shown.size());
    QCOMPARE(shown, fresh_read());
}

void TestTaskListModel::a_page_that_cannot_be_read_is_told_once()
{
    insert_day(450);
    TaskListModel model(QStringLiteral("none"), true);
    model.show_list(day_view_list(today, today), card_of);
    QSignalSpy failures(&model, &TaskListModel::read_failed);
    QListView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    test_env::make_tasks_unreadable();

    // Scrolled to the end again and again, the view asks for the next page each time; the
    // failure is told once, and the cards already shown stay.
    for (int attempt = 0; attempt < 3; ++attempt) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(failures.count(), 1);
    QCOMPARE(model.loaded(), TaskListModel::page_size);
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

void TestTaskListModel::one_write_moves_one_card_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("card_change");   // rows shown afterwards, less before

    QTest::newRow("a shown card done: it goes to the done cards, not yet read")
        << "update" << "late 9" << "UPDATE tasks SET status = 'انجام شد', done_date = '1405/09/29' WHERE id = ?" << -1;
    QTest::newRow("a card not shown yet done") << "update" << "late 400"
                                               << "UPDATE tasks SET status = 'انجام شد', done_date = '1405/09/29' WHERE id = ?" << 0;
    QTest::newRow("a card not shown yet moved to the top")
        << "update" << "late 401" << "UPDATE tasks SET priority = 50 WHERE id = ?" << 1;
    QTest::newRow("the first card moved past what is shown")
        << "update" << "late 9" << "UPDATE tasks SET priority = -5 WHERE id = ?" << -1;
    QTest::newRow("a shown card moved within what is shown")
        << "update" << "late 19" << "UPDATE tasks SET priority = 8 WHERE id = ?" << 0;
    QTest::newRow("a shown card followed up to another day")
        << "update" << "late 29" << "UPDATE tasks SET next_follow_date = '1405/10/05' WHERE id = ?" << -1;
    QTest::newRow("a shown card deleted") << "update" << "late 39" << "DELETE FROM tasks WHERE id = ?" << -1;
    QTest::newRow("a new task at the top") << "insert" << "new, high" << "50" << 1;
    QTest::newRow("a new task after what is shown") << "insert" << "new, low" << "-3" << 0;
}

void TestTaskListModel::one_write_moves_one_card()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, sql);
    QFETCH(int, card_change);
    insert_day(450);
    TaskListModel model(QStringLiteral("none"), true);
    model.show_list(day_view_list(today, today), card_of);
    const int before = model.loaded();

    int id = 0;
    if (change == QLatin1String("insert")) {
        write(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, priority) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {title, task_type::call, task_status::open, yesterday, sql.toInt()});
        id = id_of(title);
    } else {
        id = id_of(title);
        write(sql, {id});
    }
    model.refresh_task(id);
    QCOMPARE(model.loaded() - before, card_change);

    // Read on to the end: the same list as read afresh, every task once.
    model.load_at_least(100000);
    QCOMPARE(ids_shown(model), fresh_read());
}

void TestTaskListModel::saved_order_covers_the_rows_not_read()
{
    insert_day(250);
    TaskListModel model(QStringLiteral("none"), true);
    model.show_list(day_view_list(today, today), card_of);
    QCOMPARE(model.loaded(), TaskListModel::page_size);
    const QList<int> before = fresh_read();

    // The third card dropped at the top; every row of the list, read or not, gets its number.
    QVERIFY(model.move_card(2, 0));
    save_order(model.shown_order());
    model.order_saved();
    QList<int> expected = before;
    expected.move(2, 0);
    QCOMPARE(fresh_read(), expected);
    {
        Connection db;
        QSqlQuery query = db.exec(QStringLiteral("SELECT id, priority FROM tasks"));
        QHash<int, int> priorities;
        while (next_row(query))
            priorities.insert(query.value(0).toInt(), query.value(1).toInt());
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(priorities.value(expected.at(row)), 1000 - row);
    }
    // Two swapped, with every row holding its number: only the two that change are written.
    static int updates = 0;
    updates = 0;
    Connection::set_statement_observer([](const QString &sql, const QVariantList &) {
        updates += sql.startsWith(QLatin1String("UPDATE")) ? 1 : 0;
    });
    QVERIFY(model.move_card(0, 2));
    save_order(model.shown_order());
    Connection::set_statement_observer(nullptr);
    model.order_saved();
    QCOMPARE(updates, 2);
    expected.move(0, 1);
    QCOMPARE(fresh_read(), expected);

    // Read on from the new numbers: the rest comes in order, none twice.
    model.load_at_least(100000);
    QCOMPARE(ids_shown(model), expected);
    // A done card does not move.
    QVERIFY(!model.move_card(model.loaded() - 1, 0));
}

KAVIMOR_TEST_MAIN(TestTaskListModel)
#include "tst_task_list_model.moc"
