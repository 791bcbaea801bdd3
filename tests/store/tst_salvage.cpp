#include "store/connection.h"
#include "store/database.h"
#include "store/integrity.h"
#include "store/paths.h"
#include "store/salvage.h"
#include "store/clock.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/write_faults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

namespace {

using test_files::bytes_of;
using test_files::write_bytes;

constexpr qint64 page_size = 4096;
const QString stamp = QStringLiteral("1405-06-01_14-05-09");   // the pinned clock, Jalali

// Twenty tasks, each large enough for a page of its own, and five follow-ups of tasks 3 and 7.
void make_database()
{
    create_database();
    Connection db;
    // With 3000 filler characters in each description, two tasks can't share a 4096-byte page. The
    // number is padded to two digits and closed with a bar, so one task's marker can't match
    // inside another's.
    for (int i = 1; i <= 20; ++i)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, description, status) VALUES (?, 'نامه', ?, 'باز')"),
                {QStringLiteral("کار %1").arg(i), QStringLiteral("MARK%1|").arg(i, 2, 10, QLatin1Char('0')) + QString(3000, u'x')});
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("INSERT INTO followups (task_id, result, next_follow_date) VALUES (?, ?, '1405/07/01')"),
                {i <= 3 ? 3 : 7, QStringLiteral("نتیجه %1").arg(i)});
    db.commit();
}

// Overwrites the page that holds the marker's row with noise.
void overwrite_page_of(const QString &file, const QByteArray &marker)
{
    QByteArray bytes = bytes_of(file);
    const qsizetype at = bytes.indexOf(marker);
    QVERIFY(at > 0);
    // Integer division drops the offset within the page: a marker at 30000 gives 30000 / 4096 = 7,
    // so the page starts at 28672. The replacement has the same length, so later pages keep their
    // places.
    const qsizetype page = at / page_size * page_size;
    bytes.replace(page, page_size, QByteArray(page_size, '\x5a'));
    write_bytes(file, bytes);
}

// Every column of every row of a table, one line per row, in id order.
QStringList rows_of(const QString &file, const QString &table)
{
    Connection db(file, Connection::Mode::read_only);
    QStringList columns;
    // quote() writes NULL as a word and puts text in quotes, so NULL, an empty string and a number
    // stay distinct. It also keeps one NULL column from turning the whole joined row into NULL.
    for (const QString &name : column_names(db, table))
        columns << QStringLiteral("quote(%1)").arg(name);
    QStringList rows;
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns.join(QStringLiteral(" || '|' || ")), table));
    while (next_row(query))
        rows << query.value(0).toString();
    return rows;
}

QStringList ids_of(const QString &file, const QString &table)
{
    Connection db(file, Connection::Mode::read_only);
    QStringList ids;
    QSqlQuery query = db.exec(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table));
    while (next_row(query))
        ids << query.value(0).toString();
    return ids;
}

} // namespace

class TestSalvage : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(14, 5, 9)));
    }
    void cleanup() { app_clock::reset(); }
    void fresh_start_keeps_the_damaged_file_and_what_reads_data();
    void fresh_start_keeps_the_damaged_file_and_what_reads();
    void rows_are_written_all_or_none();
    void a_stop_at_any_stage_leaves_the_old_file_or_the_whole_new_one_data();
    void a_stop_at_any_stage_leaves_the_old_file_or_the_whole_new_one();
    void a_failed_fresh_start_leaves_the_file_as_it_was();
    void salvaged_rows_enter_in_the_stored_form();
};

void TestSalvage::fresh_start_keeps_the_damaged_file_and_what_reads_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("lost_tasks");   // ids
    QTest::addColumn<int>("followups");
    QTest::newRow("a page of one task overwritten") << "task 7" << QStringList{"7"} << 5;
    QTest::newRow("the first task's page overwritten") << "task 1" << QStringList{"1"} << 5;
    QTest::newRow("the last task's page overwritten") << "task 20" << QStringList{"20"} << 5;
    QTest::newRow("two pages overwritten") << "tasks 4 and 15" << QStringList{"4", "15"} << 5;
    // A scan meets task 4 twice: the rows after the copy are read all the same.
    QTest::newRow("a page holding a copy of another") << "copy 4 over 9" << QStringList{"9"} << 5;
    // A journal that cannot be rolled back keeps a read-only connection from the file.
    QTest::newRow("a junk journal beside it") << "junk journal" << QStringList{"7"} << 5;
    QTest::newRow("no database at all") << "noise" << QStringList{} << 0;
}

