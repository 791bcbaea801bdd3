#include "app/database_check.h"
#include "app/lifetime.h"
#include "app/search_start.h"
#include "app/startup.h"
#include "dashboard/ui_main.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/save_task.h"
#include "store/task_search.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <atomic>

namespace {

constexpr int fixture_tasks = 300;
constexpr int batch_rows = 40;
// In the last task, which the folding reaches last.
const QString last_word = QStringLiteral("زرافه");

// Tasks written as another program writes them: the triggers note them, nothing folds them.
void write_tasks_behind_its_back(int count)
{
    Connection db(Connection::Mode::write);
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO tasks (title, task_type, sender, description, status) "
                                                 "VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= count; ++i)
        db.run(insert, {QStringLiteral("نامه شماره %1").arg(i), task_type::letter, QStringLiteral("اداره كل"),
                        i == count ? last_word : QStringLiteral("شرح کار"), task_status::open});
    db.commit();
}

// How the fixture's file comes to hold tasks the index does not.
void lay_out(const QString &how)
{
    test_env::create_schema();
    if (how == QLatin1String("damaged index")) {
        // Folded as they were saved; then the index's own pages lose their rows.
        write_tasks_behind_its_back(fixture_tasks);
        task_search::refresh_at_start();
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("DELETE FROM task_search_index_data WHERE id > 10"));
        db.commit();
        return;
    }
    write_tasks_behind_its_back(fixture_tasks);
    if (how == QLatin1String("file without the search tables")) {
        Connection db(Connection::Mode::write);
        for (const char *name : {"task_search_note_insert", "task_search_note_update", "task_search_note_delete"})
            db.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
        if (task_search::index_available())
            db.exec(QStringLiteral("DROP TABLE task_search_index"));
        db.exec(QStringLiteral("DROP TABLE task_search_text"));
        db.exec(QStringLiteral("DROP TABLE task_search_dirty"));
        db.commit();
    }
}

QList<qint64> ids(const QString &sql)
{
    Connection db;
    QSqlQuery rows = db.exec(sql);
    QList<qint64> found;
    while (next_row(rows))
        found << rows.value(0).toLongLong();
    return found;
}

bool noted(qint64 id) { return ids(QStringLiteral("SELECT id FROM task_search_dirty WHERE id = %1").arg(id)).size() == 1; }

// The ids of the tasks a search lists, lowest first.
QList<qint64> search(const QString &term) { return test_env::tasks_matching(term); }

// Every task folded exactly once, nothing else folded, nothing noted, and the index's own check
// agrees with the folded text.
void verify_all_folded_once()
{
    QCOMPARE(ids(QStringLiteral("SELECT id FROM task_search_dirty")), QList<qint64>{});
    QCOMPARE(ids(QStringLiteral("SELECT id FROM task_search_text ORDER BY id")),
             ids(QStringLiteral("SELECT id FROM tasks ORDER BY id")));
    QVERIFY(task_search::index_sound());
}

// The folding of a start, wired as start-up wires it, held after its first transaction until
// let go.
struct HeldIndexing {
    std::atomic<bool> reached{false};
    QSemaphore go_on;
    std::atomic<bool> first{true};
    // Last, so that it has stopped before the rest is gone.
    BackgroundSearchIndexing indexing;

    explicit HeldIndexing(MainPage &page)
    {
        indexing.set_batch_rows(batch_rows);
        indexing.set_between_batches([this] {
            if (first.exchange(false)) {
                reached = true;
                go_on.acquire();
            }
        });
        connect_search_indexing(indexing, page);
    }
    ~HeldIndexing() { go_on.release(); }
};

QLabel *search_note(MainPage &page) { return page.findChild<QLabel *>(QStringLiteral("searchPreparingNote")); }

} // namespace

class TestSearchStart : public QObject {
    Q_OBJECT
private slots:
    void init() { test_env::fresh_data_folder(); }

    void main_page_first_then_the_index_data();
    void main_page_first_then_the_index();
    void writes_during_the_indexing_data();
    void writes_during_the_indexing();
};

void TestSearchStart::main_page_first_then_the_index_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another program's tasks") << "behind its back";
    QTest::newRow("a file of an older version") << "file without the search tables";
    QTest::newRow("a damaged index") << "damaged index";
}

