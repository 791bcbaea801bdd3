#include "store/backup.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <chrono>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using test_files::bytes_of;
using test_files::set_mtime;

const QDateTime exit_time(QDate(2026, 8, 23), QTime(14, 5, 9));   // 1405/06/01 14:05:09
const QString exit_name = QStringLiteral("database_1405-06-01_14-05-09.db");
const QDateTime base_time(QDate(2026, 1, 1), QTime(8, 0));

void make_file(const QString &name, const QDateTime &mtime)
{
    QDir().mkpath(BACKUP_FOLDER());
    const QString path = QDir(BACKUP_FOLDER()).filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(name.toUtf8());
    f.close();
    set_mtime(path, mtime);
}

// Copies an hour apart, all newer than base_time + 1 day.
void make_copies(int count = 30)
{
    for (int i = 0; i < count; ++i)
        make_file(QStringLiteral("database_1404-11-%1_08-00-00.db").arg(i + 1, 2, 10, QLatin1Char('0')),
                  base_time.addDays(1).addSecs(3600 * i));
}

QStringList folder_entries()
{
    return QDir(BACKUP_FOLDER()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList db_entries()
{
    QStringList out;
    for (const QString &name : folder_entries())
        if (name.endsWith(QLatin1String(".db")))
            out << name;
    return out;
}

// Another program in the middle of a large write, holding the database's exclusive lock: its
// change has reached the file before its commit, so no reader may look. It lets go after
// `hold_ms`, rolling back.
class SpilledWriter : public QThread {
public:
    explicit SpilledWriter(int hold_ms) : _file(DB_FILE()), _hold_ms(hold_ms)
    {
        start();
        _holding.acquire();
    }
    ~SpilledWriter() override { wait(); }

protected:
    void run() override
    {
        const QString name = QStringLiteral("spilled_writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(_file);
            db.open();
            QSqlQuery q(db);
            // A one-page cache makes the engine write its change into the file before the commit.
            q.exec(QStringLiteral("PRAGMA cache_size = 1"));
            q.exec(QStringLiteral("BEGIN"));
            q.prepare(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('uncommitted', ?)"));
            for (int i = 0; i < 200; ++i) {
                q.addBindValue(QString(3000, QLatin1Char('u')));
                q.exec();
            }
            _holding.release();
            msleep(_hold_ms);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString _file;
    int _hold_ms;
    QSemaphore _holding;
};

#ifdef Q_OS_UNIX
// Files larger than `bytes` cannot be written while it lives, as on a disk that is full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_saved);
        // The signal the limit sends would end the process; the write fails instead.
        _saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _saved_handler);
    }

private:
    rlimit _saved = {};
    void (*_saved_handler)(int) = nullptr;
};
#endif

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { app_clock::reset(); }
    void first_exit_makes_folder_and_copy();
    void thirty_first_exit_drops_the_oldest();
    void pruning_data();
    void pruning();
    void two_exits_in_one_second_leave_one_copy();
    void exits_copy_only_a_change_data();
    void exits_copy_only_a_change();
    void missing_database_makes_no_copy();
    void newest_backup_is_by_modification_time();
    void exit_beside_a_writer_data();
    void exit_beside_a_writer();
    void exit_waits_out_a_long_writer();
    void damaged_database_is_not_copied();
    void failed_copy_is_reported();
    void next_start_tells_of_a_missing_copy_once_data();
    void next_start_tells_of_a_missing_copy_once();
};

void TestBackup::init()
{
    test_env::fresh_data_folder();
    app_clock::set_now(exit_time);
}

void TestBackup::first_exit_makes_folder_and_copy()
{
    create_database();
    const QDateTime changed(QDate(2026, 8, 20), QTime(10, 30, 15, 250));
    set_mtime(DB_FILE(), changed);
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(DB_FILE(), permissions));
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));

    create_backup();

    QCOMPARE(folder_entries(), QStringList{exit_name});
    const QString copy = QDir(BACKUP_FOLDER()).filePath(exit_name);
    QCOMPARE(bytes_of(copy), bytes_of(DB_FILE()));
    QCOMPARE(QFileInfo(copy).lastModified(), changed);
    QCOMPARE(QFile::permissions(copy), QFile::permissions(DB_FILE()));
}

