#include "app/database_check.h"
#include "app/search_start.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include "store/backup.h"
#include "store/integrity.h"
#include "forms/messages.h"
#include "store/salvage.h"
#include "store/task_search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <optional>

namespace {

using test_files::bytes_of;
using test_files::write_bytes;
using test_files::set_mtime;

const QString retry_text = QStringLiteral("تلاش دوباره");
const QString restore_text = QStringLiteral("بازیابی آخرین نسخه پشتیبان");
const QString fresh_text = QStringLiteral("شروع با پایگاه داده تازه");
const QString exit_text = QStringLiteral("خروج");
const QString ok_text = QStringLiteral("باشه");
const QString details_text = QStringLiteral("جزئیات");

// The ways forward a box offers: its buttons but the one that unfolds the engine's words.
QStringList choices(const ModalAnswerer::Seen &seen)
{
    QStringList buttons = seen.buttons;
    buttons.removeAll(details_text);
    return buttons;
}

// Latin letters in a text meant for the user once its file paths are taken out: the engine's or
// the system's English, which belongs behind "جزئیات".
bool has_english(QString text)
{
    static const QRegularExpression paths(QStringLiteral("\\S*[/\\\\]\\S*"));
    text.remove(paths);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}
const QByteArray noise = QByteArray("not a database at all; ").repeated(200);
const QString stamp = QStringLiteral("1405-06-01_14-05-09");   // the pinned clock, Jalali

using test_env::seed_file;

QByteArray random_bytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A database of several pages whose last page, a page of the tasks table, is overwritten with
// random bytes: it still opens and its catalogue reads, but its rows do not.
void make_overwritten_page(const QString &file)
{
    // DB_FILE gets the whole schema, so that the schema step of a start has nothing to add.
    if (file == DB_FILE())
        create_database();
    {
        Connection db(file);
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "title TEXT NOT NULL, description TEXT)"));
        for (int i = 0; i < 60; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES (?, ?)"),
                    {QStringLiteral("mine"), QString(400, QLatin1Char('x'))});
        db.commit();
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.size() > 4 * 4096);
    QVERIFY(f.seek(f.size() - 4096));
    f.write(random_bytes(4096));
}

// The engine's shell, started on DB_FILE, takes BEGIN EXCLUSIVE and says so on its output; true
// once it has said so. With -bail a BEGIN that fails ends the shell before it can say it.
bool start_lock_holder(QProcess &process, const QString &shell)
{
    process.start(shell, {QStringLiteral("-bail"), QDir::toNativeSeparators(DB_FILE())});
    if (!process.waitForStarted(test_env::wait_guard_ms))
        return false;
    process.write("BEGIN EXCLUSIVE;\nSELECT 'holding the lock';\n");
    const QDeadlineTimer guard(test_env::wait_guard_ms);
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(int(guard.remainingTime())))
            return false;
    }
    return process.readLine().trimmed() == "holding the lock";
}

// Whether another program holds DB_FILE locked now, asked without waiting.
bool lock_is_held()
{
    bool held = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        probe.setDatabaseName(DB_FILE());
        probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (probe.open())
            held = !QSqlQuery(probe).exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return held;
}

// Each box as "title: first line of its text".
QStringList box_heads(const ModalAnswerer &boxes)
{
    QStringList out;
    for (const ModalAnswerer::Seen &seen : boxes.seen())
        out << seen.title + QStringLiteral(": ") + seen.text.section(QLatin1Char('\n'), 0, 0);
    return out;
}

QStringList data_folder_names()
{
    // System too: a link to nothing is listed only so.
    return QDir(APP_DATA_PATH()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A valid database holding one task of the given title, placed in the backup folder.
QString make_backup(const QString &name, const QString &title, const QDateTime &mtime)
{
    const QString file = QDir(APP_DATA_PATH()).filePath(QStringLiteral("scratch.db"));
    {
        Connection db(file);
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT NOT NULL)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES (?)"), {title});
        db.commit();
    }
    QDir().mkpath(BACKUP_FOLDER());
    const QString target = QDir(BACKUP_FOLDER()).filePath(name);
    QFile::rename(file, target);
    set_mtime(target, mtime);
    return target;
}

// An old eleven-column file whose header marks it read-only to the engine: it opens and reads,
// but the migration cannot be written.
void make_unmigratable_database()
{
    {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                               "task_type TEXT, sender TEXT, create_date TEXT, deadline TEXT, "
                               "next_follow_date TEXT, description TEXT, file_path TEXT, status TEXT, "
                               "priority INTEGER)"));
        db.commit();
    }
    test_files::make_unwritable(DB_FILE());
}

QString only_task_title()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT group_concat(title) FROM tasks")).toString();
}


// An older version's file: eleven columns, no search tables, dates never rewritten, so the steps
// of a start would write to it. Forty tasks of a page or so each.
void make_older_file(const QString &file)
{
    Connection db(file);
    db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                           "task_type TEXT, sender TEXT, create_date TEXT, deadline TEXT, next_follow_date TEXT, "
                           "description TEXT, file_path TEXT, status TEXT, priority INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE followups (id INTEGER PRIMARY KEY AUTOINCREMENT, task_id INTEGER, "
                           "follow_date TEXT, person TEXT, result TEXT, next_follow_date TEXT, status TEXT)"));
    for (int i = 1; i <= 40; ++i)
        db.exec(QStringLiteral("INSERT INTO tasks (title, status, description) VALUES (?, 'باز', ?)"),
                {QStringLiteral("کار %1").arg(i), QString(1500, QLatin1Char('x'))});
    db.commit();
}