void TestSearchStart::main_page_first_then_the_index()
{
    QFETCH(QString, how);
    if (how == QLatin1String("damaged index") && !task_search::index_available())
        QSKIP("no FTS5 in this engine");
    lay_out(how);
    const qint64 last = ids(QStringLiteral("SELECT MAX(id) FROM tasks")).constFirst();

    // The start's steps fold nothing: no box, no progress window, and the main page comes.
    QVERIFY(prepare_database());
    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QList<qint64> noted_at_start = ids(QStringLiteral("SELECT id FROM task_search_dirty"));
    QCOMPARE(noted_at_start.isEmpty(), how == QLatin1String("damaged index"));

    HeldIndexing held(page);
    BackgroundDatabaseCheck check;
    AppLifetime lifetime;
    connect_database_check(check, page, lifetime, [&held] { held.indexing.start(); });
    // Nothing is folded before the check has passed the file.
    QCOMPARE(ids(QStringLiteral("SELECT id FROM task_search_dirty")), noted_at_start);
    check.start();

    QTRY_VERIFY_WITH_TIMEOUT(held.reached, test_env::wait_guard_ms);
    QVERIFY(held.indexing.is_running());
    QVERIFY(page.isVisible());
    QTRY_VERIFY(search_note(page) && search_note(page)->isVisibleTo(&page));
    QCOMPARE(search_note(page)->text(), QStringLiteral("در حال آماده‌سازی جست‌وجو…"));
    QVERIFY(!search_note(page)->accessibleName().isEmpty());
    // The last task is not folded yet, and a search finds it on its stored text; so does a term
    // of two letters, and one that a folded task holds.
    QVERIFY(noted(last));
    QCOMPARE(search(last_word), QList<qint64>{last});
    QCOMPARE(search(QStringLiteral("زر")), QList<qint64>{last});
    QCOMPARE(search(QStringLiteral("شماره %1").arg(last)), QList<qint64>{last});
    QCOMPARE(search(QStringLiteral("نامه")).size(), qsizetype(fixture_tasks));

    QSignalSpy finished(&held.indexing, &BackgroundSearchIndexing::finished);
    held.go_on.release();
    QVERIFY(finished.wait(test_env::wait_guard_ms));
    QVERIFY(!search_note(page)->isVisibleTo(&page));
    verify_all_folded_once();
    QCOMPARE(search(last_word), QList<qint64>{last});
    // Folded now: the other writing of a letter finds it too.
    QCOMPARE(search(QStringLiteral("اداره کل")).size(), qsizetype(fixture_tasks));
}

void TestSearchStart::writes_during_the_indexing_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("editing a task already folded") << "edit first";
    QTest::newRow("editing a task not folded yet") << "edit last";
    QTest::newRow("a new task") << "new";
    QTest::newRow("deleting a task not folded yet") << "delete last";
}

void TestSearchStart::writes_during_the_indexing()
{
    QFETCH(QString, write);
    lay_out(QStringLiteral("behind its back"));
    const QList<qint64> all = ids(QStringLiteral("SELECT id FROM tasks ORDER BY id"));
    QVERIFY(prepare_database());
    MainPage page;
    HeldIndexing held(page);
    held.indexing.start();
    QTRY_VERIFY_WITH_TIMEOUT(held.reached, test_env::wait_guard_ms);
    QVERIFY(!noted(all.first()));
    const qint64 untouched = all.at(all.size() - 2);
    QVERIFY(noted(untouched));

    // The user's write, while the folding is under way.
    const QString new_title = QStringLiteral("پاسخ فوری استانداری");
    qint64 written = 0;
    if (write == QLatin1String("edit first") || write == QLatin1String("edit last")) {
        written = write == QLatin1String("edit first") ? all.first() : all.last();
        QCOMPARE(update_task(int(written), {.title = new_title, .description = QString()}), WriteResult::written);
    } else if (write == QLatin1String("new")) {
        written = save_task({.title = new_title, .task_type = task_type::call});
    } else {
        QCOMPARE(delete_task(int(all.last())), WriteResult::written);
    }
    // The write folded its own task in its own transaction, and left the rest to the folding.
    QVERIFY(!written || !noted(written));
    QVERIFY(noted(untouched));
    QCOMPARE(search(new_title), written ? QList<qint64>{written} : QList<qint64>{});

    QSignalSpy finished(&held.indexing, &BackgroundSearchIndexing::finished);
    held.go_on.release();
    // Writes while the folding runs free wait their turn and go through.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(update_task(int(all.at(100 + i)), {.description = QStringLiteral("شرح تازه %1").arg(i)}),
                 WriteResult::written);
    QVERIFY(finished.count() == 1 || finished.wait(test_env::wait_guard_ms));
    verify_all_folded_once();
    QCOMPARE(search(new_title), written ? QList<qint64>{written} : QList<qint64>{});
    QCOMPARE(search(QStringLiteral("شرح تازه 3")), QList<qint64>{all.at(103)});
    const bool last_gone_or_renamed = write == QLatin1String("edit last") || write == QLatin1String("delete last");
    QCOMPARE(search(last_word), last_gone_or_renamed ? QList<qint64>{} : QList<qint64>{all.last()});
    if (write == QLatin1String("edit last"))
        QCOMPARE(search(QStringLiteral("شماره %1").arg(all.last())), QList<qint64>{});
}

KAVIMOR_TEST_MAIN(TestSearchStart)
#include "tst_search_start.moc"