void TestBackup::thirty_first_exit_drops_the_oldest()
{
    make_copies(29);
    // The oldest by modification time has the name that sorts last.
    make_file(QStringLiteral("database_1404-12-29_23-59-59.db"), base_time);
    create_database();
    set_mtime(DB_FILE(), base_time.addDays(5));

    create_backup();

    const QStringList left = db_entries();
    // The user keeps thirty copies.
    QCOMPARE(left.size(), 30);
    QVERIFY(left.contains(exit_name));
    QVERIFY(!left.contains(QStringLiteral("database_1404-12-29_23-59-59.db")));
}

void TestBackup::pruning_data()
{
    QTest::addColumn<QStringList>("older");   // entries older than the thirty copies, oldest first
    QTest::addColumn<QStringList>("gone");
    const QString own_1 = QStringLiteral("database_1404-01-01_08-00-00.db");
    const QString own_2 = QStringLiteral("database_1404-01-02_08-00-00.db");
    QTest::newRow("thirty copies are all kept") << QStringList{} << QStringList{};
    QTest::newRow("the oldest copies go first") << QStringList{own_1, own_2} << QStringList{own_1, own_2};
    // Whatever the user keeps in the folder is theirs, however it is named and however old.
    QTest::newRow("the user's files neither count nor go")
        << QStringList{"my_copy.db", "notes.txt", "old.db", "archive.DB", "copy.db.bak", "database.db-journal",
                       "database_1404-01-01.db", "database_1404-01-01_08-00-00.db.partial"}
        << QStringList{};
    QTest::newRow("thirty-five copies beside the user's two files")
        << QStringList{"my_copy.db", QStringLiteral("database_1403-12-01_08-00-00.db"),
                       QStringLiteral("database_1403-12-02_08-00-00.db"), "notes.txt",
                       QStringLiteral("database_1403-12-03_08-00-00.db"), QStringLiteral("database_1403-12-04_08-00-00.db"),
                       QStringLiteral("database_1403-12-05_08-00-00.db")}
        << QStringList{QStringLiteral("database_1403-12-01_08-00-00.db"), QStringLiteral("database_1403-12-02_08-00-00.db"),
                       QStringLiteral("database_1403-12-03_08-00-00.db"), QStringLiteral("database_1403-12-04_08-00-00.db"),
                       QStringLiteral("database_1403-12-05_08-00-00.db")};
}

void TestBackup::pruning()
{
    QFETCH(QStringList, older);
    QFETCH(QStringList, gone);
    make_copies();
    for (int i = 0; i < older.size(); ++i)
        make_file(older[i], base_time.addSecs(60 * i));
    const QStringList before = folder_entries();

    clean_old_backups();

    QStringList expected = before;
    for (const QString &name : gone)
        expected.removeOne(name);
    QCOMPARE(folder_entries(), expected);
    int copies = 0;
    for (const QString &name : folder_entries())
        copies += is_backup_name(name) ? 1 : 0;
    QCOMPARE(copies, 30);
}

void TestBackup::two_exits_in_one_second_leave_one_copy()
{
    create_database();
    create_backup();
    save_task({.title = QStringLiteral("بعد از اولی"), .task_type = QStringLiteral("سایر")});
    app_clock::advance(400);
    create_backup();

    QCOMPARE(folder_entries(), QStringList{exit_name});
    QCOMPARE(bytes_of(QDir(BACKUP_FOLDER()).filePath(exit_name)), bytes_of(DB_FILE()));
}

void TestBackup::exits_copy_only_a_change_data()
{
    QTest::addColumn<bool>("changed");   // a task saved between the two exits
    QTest::newRow("no change between") << false;
    QTest::newRow("a change between") << true;
}