void TestSalvage::fresh_start_keeps_the_damaged_file_and_what_reads()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, lost_tasks);
    QFETCH(int, followups);
    make_database();
    const QStringList tasks_before = rows_of(DB_FILE(), QStringLiteral("tasks"));
    const QStringList followups_before = rows_of(DB_FILE(), QStringLiteral("followups"));
    if (damage == QLatin1String("noise"))
        write_bytes(DB_FILE(), QByteArray("not a database; ").repeated(500));
    if (damage == QLatin1String("copy 4 over 9")) {
        QByteArray bytes = bytes_of(DB_FILE());
        const qsizetype from = bytes.indexOf("MARK04|") / page_size * page_size;
        const qsizetype to = bytes.indexOf("MARK09|") / page_size * page_size;
        bytes.replace(to, page_size, bytes.mid(from, page_size));
        write_bytes(DB_FILE(), bytes);
    } else {
        for (const QString &id : lost_tasks)
            overwrite_page_of(DB_FILE(), QStringLiteral("MARK%1|").arg(id.toInt(), 2, 10, QLatin1Char('0')).toUtf8());
    }
    const QByteArray junk = QByteArray("not a journal; ").repeated(300);
    if (damage == QLatin1String("junk journal"))
        write_bytes(DB_FILE() + QStringLiteral("-journal"), junk);
    QVERIFY(check_file_integrity(DB_FILE()).state != Integrity::sound);
    const QByteArray damaged_bytes = bytes_of(DB_FILE());

    const FreshStart fresh = start_fresh_database();

    QVERIFY2(fresh.started, qPrintable(fresh.detail));
    // The damaged bytes are kept, beside the new file, under the name the box shows.
    const QString kept = DB_FILE() + QStringLiteral(".damaged-") + stamp;
    QCOMPARE(fresh.kept_file, kept);
    QCOMPARE(bytes_of(kept), damaged_bytes);
    QStringList files{QStringLiteral("database.db"), QStringLiteral("database.db.damaged-") + stamp};
    // The journal stays with the file it was found beside, never replayed into the new one.
    if (damage == QLatin1String("junk journal")) {
        files << QStringLiteral("database.db.damaged-") + stamp + QStringLiteral("-journal");
        QCOMPARE(bytes_of(kept + QStringLiteral("-journal")), junk);
    }
    QCOMPARE(QDir(APP_DATA_PATH()).entryList(QDir::Files, QDir::Name), files);
    // The new file is sound and holds every row that read, each as it was, with its id.
    QCOMPARE(check_file_integrity(DB_FILE(), true).state, Integrity::sound);
    const int saved_tasks = damage == QLatin1String("noise") ? 0 : 20 - int(lost_tasks.size());
    QCOMPARE(fresh.saved.tasks, saved_tasks);
    QCOMPARE(fresh.saved.followups, followups);
    QStringList expected_tasks;
    if (saved_tasks > 0) {
        for (int i = 0; i < tasks_before.size(); ++i)
            if (!lost_tasks.contains(QString::number(i + 1)))
                expected_tasks << tasks_before.at(i);
    }
    QCOMPARE(rows_of(DB_FILE(), QStringLiteral("tasks")), expected_tasks);
    QCOMPARE(rows_of(DB_FILE(), QStringLiteral("followups")), followups > 0 ? followups_before : QStringList{});
}

void TestSalvage::rows_are_written_all_or_none()
{
    make_database();
    const QString damaged = QDir(APP_DATA_PATH()).filePath(QStringLiteral("damaged.db"));
    QVERIFY(QFile::copy(DB_FILE(), damaged));
    overwrite_page_of(damaged, "MARK07|");
    QFile::remove(DB_FILE());
    create_database();
    // The last follow-up cannot be written: nothing of what came before it stays.
    write_faults::fail_on(QStringLiteral("INSERT"), QStringLiteral("followups"), QStringLiteral("NEW.id = 5"));

    QVERIFY_THROWS_EXCEPTION(DbError, salvage_rows(damaged, DB_FILE()));

    QCOMPARE(ids_of(DB_FILE(), QStringLiteral("tasks")), QStringList{});
    QCOMPARE(ids_of(DB_FILE(), QStringLiteral("followups")), QStringList{});
}

void TestSalvage::a_stop_at_any_stage_leaves_the_old_file_or_the_whole_new_one_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("new_file_placed");
    QTest::newRow("after the record") << int(ReplacementStage::recorded) << false;
    QTest::newRow("after the schema") << int(ReplacementStage::built) << false;
    QTest::newRow("after the rows") << int(ReplacementStage::filled) << false;
    QTest::newRow("after the check and sync") << int(ReplacementStage::checked) << false;
    QTest::newRow("after the old file is kept") << int(ReplacementStage::kept) << false;
    QTest::newRow("after the rename") << int(ReplacementStage::placed) << true;
    QTest::newRow("after the record is gone") << int(ReplacementStage::finished) << true;
}