// One entry of an index made wrong: the row of task 5 changes while the index is hidden from
// the engine, so the index still holds the old value.
void make_wrong_index_entry()
{
    create_database();
    save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    for (int i = 0; i < 9; ++i)
        save_task({.title = QStringLiteral("also mine"), .task_type = QStringLiteral("سایر")});
    QString sql;
    int root = 0;
    {
        Connection db;
        QSqlQuery index = db.exec(QStringLiteral("SELECT sql, rootpage FROM sqlite_master WHERE name = 'idx_tasks_status'"));
        QVERIFY(next_row(index));
        sql = index.value(0).toString();
        root = index.value(1).toInt();
    }
    const auto with_schema_writable = [](const QString &statement, const QVariantList &params) {
        Connection db;
        db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        db.exec(statement, params);
        db.commit();
    };
    with_schema_writable(QStringLiteral("DELETE FROM sqlite_master WHERE name = 'idx_tasks_status'"), {});
    {
        Connection db;
        db.exec(QStringLiteral("UPDATE tasks SET status = 'انجام شد' WHERE id = 5"));
        db.commit();
    }
    with_schema_writable(QStringLiteral("INSERT INTO sqlite_master VALUES ('index', 'idx_tasks_status', 'tasks', ?, ?)"),
                         {root, sql});
}

// The ids of tasks a plain read by rowid returns, each read by itself.
QStringList readable_task_ids(const QString &file)
{
    QStringList ids;
    try {
        Connection db(file, Connection::Mode::read_only);
        for (int id = 1; id <= 100; ++id) {
            try {
                if (db.scalar(QStringLiteral("SELECT rowid FROM tasks WHERE rowid = ?"), {id}).isValid())
                    ids << QString::number(id);
            } catch (const DbError &) {
            }
        }
    } catch (const DbError &) {
    }
    return ids;
}

QStringList task_ids(const QString &file)
{
    Connection db(file, Connection::Mode::read_only);
    QStringList ids;
    QSqlQuery query = db.exec(QStringLiteral("SELECT rowid FROM tasks ORDER BY rowid"));
    while (next_row(query))
        ids << query.value(0).toString();
    return ids;
}

} // namespace

class TestDatabaseCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init()
    {
        test_env::fresh_data_folder();
        app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(14, 5, 9)));
    }
    void cleanup() { app_clock::reset(); }
    void healthy_start_asks_nothing();
    void start_up_states_data();
    void start_up_states();
    void locked_file_starts_on_the_same_data_after_retry_data();
    void locked_file_starts_on_the_same_data_after_retry();
    void restore_puts_newest_backup_in_place();
    void restore_skips_copies_that_are_not_good_data();
    void restore_skips_copies_that_are_not_good();
    void failed_restore_puts_the_file_back();
    void retry_goes_on_once_the_file_is_sound_again_data();
    void retry_goes_on_once_the_file_is_sound_again();
    void exit_with_a_damaged_database_then_next_start_warns();
    void check_beside_the_first_frame_data();
    void check_beside_the_first_frame();
    void write_problem_names_its_cause_data();
    void write_problem_names_its_cause();
    void damaged_files_and_their_answers_data();
    void damaged_files_and_their_answers();
    void an_unfinished_fresh_start_is_told_at_the_next_start();
    void a_damaged_search_index_is_rebuilt_at_start();
    void an_immutable_folder_is_named();
    void retry_on_the_damaged_box_while_another_program_holds_the_file();
    void a_write_that_meets_a_damaged_file_offers_the_ways_forward();
};

void TestDatabaseCheck::initTestCase()
{
    // The seed of the resource folder holds one marker task.
    QVERIFY(test_env::put_marker_seed());
}

void TestDatabaseCheck::cleanupTestCase() { test_env::remove_seed(); }

void TestDatabaseCheck::healthy_start_asks_nothing()
{
    create_database();
    save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    // Any box would run within these calls, and fail the test as one nobody expects.
    QVERIFY(prepare_database());
    QVERIFY(check_database_now());
    QCOMPARE(only_task_title(), QStringLiteral("mine"));
}