void TestBackup::exits_copy_only_a_change()
{
    QFETCH(bool, changed);
    create_database();
    QCOMPARE(int(create_backup().result), int(BackupOutcome::Result::made));
    if (changed)
        save_task({.title = QStringLiteral("بین دو خروج"), .task_type = QStringLiteral("سایر")});
    app_clock::advance(60 * 1000);

    const BackupOutcome second = create_backup();

    QVERIFY(second.made());
    QCOMPARE(int(second.result), int(changed ? BackupOutcome::Result::made : BackupOutcome::Result::unchanged));
    QCOMPARE(db_entries().size(), changed ? 2 : 1);
    // The newest copy holds the database as it is now.
    QCOMPARE(bytes_of(QDir(BACKUP_FOLDER()).filePath(db_entries().last())), bytes_of(DB_FILE()));
}

void TestBackup::missing_database_makes_no_copy()
{
    create_backup();
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));
    QVERIFY(!QFileInfo::exists(DB_FILE()));
}

void TestBackup::newest_backup_is_by_modification_time()
{
    QCOMPARE(newest_backup(), QString());
    make_file(QStringLiteral("database_1405-01-02_08-00-00.db"), base_time);
    make_file(QStringLiteral("database_1405-01-01_08-00-00.db"), base_time.addDays(1));
    make_file(QStringLiteral("notes.txt"), base_time.addDays(2));
    // A database file of the user's is no copy to restore from, however new.
    make_file(QStringLiteral("my_copy.db"), base_time.addDays(3));
    QCOMPARE(QFileInfo(newest_backup()).fileName(), QStringLiteral("database_1405-01-01_08-00-00.db"));
}

void TestBackup::exit_beside_a_writer_data()
{
    QTest::addColumn<bool>("spilled");   // the writer's change has already reached the file
    QTest::newRow("a writer inside its transaction") << false;
    // The writer then holds the file's exclusive lock: the copy waits out the five-second busy
    // wait once (the exit's longer wait is not asked for here) and is not made.
    QTest::newRow("a writer whose change reached the file") << true;
}

void TestBackup::exit_beside_a_writer()
{
    QFETCH(bool, spilled);
    create_database();
    save_task({.title = QStringLiteral("committed"), .task_type = QStringLiteral("سایر")});
    const QByteArray committed = bytes_of(DB_FILE());

    BackupOutcome outcome;
    QByteArray file_during_write;
    {
        // Another program in the middle of a large write that it never commits.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        other.setDatabaseName(DB_FILE());
        QVERIFY(other.open());
        QSqlQuery q(other);
        // A one-page cache makes the engine write its change into the file before the commit.
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(spilled ? 1 : 2000)));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('uncommitted', ?)")));
        q.addBindValue(QString(3000, QLatin1Char('u')));
        for (int i = 0; i < (spilled ? 200 : 5); ++i)
            QVERIFY(q.exec());
        file_during_write = bytes_of(DB_FILE());

        outcome = create_backup(std::chrono::milliseconds(0));

        QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    // The fixture does what it claims: a plain copy of the file now would hold the writer's pages.
    QCOMPARE(file_during_write == committed, !spilled);

    QCOMPARE(int(outcome.result), int(spilled ? BackupOutcome::Result::in_use : BackupOutcome::Result::made));
    QCOMPARE(db_entries(), spilled ? QStringList{} : QStringList{exit_name});
    // Whatever is in the folder is a whole database holding committed rows only.
    for (const QString &name : db_entries()) {
        const QString copy = QDir(BACKUP_FOLDER()).filePath(name);
        QCOMPARE(bytes_of(copy), committed);
        Connection db(copy, Connection::Mode::read_only);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(title) FROM tasks")).toString(),
                 QStringLiteral("committed"));
    }
}

void TestBackup::exit_waits_out_a_long_writer()
{
    create_database();
    save_task({.title = QStringLiteral("committed"), .task_type = QStringLiteral("سایر")});
    const QByteArray committed = bytes_of(DB_FILE());
    BackupOutcome outcome;
    {
        // Longer than one busy wait, shorter than what an exit waits in all.
        SpilledWriter other(7000);
        outcome = create_backup();
    }
    QCOMPARE(int(outcome.result), int(BackupOutcome::Result::made));
    QCOMPARE(db_entries(), QStringList{exit_name});
    QCOMPARE(bytes_of(QDir(BACKUP_FOLDER()).filePath(exit_name)), committed);
}

