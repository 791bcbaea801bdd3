/*
 * Checks how the backup copies in BACKUP_FOLDER are listed and how one of them is restored over
 * DB_FILE. The helpers build real files on disk: make_database writes DB_FILE, make_copy copies it
 * under a backup name, and make_damaged_copy leaves a file that the check has to reject. Making a
 * copy can replace DB_FILE on the way, so a test that needs a current database makes it after its
 * copies. The tests then compare bytes, folder entries and change notices from before and after
 * the call.
 */
#include "store/backup_copies.h"
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using test_files::bytes_of;

// A database holding the tasks `titles`, made in place of DB_FILE.
void make_database(const QStringList &titles)
{
    // The old file goes first, so that the new one holds these titles and nothing else.
    QFile::remove(DB_FILE());
    test_env::create_schema();
    for (const QString &title : titles)
        save_task({.title = title, .task_type = task_type::note, .create_date = QStringLiteral("1405/06/01")});
}

QString backup_path(const QString &name) { return QDir(BACKUP_FOLDER()).filePath(name); }

// A copy of a database of these tasks under `name`, as an exit makes it.
void make_copy(const QString &name, const QStringList &titles)
{
    make_database(titles);
    QDir().mkpath(BACKUP_FOLDER());
    // QFile::copy does not overwrite, so a name already in the folder fails here. A failed QVERIFY
    // returns from this helper alone, and the calling test runs on.
    QVERIFY(QFile::copy(DB_FILE(), backup_path(name)));
}

// The ways a copy can fail the check.
void make_damaged_copy(const QString &name, const QString &how)
{
    if (how == QLatin1String("not a database")) {
        QDir().mkpath(BACKUP_FOLDER());
        // 8192 bytes of 'x' lack the header that an SQLite file starts with.
        test_files::write_bytes(backup_path(name), QByteArray(8192, 'x'));
    } else if (how == QLatin1String("a page overwritten")) {
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("کار %1 با متنی که صفحه‌ها را پر می‌کند").arg(i);
        make_copy(name, many);
        QByteArray bytes = bytes_of(backup_path(name));
        // Bytes 4096 to 8191 give way to as many others. The length stays the same and the header
        // in the first 100 bytes is untouched, so the damage shows only to a check that reads
        // further in.
        bytes.replace(4096, 4096, QByteArray(4096, char(0x7f)));
        test_files::write_bytes(backup_path(name), bytes);
    } else if (how == QLatin1String("no tasks table")) {
        QDir().mkpath(BACKUP_FOLDER());
        {
            // A sound SQLite file of something else: it opens, but there are no tasks in it to
            // count.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(backup_path(name));
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
            db.close();
        }
        // The block above ends the life of the handle first, because removeDatabase must not run
        // while a QSqlDatabase or a query still uses the connection.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
}

QStringList stored_titles()
{
    Connection db(Connection::Mode::read_only);
    // Ids rise in the order of saving, so the titles come back in the order make_database took
    // them.
    QSqlQuery query = db.exec(QStringLiteral("SELECT title FROM tasks ORDER BY id"));
    QStringList titles;
    while (next_row(query))
        titles << query.value(0).toString();
    return titles;
}

} // namespace

class TestBackupCopies : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so a backup name can be used again without meeting
    // an earlier file.
    void init() { test_env::fresh_data_folder(); }
    void listed_newest_first();
    void damaged_copy_said_data();
    void damaged_copy_said();
    void copy_changed_since_listed();
    void restore_keeps_the_current_file();
    void damaged_copy_refused_data();
    void damaged_copy_refused();
    void link_to_a_place_not_there_is_left_alone();
};

void TestBackupCopies::listed_newest_first()
{
    // Neither the order in which these are made nor its reverse is the order expected below, so
    // the list has to follow the dates in the names.
    make_copy(QStringLiteral("database_1405-05-30_09-00-00.db"), {QStringLiteral("الف")});
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("الف"), QStringLiteral("ب")});
    // No titles: a sound copy with zero tasks, which must be told apart from a copy whose count is
    // unknown.
    make_copy(QStringLiteral("database_1404-12-29_23-59-59.db"), {});
    // The user's own files in the folder are not the program's copies.
    make_copy(QStringLiteral("old.db"), {QStringLiteral("الف")});
    test_files::write_bytes(backup_path(QStringLiteral("notes.txt")), "notes");
    const QByteArray before = bytes_of(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db")));

    const QList<BackupCopy> copies = list_backup_copies();
    QCOMPARE(copies.size(), 3);
    // The time is the one in the name: database_1405-06-01_14-05-09.db reads as 1405/06/01
    // 14:05:09.
    QCOMPARE(copies[0].made_at, QStringLiteral("1405/06/01 14:05:09"));
    QCOMPARE(copies[1].made_at, QStringLiteral("1405/05/30 09:00:00"));
    QCOMPARE(copies[2].made_at, QStringLiteral("1404/12/29 23:59:59"));
    QCOMPARE(copies[0].tasks, std::optional<qint64>(2));
    QCOMPARE(copies[1].tasks, std::optional<qint64>(1));
    QCOMPARE(copies[2].tasks, std::optional<qint64>(0));
    QCOMPARE(copies[0].size, QFileInfo(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db"))).size());
    QCOMPARE(copies[0].file, backup_path(QStringLiteral("database_1405-06-01_14-05-09.db")));
    // Read, never written: no byte changes and no journal is left beside it.
    QCOMPARE(bytes_of(copies[0].file), before);
    // Three copies, old.db and notes.txt make five; a journal or temporary file left by the
    // listing would make six.
    QCOMPARE(QDir(BACKUP_FOLDER()).entryList(QDir::Files).size(), 5);
}

void TestBackupCopies::damaged_copy_said_data()
{
    // Each string picks a branch of make_damaged_copy; one that matched no branch there would
    // leave no file at all.
    QTest::addColumn<QString>("how");
    QTest::newRow("not a database") << "not a database";
    QTest::newRow("a page overwritten") << "a page overwritten";
    QTest::newRow("no tasks table") << "no tasks table";
}

// The damaged copy has the later name, so it is expected at index 0: still listed, but with no
// count and with a problem text. The sound copy after it must keep its count of 1.
void TestBackupCopies::damaged_copy_said()
{
    QFETCH(QString, how);
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("الف")});
    make_damaged_copy(QStringLiteral("database_1405-06-02_10-00-00.db"), how);
    const QList<BackupCopy> copies = list_backup_copies();
    QCOMPARE(copies.size(), 2);
    QVERIFY(!copies[0].tasks);
    QVERIFY(!copies[0].problem.isEmpty());
    QCOMPARE(copies[1].tasks, std::optional<qint64>(1));
}