void TestDatabaseCheck::start_up_states_data()
{
    QTest::addColumn<QString>("fixture");       // what DB_FILE is before the start
    QTest::addColumn<bool>("with_backup");      // a good copy "backup" in the backup folder
    QTest::addColumn<QStringList>("answers");   // the buttons pressed, in order
    QTest::addColumn<QStringList>("boxes");     // "title: first line" of each box shown
    QTest::addColumn<QStringList>("buttons");   // the buttons of the first box
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("files");     // the data folder afterwards
    QTest::addColumn<QString>("holder");        // the file that holds the fixture's bytes afterwards
    QTest::addColumn<QString>("titles");        // the tasks of database.db after a start

    const QString db = QStringLiteral("database.db");
    const QString replaced = db + QStringLiteral(".replaced-") + stamp;
    const QString damaged = db + QStringLiteral(".damaged-") + stamp;
    const QString kept_box = QStringLiteral("پایگاه داده: فایل پایگاه داده جدول کارها را نداشت و کنار گذاشته شد؛ "
                                            "برنامه با پایگاه داده تازه آغاز می‌شود.");
    const QString damaged_box = QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده آسیب دیده است:");
    const QString in_use_box = QStringLiteral("خطا در پایگاه داده: پایگاه داده در حال استفاده برنامه دیگری است.");
    const QString cannot_open_box = QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده باز نمی‌شود:");
    const QString read_only_box = QStringLiteral("پایگاه داده: فایل پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).");
    const QString writer_box = QStringLiteral("پایگاه داده: پایگاه داده در حال استفاده برنامه دیگری است.");
    const QString fresh_box = QStringLiteral("پایگاه داده: برنامه با پایگاه داده تازه آغاز می‌شود. از فایل آسیب‌دیده "
                                             "0 کار و 0 پیگیری خوانده و در آن ذخیره شد.");
    const QString missing_box = QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده پیدا نشد:");
    const QString restoring = db + QStringLiteral(".restoring");
    const QStringList none;

    QTest::newRow("seed only") << "none" << false << none << none << none << true << QStringList{db} << QString()
                               << "seed";
    // The engine's names are case-insensitive: this is the user's table, read by "FROM tasks".
    // The schema step then adds what the table lacks, so its bytes change; its rows stay.
    QTest::newRow("Tasks table with rows") << "Tasks" << false << none << none << none << true << QStringList{db}
                                           << QString() << "mine,also mine";
    QTest::newRow("view named tasks") << "view" << false << QStringList{ok_text} << QStringList{kept_box}
                                      << QStringList{ok_text} << true << QStringList{db, replaced} << replaced
                                      << "seed";
    QTest::newRow("only tasks_old") << "tasks_old" << false << QStringList{ok_text} << QStringList{kept_box}
                                    << QStringList{ok_text} << true << QStringList{db, replaced} << replaced
                                    << "seed";
    QTest::newRow("empty database") << "no tables" << false << none << none << none << true << QStringList{db}
                                    << QString() << "seed";
    QTest::newRow("zero-length file") << "zero length" << false << none << none << none << true
                                      << QStringList{db} << QString() << "seed";
    QTest::newRow("random bytes, no backup")
        << "random" << false << QStringList{exit_text} << QStringList{damaged_box}
        << QStringList{retry_text, fresh_text, exit_text} << false << QStringList{db} << db << QString();
    QTest::newRow("random bytes, a backup left")
        << "random" << true << QStringList{exit_text} << QStringList{damaged_box}
        << QStringList{retry_text, restore_text, fresh_text, exit_text} << false << QStringList{"backup", db} << db
        << QString();
    QTest::newRow("random bytes, restored")
        << "random" << true << QStringList{restore_text} << QStringList{damaged_box}
        << QStringList{retry_text, restore_text, fresh_text, exit_text} << true << QStringList{"backup", db, damaged}
        << damaged << "backup";
    // Nothing of it reads; the damaged bytes stay beside the new file.
    QTest::newRow("random bytes, started fresh")
        << "random" << false << QStringList{fresh_text, ok_text} << QStringList{damaged_box, fresh_box}
        << QStringList{retry_text, fresh_text, exit_text} << true << QStringList{db, damaged} << damaged << "";
    // Opens and reads its catalogue; only the engine's check of every page finds the damage.
    QTest::newRow("a page overwritten")
        << "page overwritten" << false << QStringList{exit_text} << QStringList{damaged_box}
        << QStringList{retry_text, fresh_text, exit_text} << false << QStringList{db} << db << QString();
    // Waits out the five-second busy wait once. No restore: the file is sound, only busy.
    QTest::newRow("locked by another connection")
        << "locked" << true << QStringList{exit_text} << QStringList{in_use_box} << QStringList{retry_text, exit_text}
        << false << QStringList{"backup", db} << db << QString();
    // The engine's text is behind the notice's details.
    const QStringList notice_with_detail{ok_text, QStringLiteral("جزئیات")};
    QTest::newRow("read-only file") << "read-only" << false << QStringList{ok_text} << QStringList{read_only_box}
                                    << notice_with_detail << true << QStringList{db} << db << "mine";
    // Reads go on beside it; the start's test write waits out the five-second busy wait once.
    QTest::newRow("another program writing") << "writer" << false << QStringList{ok_text} << QStringList{writer_box}
                                             << notice_with_detail << true << QStringList{db} << QString() << "mine";
    // A restore would not help a file that opens; the schema step itself fails.
    QTest::newRow("read-only file that needs a migration")
        << "unmigratable" << true << QStringList{exit_text} << QStringList{cannot_open_box}
        << QStringList{retry_text, exit_text} << false << QStringList{"backup", db} << db << QString();
    // No database, but what may hold the user's data beside its name: no new empty file passes
    // over it unasked.
    QTest::newRow("missing, a damaged file kept beside it")
        << "kept beside missing" << false << QStringList{exit_text} << QStringList{missing_box}
        << QStringList{retry_text, fresh_text, exit_text} << false << QStringList{damaged} << damaged << QString();
    QTest::newRow("missing, a kept file beside it, restored")
        << "kept beside missing" << true << QStringList{restore_text} << QStringList{missing_box}
        << QStringList{retry_text, restore_text, fresh_text, exit_text} << true << QStringList{"backup", db, damaged}
        << damaged << "backup";
    QTest::newRow("missing, a kept file beside it, a new database chosen")
        << "kept beside missing" << false << QStringList{fresh_text} << QStringList{missing_box}
        << QStringList{retry_text, fresh_text, exit_text} << true << QStringList{db, damaged} << damaged << "seed";
    QTest::newRow("missing, a restore's copy beside it")
        << "restoring beside missing" << true << QStringList{exit_text} << QStringList{missing_box}
        << QStringList{retry_text, restore_text, fresh_text, exit_text} << false << QStringList{"backup", restoring}
        << restoring << QString();
    QTest::newRow("a folder in its place")
        << "folder" << true << QStringList{exit_text} << QStringList{cannot_open_box}
        << QStringList{retry_text, exit_text} << false << QStringList{"backup", db} << QString() << QString();
}