// The fresh start is stopped after a stage as a kill would stop it; the next start finds the old
// file untouched (and everything the fresh start made gone) or the whole new file, and can say
// which.
void TestSalvage::a_stop_at_any_stage_leaves_the_old_file_or_the_whole_new_one()
{
    QFETCH(int, stage);
    QFETCH(bool, new_file_placed);
    make_database();
    overwrite_page_of(DB_FILE(), "MARK07|");
    // A journal beside it moves with it, and back when the new file never took its place.
    const QByteArray junk = QByteArray("not a journal; ").repeated(300);
    write_bytes(DB_FILE() + QStringLiteral("-journal"), junk);
    const QByteArray damaged_bytes = bytes_of(DB_FILE());
    set_replacement_stop([stage](ReplacementStage reached) { return int(reached) != stage; });
    const FreshStart stopped = start_fresh_database();
    set_replacement_stop({});
    QVERIFY(!stopped.started);

    const UnfinishedReplacement found = settle_unfinished_replacement();
    const QString kept = DB_FILE() + QStringLiteral(".damaged-") + stamp;
    if (!new_file_placed) {
        QCOMPARE(int(found.state), int(UnfinishedReplacement::State::not_placed));
        QCOMPARE(bytes_of(DB_FILE()), damaged_bytes);
        QCOMPARE(bytes_of(DB_FILE() + QStringLiteral("-journal")), junk);
        QCOMPARE(QDir(APP_DATA_PATH()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("database.db"), QStringLiteral("database.db-journal")}));
        return;
    }
    // The record went last: a stop after it is an ordinary finished start with nothing to tell.
    const bool told = stage != int(ReplacementStage::finished);
    QCOMPARE(int(found.state), int(told ? UnfinishedReplacement::State::placed : UnfinishedReplacement::State::none));
    if (told) {
        QCOMPARE(found.kept_file, kept);
        QCOMPARE(found.saved.tasks, 19);
        QCOMPARE(found.saved.followups, 5);
    }
    QCOMPARE(bytes_of(kept), damaged_bytes);
    QCOMPARE(bytes_of(kept + QStringLiteral("-journal")), junk);
    QCOMPARE(check_file_integrity(DB_FILE(), true).state, Integrity::sound);
    QCOMPARE(ids_of(DB_FILE(), QStringLiteral("tasks")).size(), 19);
    QCOMPARE(QDir(APP_DATA_PATH()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("database.db"), QStringLiteral("database.db.damaged-") + stamp,
                          QStringLiteral("database.db.damaged-") + stamp + QStringLiteral("-journal")}));
}

// A file-size limit stops the new file's rows from being written: the user's file stays in its
// place as it was, and nothing the fresh start made is left beside it.
void TestSalvage::a_failed_fresh_start_leaves_the_file_as_it_was()
{
    make_database();
    overwrite_page_of(DB_FILE(), "MARK07|");
    const QByteArray damaged_bytes = bytes_of(DB_FILE());
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 20 * page_size;   // room for the schema, not for the rows
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FreshStart fresh = start_fresh_database();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, old_handler);

    QVERIFY(!fresh.started);
    QVERIFY(!fresh.detail.isEmpty());
    QCOMPARE(bytes_of(DB_FILE()), damaged_bytes);
    QCOMPARE(QDir(APP_DATA_PATH()).entryList(QDir::Files, QDir::Name), QStringList{QStringLiteral("database.db")});
    QCOMPARE(int(settle_unfinished_replacement().state), int(UnfinishedReplacement::State::none));
}

// A file of an older version: a task without a title, dates typed before they were checked.
void TestSalvage::salvaged_rows_enter_in_the_stored_form()
{
    {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, "
                               "next_follow_date TEXT, description TEXT)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title, next_follow_date, description) VALUES "
                               "(NULL, '1405/7/1', 'x'), ('کار', '۱۴۰۵-۰۷-۰۲', 'y'), ('free', 'next week', 'z')"));
        for (int i = 0; i < 20; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, next_follow_date, description) VALUES ('fill', '', ?)"),
                    {QString(3000, u'x')});
        db.commit();
    }
    test_files::damage_a_page(DB_FILE());
    const FreshStart fresh = start_fresh_database();
    QVERIFY2(fresh.started, qPrintable(fresh.detail));
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(quote(title) || ' ' || next_follow_date, ';') FROM "
                                      "(SELECT * FROM tasks WHERE id <= 3 ORDER BY id)"))
                 .toString(),
             QStringLiteral("'' 1405/07/01;'کار' 1405/07/02;'free' next week"));
}

KAVIMOR_TEST_MAIN(TestSalvage)
#include "tst_salvage.moc"
