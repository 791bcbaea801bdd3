#include "store/paths.h"
#include "store/backup.h"
#include "store/clock.h"
#include "store/database.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
void make_copies(int count = MAX_BACKUPS)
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
    make_copies(MAX_BACKUPS - 1);
    // The oldest by modification time has the name that sorts last.
    make_file(QStringLiteral("database_1404-12-29_23-59-59.db"), base_time);
    create_database();
    set_mtime(DB_FILE(), base_time.addDays(5));

    create_backup();

    const QStringList left = db_entries();
    QCOMPARE(left.size(), MAX_BACKUPS);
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
    QCOMPARE(db_entries().size(), MAX_BACKUPS);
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

KAVIMOR_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