void TestDatabaseCheck::start_up_states()
{
    QFETCH(QString, fixture);
    QFETCH(bool, with_backup);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, buttons);
    QFETCH(bool, started);
    QFETCH(QStringList, files);
    QFETCH(QString, holder);
    QFETCH(QString, titles);

    std::optional<QSqlDatabase> other;
    if (fixture == QLatin1String("Tasks")) {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE Tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL)"));
        db.exec(QStringLiteral("INSERT INTO Tasks (title) VALUES ('mine'), ('also mine')"));
        db.commit();
    } else if (fixture == QLatin1String("view")) {
        Connection db;
        db.exec(QStringLiteral("CREATE VIEW tasks AS SELECT 'mine' AS title"));
        db.commit();
    } else if (fixture == QLatin1String("tasks_old")) {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks_old (id INTEGER PRIMARY KEY, title TEXT)"));
        db.exec(QStringLiteral("INSERT INTO tasks_old (title) VALUES ('mine')"));
        db.commit();
    } else if (fixture == QLatin1String("no tables")) {
        Connection db;
        db.exec(QStringLiteral("PRAGMA user_version = 7"));
        db.commit();
    } else if (fixture == QLatin1String("zero length")) {
        write_bytes(DB_FILE(), {});
    } else if (fixture == QLatin1String("random")) {
        write_bytes(DB_FILE(), noise);
    } else if (fixture == QLatin1String("page overwritten")) {
        make_overwritten_page(DB_FILE());
    } else if (fixture == QLatin1String("locked") || fixture == QLatin1String("read-only")
               || fixture == QLatin1String("writer")) {
        create_database();
        save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
        if (fixture == QLatin1String("read-only")) {
            // The header's write version marks it read-only to the engine, whoever runs the test.
            test_files::make_unwritable(DB_FILE());
            QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        }
    } else if (fixture == QLatin1String("unmigratable")) {
        make_unmigratable_database();
    } else if (fixture == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(DB_FILE()));
    } else if (fixture.endsWith(QLatin1String(" beside missing"))) {
        write_bytes(DB_FILE(), noise);
    }
    if (with_backup)
        make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                    QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    QFile::remove(QDir(APP_DATA_PATH()).filePath(QStringLiteral("scratch.db")));
    const QByteArray before = bytes_of(DB_FILE());
    if (fixture == QLatin1String("kept beside missing"))
        QVERIFY(QFile::rename(DB_FILE(), DB_FILE() + QStringLiteral(".damaged-") + stamp));
    else if (fixture == QLatin1String("restoring beside missing"))
        QVERIFY(QFile::rename(DB_FILE(), restoring_file()));
    if (fixture == QLatin1String("locked")) {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other->setDatabaseName(DB_FILE());
        QVERIFY(other->open());
        QVERIFY(QSqlQuery(*other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fixture == QLatin1String("writer")) {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other->setDatabaseName(DB_FILE());
        QVERIFY(other->open());
        QVERIFY(QSqlQuery(*other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }

    // A box beyond the answers fails the test as one nobody expects.
    ModalAnswerer answerer(15000);
    for (const QString &answer : answers)
        answerer.press(answer);
    // The start's steps, then the check that runs beside the first frame.
    const bool went_on = prepare_database() && check_database_now();
    if (other) {
        QSqlQuery(*other).exec(QStringLiteral("ROLLBACK"));
        other->close();
        other.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    QCOMPARE(box_heads(answerer), boxes);
    for (const ModalAnswerer::Seen &seen : answerer.seen()) {
        if (seen.title == QLatin1String("خطا در پایگاه داده"))
            QVERIFY2(seen.text.contains(QDir::toNativeSeparators(DB_FILE())), qPrintable(seen.text));
    }
    if (!answers.isEmpty()) {
        QVERIFY(answerer.all_answered());
        QStringList offered = buttons;
        offered.removeAll(details_text);
        QCOMPARE(choices(answerer.seen().at(0)), offered);
    }
    QCOMPARE(went_on, started);
    QCOMPARE(data_folder_names(), files);
    if (!holder.isEmpty())
        QCOMPARE(bytes_of(QDir(APP_DATA_PATH()).filePath(holder)), before);
    if (started) {
        Connection db;
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(title, ',') FROM (SELECT title FROM tasks ORDER BY id)"))
                     .toString(),
                 titles);
    }
    QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestDatabaseCheck::locked_file_starts_on_the_same_data_after_retry_data()
{
    QTest::addColumn<bool>("other_process");
    QTest::addColumn<int>("retries_while_held");   // "تلاش دوباره" answered before the other lets go
    QTest::newRow("another connection") << false << 0;
    // The engine's own shell, where it is installed, as the other program.
    QTest::newRow("another process") << true << 0;
    // Every row waits out the five-second busy wait once per warning.
    QTest::newRow("another connection, first retry while it holds on") << false << 1;
}

// The other program holds BEGIN EXCLUSIVE; the user answers "تلاش دوباره" (the first times while
// it still holds on), the other program lets go, and the start goes on with the data as it was:
// each warning says the file is in use, none calls it damaged or offers a restore, and the check
// beside the first frame finds nothing either.
void TestDatabaseCheck::locked_file_starts_on_the_same_data_after_retry()
{
    QFETCH(bool, other_process);
    QFETCH(int, retries_while_held);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (other_process && shell.isEmpty())
        QSKIP("no sqlite3 shell here to hold the lock from another process");
    create_database();
    save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    const QByteArray before = bytes_of(DB_FILE());

    QProcess process;
    QSqlDatabase other;
    std::function<void()> release;
    if (other_process) {
        QVERIFY2(start_lock_holder(process, shell), process.readAllStandardError().constData());
        release = [&process] {
            process.write("ROLLBACK;\n.quit\n");
            process.closeWriteChannel();
            process.waitForFinished(test_env::wait_guard_ms);
        };
    } else {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(DB_FILE());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        release = [&other] { QSqlQuery(other).exec(QStringLiteral("ROLLBACK")); };
    }
    QVERIFY(lock_is_held());

    ModalAnswerer boxes;
    for (int i = 0; i < retries_while_held; ++i)
        boxes.press(retry_text);
    boxes.act([&release](QWidget *modal) {
        // The other program ends its transaction; the user tries again.
        release();
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->text() == retry_text)
                button->click();
    });
    QVERIFY(prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes),
             QStringList(retries_while_held + 1,
                         QStringLiteral("خطا در پایگاه داده: پایگاه داده در حال استفاده برنامه دیگری است.")));
    for (const ModalAnswerer::Seen &seen : boxes.seen())
        QCOMPARE(choices(seen), (QStringList{retry_text, exit_text}));
    if (!other_process) {
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    {
        BackgroundDatabaseCheck check;
        QSignalSpy passed(&check, &BackgroundDatabaseCheck::passed);
        QSignalSpy failed(&check, &BackgroundDatabaseCheck::failed);
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(passed.count() + failed.count(), 1, test_env::wait_guard_ms);
        QCOMPARE(failed.count(), 0);
    }
    QCOMPARE(only_task_title(), QStringLiteral("mine"));
    QCOMPARE(bytes_of(DB_FILE()), before);
    QCOMPARE(data_folder_names(), (QStringList{"backup", "database.db"}));
}

void TestDatabaseCheck::restore_puts_newest_backup_in_place()
{
    write_bytes(DB_FILE(), noise);
    // The newer copy by modification time has the name that sorts first.
    const QString newer = make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("newer"),
                                      QDateTime(QDate(2026, 8, 1), QTime(9, 0)));
    const QString older = make_backup(QStringLiteral("database_1405-05-20_09-00-00.db"), QStringLiteral("older"),
                                      QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    const QByteArray newer_bytes = bytes_of(newer);
    const QByteArray older_bytes = bytes_of(older);

    ModalAnswerer boxes;
    boxes.press(restore_text);
    QVERIFY(prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));

    const QString damaged = DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09");
    QCOMPARE(bytes_of(damaged), noise);
    QCOMPARE(only_task_title(), QStringLiteral("newer"));
    QVERIFY(QFile::permissions(DB_FILE()) & QFileDevice::WriteOwner);
    // The backups themselves stay as they were.
    QCOMPARE(bytes_of(newer), newer_bytes);
    QCOMPARE(bytes_of(older), older_bytes);
    // The schema step has run on the restored copy.
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'followups'")).toInt(), 1);
}

void TestDatabaseCheck::failed_restore_puts_the_file_back()
{
    write_bytes(DB_FILE(), noise);
    make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                QDateTime(QDate(2026, 8, 1), QTime(9, 0)));
    // A folder where the restore builds its copy makes the copy fail, as a full disk would.
    QVERIFY(QDir().mkpath(restoring_file()));

    ModalAnswerer boxes;
    boxes.press(restore_text).press(exit_text);
    QVERIFY(!prepare_database());
    QVERIFY(boxes.all_answered());
    // The warning comes back, instead of a start on a new empty database.
    QCOMPARE(boxes.seen().size(), size_t(2));
    QCOMPARE(choices(boxes.seen().at(1)), (QStringList{retry_text, restore_text, fresh_text, exit_text}));
    QCOMPARE(bytes_of(DB_FILE()), noise);
    QVERIFY(QDir(APP_DATA_PATH()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
}

void TestDatabaseCheck::retry_goes_on_once_the_file_is_sound_again_data()
{
    QTest::addColumn<bool>("running");              // the check of a running start, else the start's steps
    QTest::addColumn<int>("retries_while_damaged"); // "تلاش دوباره" answered before the file is put right
    QTest::newRow("at start") << false << 0;
    QTest::newRow("at start, first retry on the damaged file") << false << 1;
    QTest::newRow("while running") << true << 0;
    QTest::newRow("while running, first retry on the damaged file") << true << 1;
}

// Meanwhile the user puts a good file back by hand and answers "تلاش دوباره": the program goes on
// with that file, neither restored from the backup nor kept aside as damaged. A retry on a file
// that is still damaged brings the warning back.
void TestDatabaseCheck::retry_goes_on_once_the_file_is_sound_again()
{
    QFETCH(bool, running);
    QFETCH(int, retries_while_damaged);
    write_bytes(DB_FILE(), noise);
    make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    ModalAnswerer boxes;
    for (int i = 0; i < retries_while_damaged; ++i)
        boxes.press(retry_text);
    boxes.act([](QWidget *modal) {
        QFile::remove(DB_FILE());
        create_database();
        save_task({.title = QStringLiteral("by hand"), .task_type = QStringLiteral("سایر")});
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->text() == retry_text)
                button->click();
    });
    QVERIFY(running ? check_database_now() : prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes), QStringList(retries_while_damaged + 1,
                                           QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده آسیب دیده است:")));
    QCOMPARE(only_task_title(), QStringLiteral("by hand"));
    QCOMPARE(data_folder_names(), (QStringList{"backup", "database.db"}));
}

void TestDatabaseCheck::restore_skips_copies_that_are_not_good_data()
{
    QTest::addColumn<QString>("newest");    // what the newest copy is
    QTest::addColumn<bool>("good_older");   // an older good copy is there too
    QTest::newRow("newest is random bytes") << "random" << true;
    QTest::newRow("newest has no tasks table") << "no tasks" << true;
    QTest::newRow("newest has a page overwritten") << "page overwritten" << true;
    QTest::newRow("no good copy at all") << "random" << false;
}

void TestDatabaseCheck::restore_skips_copies_that_are_not_good()
{
    QFETCH(QString, newest);
    QFETCH(bool, good_older);
    write_bytes(DB_FILE(), noise);
    if (good_older)
        make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("older"),
                    QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    QDir().mkpath(BACKUP_FOLDER());
    const QString bad = QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-05-31_09-00-00.db"));
    if (newest == QLatin1String("random")) {
        write_bytes(bad, random_bytes(8192));
    } else if (newest == QLatin1String("no tasks")) {
        Connection db(bad);
        db.exec(QStringLiteral("CREATE TABLE notes (x)"));
        db.commit();
    } else {
        make_overwritten_page(bad);
    }
    set_mtime(bad, QDateTime(QDate(2026, 8, 20), QTime(9, 0)));
    QCOMPARE(QFileInfo(newest_backup()).absoluteFilePath(), QFileInfo(bad).absoluteFilePath());
    const QByteArray bad_bytes = bytes_of(bad);

    ModalAnswerer boxes;
    if (good_older)
        boxes.press(restore_text);
    else
        boxes.press(exit_text);
    const bool started = prepare_database();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(bytes_of(bad), bad_bytes);
    if (good_older) {
        QVERIFY(started);
        QCOMPARE(only_task_title(), QStringLiteral("older"));
        QCOMPARE(bytes_of(DB_FILE() + QStringLiteral(".damaged-") + stamp), noise);
    } else {
        // The box says so, and offers no restore that would only copy a bad file again.
        QVERIFY(!started);
        QCOMPARE(choices(boxes.seen().at(0)), (QStringList{retry_text, fresh_text, exit_text}));
        QVERIFY2(boxes.seen().at(0).text.contains(QStringLiteral("\nنسخه پشتیبان سالمی برای بازیابی پیدا نشد.\n")),
                 qPrintable(boxes.seen().at(0).text));
        QCOMPARE(bytes_of(DB_FILE()), noise);
    }
}

void TestDatabaseCheck::exit_with_a_damaged_database_then_next_start_warns()
{
    const QString good = make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("good"),
                                     QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    make_overwritten_page(DB_FILE());

    // The exit makes no copy of it, so the good copy keeps its place.
    const BackupOutcome outcome = create_backup();
    QCOMPARE(int(outcome.result), int(BackupOutcome::Result::damaged));
    QCOMPARE(QDir(BACKUP_FOLDER()).entryList(QDir::Files), QStringList{QFileInfo(good).fileName()});

    // The next start opens it, and its check warns and offers the restore.
    ModalAnswerer boxes;
    boxes.press(restore_text);
    QVERIFY(prepare_database());
    QVERIFY(check_database_now());
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes), QStringList{QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده آسیب دیده است:")});
    QCOMPARE(choices(boxes.seen().at(0)), (QStringList{retry_text, restore_text, fresh_text, exit_text}));
    QCOMPARE(only_task_title(), QStringLiteral("good"));
    QCOMPARE(check_file_integrity(DB_FILE(), true).state, Integrity::sound);
}

void TestDatabaseCheck::check_beside_the_first_frame_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("fails");
    QTest::newRow("sound") << "sound" << false;
    QTest::newRow("a page overwritten") << "page overwritten" << true;
    // Busy is not damaged; the test waits out the five-second busy wait once.
    QTest::newRow("held by another connection") << "locked" << false;
}

void TestDatabaseCheck::check_beside_the_first_frame()
{
    QFETCH(QString, fixture);
    QFETCH(bool, fails);
    if (fixture == QLatin1String("page overwritten")) {
        make_overwritten_page(DB_FILE());
    } else {
        create_database();
        save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    }
    const QByteArray before = bytes_of(DB_FILE());
    QSqlDatabase other;
    if (fixture == QLatin1String("locked")) {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(DB_FILE());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    {
        BackgroundDatabaseCheck check;
        QSignalSpy failed(&check, &BackgroundDatabaseCheck::failed);
        QSignalSpy passed(&check, &BackgroundDatabaseCheck::passed);
        check.start();
        // The answer comes through the event loop, never during start().
        QCOMPARE(failed.count() + passed.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count() + passed.count(), 1, test_env::wait_guard_ms);
        QCOMPARE(failed.count(), fails ? 1 : 0);
        if (fails)
            QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    }
    if (other.isOpen()) {
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    // Only read.
    QCOMPARE(bytes_of(DB_FILE()), before);
}

void TestDatabaseCheck::write_problem_names_its_cause_data()
{
    // The engine's result code, then the notice's first two lines: the cause in the failed-write
    // warning's words, and what it means for the run.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("consequence");
    const QString read_only = QStringLiteral("برنامه فقط برای خواندن باز می‌شود و تغییرات ذخیره نخواهد شد.");
    QTest::newRow("disk full") << 13 << QStringLiteral("دیسک پر است.")
                               << QStringLiteral("تا وقتی روی دیسک جا باز نشود، تغییرات ذخیره نخواهد شد.");
    QTest::newRow("read-only file") << 8 << QStringLiteral("فایل پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).")
                                    << read_only;
    QTest::newRow("read-only folder") << (8 | 6 << 8)
                                      << QStringLiteral("پوشه پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).") << read_only;
    QTest::newRow("another program's writer") << 5 << QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.")
                                              << QStringLiteral("تا وقتی آن برنامه کارش را تمام نکند، ذخیره تغییرات "
                                                                "ممکن است انجام نشود.");
    QTest::newRow("anything else") << 10 << QStringLiteral("در فایل پایگاه داده نمی‌توان نوشت.")
                                   << QStringLiteral("تغییرات ذخیره نخواهد شد.");
}

void TestDatabaseCheck::write_problem_names_its_cause()
{
    QFETCH(int, code);
    QFETCH(QString, cause);
    QFETCH(QString, consequence);
    const QStringList lines = write_problem_text(DbError(QStringLiteral("engine text"), code)).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), cause);
    QCOMPARE(lines.value(1), consequence);
    QCOMPARE(lines.value(2), QDir::toNativeSeparators(DB_FILE()));
    // The engine's English only behind "جزئیات".
    QCOMPARE(lines.size(), qsizetype(3));
    std::unique_ptr<QMessageBox> box(make_database_notice(lines.join(u'\n'), nullptr, QStringLiteral("engine text")));
    QCOMPARE(box->detailedText(), QStringLiteral("engine text"));
    QStringList buttons;
    for (const QAbstractButton *button : box->buttons())
        buttons << button->text();
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("باشه"), QStringLiteral("جزئیات")}));
}

