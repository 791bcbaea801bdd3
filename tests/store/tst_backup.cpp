#include "store/paths.h"
#include "store/backup.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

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
    void missing_database_makes_no_copy();
    void newest_backup_is_by_modification_time();
    void exit_beside_a_writer_data();
    void exit_beside_a_writer();
    void damaged_database_is_not_copied();
    void failed_copy_is_reported();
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
    QTest::newRow("thirty copies are all kept") << QStringList{} << QStringList{};
    QTest::newRow("old.db counts and goes") << QStringList{"old.db"} << QStringList{"old.db"};
    QTest::newRow("two over")
        << QStringList{"zz.db", "aa.db"} << QStringList{"zz.db", "aa.db"};
    QTest::newRow("other names neither count nor go")
        << QStringList{"notes.txt", "archive.DB", "copy.db.bak", "database.db-journal"} << QStringList{};
    QTest::newRow("only the .db entry of the mixed ones goes")
        << QStringList{"notes.txt", "old.db"} << QStringList{"old.db"};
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
    QCOMPARE(db_entries().size(), 30);
}

void TestBackup::two_exits_in_one_second_leave_one_copy()
{
    create_database();
    create_backup();
    save_task(QStringLiteral("بعد از اولی"), QStringLiteral("سایر"), {}, {}, {}, {}, {}, QVariant());
    app_clock::advance(400);
    create_backup();

    QCOMPARE(folder_entries(), QStringList{exit_name});
    QCOMPARE(bytes_of(QDir(BACKUP_FOLDER()).filePath(exit_name)), bytes_of(DB_FILE()));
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
    QCOMPARE(QFileInfo(newest_backup()).fileName(), QStringLiteral("database_1405-01-01_08-00-00.db"));
}

void TestBackup::exit_beside_a_writer_data()
{
    QTest::addColumn<bool>("spilled");   // the writer's change has already reached the file
    QTest::newRow("a writer inside its transaction") << false;
    // The writer then holds the file's exclusive lock: the copy waits out the five-second busy
    // wait and is not made.
    QTest::newRow("a writer whose change reached the file") << true;
}

void TestBackup::exit_beside_a_writer()
{
    QFETCH(bool, spilled);
    create_database();
    save_task(QStringLiteral("committed"), QStringLiteral("سایر"), {}, {}, {}, {}, {}, QVariant());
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

        outcome = create_backup();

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

KAVIMOR_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