// What a check found is kept for a copy that has not changed; one that changed is checked again.
void TestBackupCopies::copy_changed_since_listed()
{
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("الف")});
    QCOMPARE(list_backup_copies().at(0).tasks, std::optional<qint64>(1));
    // A database file is a whole number of pages long, which 1000 bytes cannot be, so the size
    // changes even if both writes get the same modification time.
    test_files::write_bytes(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db")), QByteArray(1000, 'x'));
    QVERIFY(!list_backup_copies().at(0).tasks);
}

void TestBackupCopies::restore_keeps_the_current_file()
{
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("از نسخه")});
    // Must follow make_copy, which rewrites DB_FILE. Two tasks here against one in the copy make
    // the two states easy to tell apart.
    make_database({QStringLiteral("امروز ۱"), QStringLiteral("امروز ۲")});
    const QByteArray current = bytes_of(DB_FILE());
    // Attached after the files are set up, so that only notices from the restore are counted.
    QSignalSpy notice(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);

    const RestoreOutcome outcome = restore_backup_copy(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db")));
    QVERIFY2(outcome.restored, qPrintable(outcome.problem));
    // The replaced file stays in the same folder, under the database's name with this suffix.
    QVERIFY(outcome.kept_file.startsWith(DB_FILE() + QStringLiteral(".before-restore-")));
    QCOMPARE(bytes_of(outcome.kept_file), current);
    QCOMPARE(stored_titles(), QStringList{QStringLiteral("از نسخه")});
    // The copy itself stays, to be chosen again.
    QVERIFY(QFile::exists(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db"))));
    QCOMPARE(notice.size(), 1);
    // One notice for the whole restore, carrying the value for several tasks instead of the id of
    // one.
    QCOMPARE(notice[0][0].toInt(), ChangeNotice::several_tasks);
}

void TestBackupCopies::damaged_copy_refused_data() { damaged_copy_said_data(); }

void TestBackupCopies::damaged_copy_refused()
{
    QFETCH(QString, how);
    make_damaged_copy(QStringLiteral("database_1405-06-02_10-00-00.db"), how);
    // Made after the damaged copy, since the overwritten-page case passes through make_copy and
    // replaces DB_FILE.
    make_database({QStringLiteral("امروز")});
    const QByteArray current = bytes_of(DB_FILE());
    // Compared again after the refusal: a kept file or a half-placed copy left in the data folder
    // would show as an extra name.
    const QStringList before = QDir(APP_DATA_PATH()).entryList(QDir::Files);
    QSignalSpy notice(&ChangeNotice::instance(), &ChangeNotice::tasks_changed);

    const RestoreOutcome outcome = restore_backup_copy(backup_path(QStringLiteral("database_1405-06-02_10-00-00.db")));
    QVERIFY(!outcome.restored);
    QCOMPARE(outcome.failure, RestoreOutcome::Failure::copy_damaged);
    QVERIFY(!outcome.problem.isEmpty());
    QCOMPARE(bytes_of(DB_FILE()), current);
    QCOMPARE(QDir(APP_DATA_PATH()).entryList(QDir::Files), before);
    QCOMPARE(notice.size(), 0);
}

void TestBackupCopies::link_to_a_place_not_there_is_left_alone()
{
    // The database lives on a share that is not mounted now: neither a file made in the bare
    // mount point nor one in the link's place would be the user's database.
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("از نسخه")});
    // QFile::link does not replace an existing file, so the database left by make_copy has to go.
    QFile::remove(DB_FILE());
    // The folder share-not-mounted is never made, so the link points nowhere.
    const QString share = QDir(APP_DATA_PATH()).filePath(QStringLiteral("share-not-mounted/database.db"));
    QVERIFY(QFile::link(share, DB_FILE()));

    const RestoreOutcome outcome = restore_backup_copy(backup_path(QStringLiteral("database_1405-06-01_14-05-09.db")));
    QVERIFY(!outcome.restored);
    QCOMPARE(outcome.failure, RestoreOutcome::Failure::not_placed);
    QVERIFY(!outcome.problem.isEmpty());
    // QFile::exists follows the link and would say false here, so the link itself is asked about.
    QVERIFY(QFileInfo(DB_FILE()).isSymLink());
    QCOMPARE(QFileInfo(DB_FILE()).symLinkTarget(), share);
    QVERIFY(!QFileInfo::exists(share));
    // QDir::System is needed for the listing to include a link whose target does not exist. The
    // pattern also catches files named after the database, such as a kept one.
    QCOMPARE(QDir(APP_DATA_PATH()).entryList({QStringLiteral("database.db*")}, QDir::AllEntries | QDir::System),
             QStringList{QStringLiteral("database.db")});
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT is included right after
// this.
KAVIMOR_TEST_MAIN(TestBackupCopies)
#include "tst_backup_copies.moc"