void TestDatabaseCheck::damaged_files_and_their_answers_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("answer");       // the button pressed on the first box
    QTest::addColumn<QStringList>("buttons");  // the buttons of the first box
    QTest::addColumn<QString>("first_line");   // the first box's first line

    const QString damaged = QStringLiteral("فایل پایگاه داده آسیب دیده است:");
    const QString cannot_open = QStringLiteral("فایل پایگاه داده باز نمی‌شود:");
    const QString link = QStringLiteral("فایل پایگاه داده پیوندی است به جایی که اکنون در دسترس نیست:");
    const QString repair = QStringLiteral("ترمیم پایگاه داده");
    const QStringList damaged_buttons{retry_text, fresh_text, exit_text};
    const QStringList repair_buttons{retry_text, repair, fresh_text, exit_text};
    for (const QString &answer : {exit_text, fresh_text}) {
        const QString suffix = answer == exit_text ? QStringLiteral(", exit") : QStringLiteral(", fresh start");
        QTest::newRow(qPrintable("a table page flipped in an older file" + suffix))
            << "table page" << answer << damaged_buttons << damaged;
        QTest::newRow(qPrintable("truncated" + suffix)) << "truncated" << answer << damaged_buttons << damaged;
        QTest::newRow(qPrintable("zeroed header" + suffix)) << "zeroed header" << answer << damaged_buttons << damaged;
        QTest::newRow(qPrintable("an index entry wrong" + suffix)) << "index entry" << answer << repair_buttons << damaged;
        QTest::newRow(qPrintable("a virtual tasks table" + suffix)) << "virtual" << answer << damaged_buttons << cannot_open;
        QTest::newRow(qPrintable("an unknown schema format" + suffix))
            << "schema format" << answer << damaged_buttons << cannot_open;
        QTest::newRow(qPrintable("a link to a share not mounted" + suffix)) << "dangling link" << answer
                                                                          << damaged_buttons << link;
        QTest::newRow(qPrintable("a generated column in tasks" + suffix)) << "generated" << answer << damaged_buttons
                                                                        << cannot_open;
        QTest::newRow(qPrintable("a trigger that refuses the date rewrite" + suffix))
            << "refusing trigger" << answer << damaged_buttons << cannot_open;
    }
    QTest::newRow("an index entry wrong, repaired") << "index entry" << repair << repair_buttons << damaged;
    QTest::newRow("a link loop, exit") << "link loop" << exit_text << damaged_buttons << link;
    QTest::newRow("a link to /dev/null, exit") << "link to null" << exit_text << damaged_buttons << link;
    QTest::newRow("a link to a share, mounted meanwhile") << "dangling link" << retry_text << damaged_buttons << link;
}