void TestBackup::damaged_database_is_not_copied()
{
    make_copies(30);
    const QStringList before = folder_entries();
    // A page of the tasks table overwritten: the file opens, but fails the engine's check.
    create_database();
    {
        Connection db;
        for (int i = 0; i < 40; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('t', ?)"),
                    {QString(500, QLatin1Char('d'))});
        db.commit();
    }
    {
        QFile f(DB_FILE());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 4096));
        f.write(QByteArray(4096, '\x5a'));
    }

    const BackupOutcome outcome = create_backup();

    QCOMPARE(int(outcome.result), int(BackupOutcome::Result::damaged));
    QVERIFY(!outcome.detail.isEmpty());
    // The thirty good copies keep their places.
    QCOMPARE(folder_entries(), before);
}

void TestBackup::failed_copy_is_reported()
{
    create_database();
    // A file where the folder belongs: the folder cannot be made, as on a read-only disk.
    QVERIFY(QFile(BACKUP_FOLDER()).open(QIODevice::WriteOnly));

    const BackupOutcome outcome = create_backup();

    QCOMPARE(int(outcome.result), int(BackupOutcome::Result::failed));
    QVERIFY(!outcome.detail.isEmpty());
    QVERIFY(QFileInfo(BACKUP_FOLDER()).isFile());
}

void TestBackup::next_start_tells_of_a_missing_copy_once_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("told_at_exit");   // the tray's exit showed its own box
    QTest::newRow("copy made") << "none" << int(BackupOutcome::Result::made) << false;
    QTest::newRow("no folder can be made") << "folder" << int(BackupOutcome::Result::failed) << false;
#ifdef Q_OS_UNIX
    QTest::newRow("disk full") << "full" << int(BackupOutcome::Result::failed) << false;
#endif
    QTest::newRow("a writer past every wait") << "writer" << int(BackupOutcome::Result::in_use) << false;
    QTest::newRow("told at the tray's exit") << "folder" << int(BackupOutcome::Result::failed) << true;
}

void TestBackup::next_start_tells_of_a_missing_copy_once()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(bool, told_at_exit);
    create_database();
    {
        Connection db;
        for (int i = 0; i < 40; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('t', ?)"),
                    {QString(2000, QLatin1Char('d'))});
        db.commit();
    }
    // A start before the exit: the record takes its place while the disk has room.
    QVERIFY(!take_untold_exit_copy());
    QVERIFY(QFileInfo::exists(exit_copy_record_file()));
    if (fault == QLatin1String("folder"))
        QVERIFY(QFile(BACKUP_FOLDER()).open(QIODevice::WriteOnly));

    // The exit: its copy, then its record, both under the fault.
    const auto exit_copy = [&]() -> BackupOutcome {
        BackupOutcome outcome;
#ifdef Q_OS_UNIX
        if (fault == QLatin1String("full")) {
            // Room for the record, not for the copy of a database of more than 64 KB.
            const FileSizeLimit full(64 * 1024);
            outcome = create_backup();
            record_exit_copy(outcome, told_at_exit);
            return outcome;
        }
#endif
        if (fault == QLatin1String("writer")) {
            const SpilledWriter other(6000);
            outcome = create_backup(std::chrono::milliseconds(0));
        } else {
            outcome = create_backup();
        }
        record_exit_copy(outcome, told_at_exit);
        return outcome;
    };
    const BackupOutcome outcome = exit_copy();
    QCOMPARE(int(outcome.result), result);

    // The next start tells of a missing copy the user has not seen, once.
    const std::optional<ExitCopyRecord> first = take_untold_exit_copy();
    const bool missing = !outcome.made() && !told_at_exit;
    QCOMPARE(first.has_value(), missing);
    if (missing) {
        QCOMPARE(int(first->outcome.result), result);
        QCOMPARE(first->outcome.detail, outcome.detail.simplified());
        QVERIFY(!first->outcome.detail.isEmpty());
        QCOMPARE(first->when, QStringLiteral("1405/06/01 14:05"));
    }
    QVERIFY(!take_untold_exit_copy());
}

KAVIMOR_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