// Every damaged file gets its box before anything is written to it; the file the user keeps is
// byte for byte what was there; the fresh file holds every task a read by rowid returns, no
// other; a link stands as it was.
void TestDatabaseCheck::damaged_files_and_their_answers()
{
    QFETCH(QString, fixture);
    QFETCH(QString, answer);
    QFETCH(QStringList, buttons);
    QFETCH(QString, first_line);
    const QString share = QDir(APP_DATA_PATH()).filePath(QStringLiteral("../share/database.db"));
    QString link_target;
    if (fixture == QLatin1String("table page")) {
        make_older_file(DB_FILE());
        test_files::damage_a_page(DB_FILE(), 0.5);
    } else if (fixture == QLatin1String("truncated")) {
        make_older_file(DB_FILE());
        write_bytes(DB_FILE(), bytes_of(DB_FILE()).left(20 * 4096));
    } else if (fixture == QLatin1String("zeroed header")) {
        make_older_file(DB_FILE());
        QByteArray bytes = bytes_of(DB_FILE());
        bytes.replace(0, 100, QByteArray(100, '\0'));
        write_bytes(DB_FILE(), bytes);
    } else if (fixture == QLatin1String("index entry")) {
        make_wrong_index_entry();
    } else if (fixture == QLatin1String("virtual")) {
        Connection db;
        db.exec(QStringLiteral("CREATE VIRTUAL TABLE tasks USING fts5(title)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('mine')"));
        db.commit();
    } else if (fixture == QLatin1String("generated")) {
        Connection db;
        // The date rewrite cannot write a generated column.
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                               "next_follow_date TEXT GENERATED ALWAYS AS ('1405/7/1') VIRTUAL)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('mine'), ('also mine')"));
        db.commit();
    } else if (fixture == QLatin1String("refusing trigger")) {
        make_older_file(DB_FILE());
        Connection db;
        db.exec(QStringLiteral("UPDATE tasks SET next_follow_date = '1405/7/1' WHERE id = 3"));
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'no'); END"));
        db.commit();
    } else if (fixture == QLatin1String("schema format")) {
        make_older_file(DB_FILE());
        QByteArray bytes = bytes_of(DB_FILE());
        bytes[47] = char(9);   // the header's schema format number, of which the engine knows 1 to 4
        write_bytes(DB_FILE(), bytes);
    } else {
        link_target = fixture == QLatin1String("dangling link") ? share
            : fixture == QLatin1String("link loop")             ? DB_FILE()
                                                                : QStringLiteral("/dev/null");
        QVERIFY(QFile::link(link_target, DB_FILE()));
    }
    const bool is_link = !link_target.isEmpty();
    const QByteArray before = is_link ? QByteArray() : bytes_of(DB_FILE());
    const QStringList readable = is_link ? QStringList() : readable_task_ids(DB_FILE());
    // A file that passes the full check may be brought to the current schema before the step
    // that fails shows the box.
    const bool checked_sound = fixture == QLatin1String("refusing trigger") || fixture == QLatin1String("generated");

    QByteArray at_answer;
    ModalAnswerer boxes(15000);
    if (answer == retry_text) {
        boxes.act([&share](QWidget *modal) {
            // The share comes back with the user's data on it.
            QDir().mkpath(QFileInfo(share).absolutePath());
            Connection db(share);
            db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL)"));
            db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('on the share')"));
            db.commit();
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
                if (button->text() == retry_text)
                    button->click();
        });
    } else {
        // Nothing may be written before the answer: the bytes are looked at while the box is up.
        boxes.act([&](QWidget *modal) {
            at_answer = is_link ? QByteArray() : bytes_of(DB_FILE());
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
                if (button->text() == answer)
                    button->click();
        });
    }
    if (answer != exit_text && answer != retry_text)
        boxes.press(ok_text);
    const bool went_on = prepare_database() && check_database_now();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(answer == exit_text || answer == retry_text ? 1 : 2));
    QCOMPARE(boxes.seen().at(0).text.section(QLatin1Char('\n'), 0, 0), first_line);
    QCOMPARE(choices(boxes.seen().at(0)), buttons);
    // The engine's words are behind "جزئیات", never in the text; a link has none to give.
    QVERIFY2(!has_english(boxes.seen().at(0).text), qPrintable(boxes.seen().at(0).text));
    QCOMPARE(boxes.seen().at(0).buttons.contains(details_text), !boxes.seen().at(0).detail.isEmpty());
    if (!is_link)
        QVERIFY(!boxes.seen().at(0).detail.isEmpty());
    QCOMPARE(went_on, answer != exit_text);
    if (!checked_sound && answer != retry_text)
        QCOMPARE(at_answer, before);

    // No copy that fails the full check is ever kept among the backups.
    if (!is_link) {
        create_backup(std::chrono::milliseconds(0));
        for (const QFileInfo &copy : QDir(BACKUP_FOLDER()).entryInfoList(QDir::Files))
            QCOMPARE(check_file_integrity(copy.absoluteFilePath(), true).state, Integrity::sound);
        QDir(BACKUP_FOLDER()).removeRecursively();
    }
    const QString kept = DB_FILE() + QStringLiteral(".damaged-") + stamp;
    if (is_link) {
        const QString kept_link = DB_FILE() + QStringLiteral(".link-") + stamp;
        // The link stands as it was: in its place, or, after a fresh start, under its new name.
        const QString now = answer == fresh_text ? kept_link : DB_FILE();
        QVERIFY(QFileInfo(now).isSymLink());
        QCOMPARE(QFileInfo(now).symLinkTarget(), QFileInfo(link_target).absoluteFilePath());
        if (answer == retry_text)
            QCOMPARE(only_task_title(), QStringLiteral("on the share"));
        if (answer == fresh_text)
            QCOMPARE(data_folder_names(), (QStringList{"database.db", QFileInfo(kept_link).fileName()}));
        if (answer == exit_text)
            QCOMPARE(data_folder_names(), QStringList{"database.db"});
        QFile::remove(share);
        return;
    }
    if (answer == exit_text) {
        if (!checked_sound)
            QCOMPARE(bytes_of(DB_FILE()), before);
        QCOMPARE(data_folder_names(), QStringList{"database.db"});
        return;
    }
    // The file as it was is kept under a new name; the new one passes the full check.
    if (!checked_sound)
        QCOMPARE(bytes_of(kept), before);
    QCOMPARE(data_folder_names(), (QStringList{"database.db", QFileInfo(kept).fileName()}));
    QCOMPARE(check_file_integrity(DB_FILE(), true).state, Integrity::sound);
    if (answer == fresh_text)
        QCOMPARE(task_ids(DB_FILE()), readable);
    else
        QCOMPARE(task_ids(DB_FILE()).size(), qsizetype(10));
}

// The fresh start was cut short by the end of the program: the next start says so, and offers it
// again on the damaged file, which is as it was.
void TestDatabaseCheck::an_unfinished_fresh_start_is_told_at_the_next_start()
{
    make_older_file(DB_FILE());
    test_files::damage_a_page(DB_FILE(), 0.5);
    const QByteArray before = bytes_of(DB_FILE());
    set_replacement_stop([](ReplacementStage reached) { return reached != ReplacementStage::kept; });
    QVERIFY(!start_fresh_database().started);
    set_replacement_stop({});

    ModalAnswerer boxes;
    boxes.press(ok_text).press(exit_text);
    QVERIFY(!prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes),
             (QStringList{QStringLiteral("پایگاه داده: شروع با پایگاه داده تازه پیش از پایان قطع شد؛ فایل پایگاه داده "
                                         "همان‌طور که بود سر جای خود است و می‌توانید آن را دوباره انجام دهید."),
                          QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده آسیب دیده است:")}));
    QCOMPARE(choices(boxes.seen().at(1)), (QStringList{retry_text, fresh_text, exit_text}));
    QCOMPARE(bytes_of(DB_FILE()), before);
    QCOMPARE(data_folder_names(), QStringList{"database.db"});
}

void TestDatabaseCheck::a_damaged_search_index_is_rebuilt_at_start()
{
    if (!task_search::index_available())
        QSKIP("no FTS5 in this engine");
    create_database();
    for (int i = 0; i < 300; ++i)
        save_task({.title = QStringLiteral("نامه شماره %1 به اداره").arg(i), .task_type = QStringLiteral("نامه")});
    {
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("DELETE FROM task_search_index_data WHERE id > 10"));
        db.commit();
    }
    QVERIFY(!task_search::index_sound());
    // No box: the file itself is sound. The index is built again in the background, after the
    // start's check.
    QVERIFY(prepare_database());
    BackgroundSearchIndexing indexing;
    QSignalSpy finished(&indexing, &BackgroundSearchIndexing::finished);
    indexing.start();
    QVERIFY(finished.wait(test_env::wait_guard_ms));
    QVERIFY(task_search::index_sound());
    Connection db;
    const task_search::Match match = task_search::match(db, QStringLiteral("شماره 123 به"));
    QVERIFY(match.through_index);
    QSqlQuery found = db.exec(QStringLiteral("SELECT title FROM tasks WHERE ") + match.condition, match.params);
    QVERIFY(next_row(found));
    QCOMPARE(found.value(0).toString(), QStringLiteral("نامه شماره 123 به اداره"));
    QVERIFY(!next_row(found));
}

// The engine says only that it cannot open the journal; the notice names the folder as the cause.
void TestDatabaseCheck::an_immutable_folder_is_named()
{
    create_database();
    save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    if (chattr.isEmpty() || QProcess::execute(chattr, {QStringLiteral("+i"), APP_DATA_PATH()}) != 0)
        QSKIP("the folder cannot be made immutable here (chattr needs root and a file system that has it)");
    ModalAnswerer boxes;
    boxes.press(ok_text);
    const bool went_on = prepare_database();
    QProcess::execute(chattr, {QStringLiteral("-i"), APP_DATA_PATH()});
    QVERIFY(went_on);
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes),
             QStringList{QStringLiteral("پایگاه داده: پوشه پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).")});
}

// "تلاش دوباره" cannot check a file that another program holds: the run goes on, as a start on a
// held file does, and the box does not come back. Waits out the five-second busy wait once.
void TestDatabaseCheck::retry_on_the_damaged_box_while_another_program_holds_the_file()
{
    make_overwritten_page(DB_FILE());
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(DB_FILE());
    QVERIFY(other.open());
    ModalAnswerer boxes(15000);
    boxes.act([&other](QWidget *modal) {
        QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->text() == retry_text)
                button->click();
    });
    const bool went_on = check_database_now();
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(went_on);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
}

// A save that fails as malformed in the middle of a run leads to the damaged-file answers, not
// to the failed-write warning.
void TestDatabaseCheck::a_write_that_meets_a_damaged_file_offers_the_ways_forward()
{
    make_overwritten_page(DB_FILE());
    bool went_on = false;
    set_damaged_write_answer([&went_on](QWidget *parent) { went_on = answer_damaged_write(parent); });
    ModalAnswerer boxes;
    boxes.press(fresh_text).press(ok_text);
    const bool written = run_write(nullptr, [] { throw DbError(QStringLiteral("database disk image is malformed"), 11); });
    set_damaged_write_answer({});
    QVERIFY(!written);
    QVERIFY(went_on);
    QVERIFY(boxes.all_answered());
    QCOMPARE(box_heads(boxes).value(0), QStringLiteral("خطا در پایگاه داده: فایل پایگاه داده آسیب دیده است:"));
    QCOMPARE(choices(boxes.seen().at(0)), (QStringList{retry_text, fresh_text, exit_text}));
    QCOMPARE(check_file_integrity(DB_FILE(), true).state, Integrity::sound);
}

KAVIMOR_TEST_MAIN(TestDatabaseCheck)
#include "tst_database_check.moc"
