/*
 * Checks what a start does to the database file: a missing or zero-length one is replaced by the
 * seed, while one that holds tasks or mere noise is kept byte for byte. The cases put DB_FILE in
 * some state, run init_database() and compare bytes, and only then let create_database() alter the
 * file. The seed and the data folder are made anew before every data row. A link and a locked file
 * have tests of their own, the latter asking database_is_valid() and seed_database() directly.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/seed.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using test_files::bytes_of;
using test_files::write_bytes;

using test_env::seed_file;

QStringList titles()
{
    Connection db;
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT title FROM tasks ORDER BY id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool has_table(const QString &name)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {name}).toInt() == 1;
}

} // namespace

class TestSeed : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seeding_data();
    void seeding();
    void locked_file_is_left_alone();
    void a_link_is_seeded_where_it_points_data();
    void a_link_is_seeded_where_it_points();
};

void TestSeed::init()
{
    // A seed with one marker task, read-only as in an installed copy.
    QVERIFY(test_env::put_marker_seed());
    // Without the read-only bits the write check in seeding() would pass whatever the copying did
    // with permissions.
    QFile::setPermissions(seed_file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    test_env::fresh_data_folder();
}

void TestSeed::cleanup()
{
    test_env::remove_seed();
}

void TestSeed::seeding_data()
{
    QTest::addColumn<QString>("existing");   // what DB_FILE holds before the start
    QTest::addColumn<bool>("seed");
    QTest::addColumn<QString>("outcome");    // "seed": the seed's bytes; "kept": the old bytes; "new"
    QTest::addColumn<QStringList>("tasks");  // titles after the schema step, when it can run

    QTest::newRow("first run") << "none" << true << "seed" << QStringList{"seed"};
    QTest::newRow("second run, changed seed") << "usable" << true << "kept" << QStringList{"mine"};
    QTest::newRow("zero-length file") << "empty" << true << "seed" << QStringList{"seed"};
    QTest::newRow("tasks without followups") << "tasks only" << true << "kept" << QStringList{"mine"};
    QTest::newRow("no seed, no database") << "none" << false << "new" << QStringList{};
    // The empty title list is not compared for this row: seeding() returns before the schema step.
    QTest::newRow("random bytes") << "random" << true << "kept" << QStringList{};
}

void TestSeed::seeding()
{
    QFETCH(QString, existing);
    QFETCH(bool, seed);
    QFETCH(QString, outcome);
    QFETCH(QStringList, tasks);

    // Takes away the seed init() has just put there; the framework calls cleanup() once more after
    // the row.
    if (!seed)
        cleanup();
    if (existing == QLatin1String("usable")) {
        create_database();
        save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    } else if (existing == QLatin1String("tasks only")) {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT NOT NULL)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('mine')"));
        db.commit();
    } else if (existing == QLatin1String("empty")) {
        write_bytes(DB_FILE(), {});
    } else if (existing == QLatin1String("random")) {
        QByteArray noise(4096, '\0');
        // The fixed generator seed gives the same 4096 bytes on every run, so a failure can be
        // repeated.
        QRandomGenerator generator(7);
        for (char &c : noise)
            c = char(generator.bounded(256));
        write_bytes(DB_FILE(), noise);
    }
    // Read once the connections of the set-up blocks are gone and before the start, so it is the
    // file as the start finds it.
    const QByteArray before = bytes_of(DB_FILE());

    init_database();

    // The file is judged here, ahead of create_database(), because the schema step may write to
    // it. None of these cases may leave a backup folder.
    QVERIFY(QFileInfo(APP_DATA_PATH()).isDir());
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));
    if (outcome == QLatin1String("seed")) {
        QCOMPARE(bytes_of(DB_FILE()), bytes_of(seed_file()));
        QCOMPARE(QFileInfo(DB_FILE()).lastModified(), QFileInfo(seed_file()).lastModified());
        // The installed seed is read-only; the user's copy must take writes.
        QVERIFY(QFile::permissions(DB_FILE()) & QFileDevice::WriteOwner);
    } else if (outcome == QLatin1String("kept")) {
        QCOMPARE(bytes_of(DB_FILE()), before);
    } else {
        QVERIFY(!QFileInfo::exists(DB_FILE()));
    }

    if (existing == QLatin1String("random")) {
        QCOMPARE(database_is_valid(), DatabaseState::damaged);
        return;
    }
    // For the file with a tasks table alone this has to add followups, and its row "mine" has to
    // survive.
    create_database();
    QVERIFY(has_table(QStringLiteral("tasks")));
    QVERIFY(has_table(QStringLiteral("followups")));
    QCOMPARE(titles(), tasks);
}

void TestSeed::a_link_is_seeded_where_it_points_data()
{
    QTest::addColumn<QString>("target");   // what the link points to
    QTest::newRow("an empty file") << "empty";
    QTest::newRow("a database of other things") << "foreign";
}

// The link stays as the user made it: the seed goes where it points, and a file of other things
// is kept beside it there.
void TestSeed::a_link_is_seeded_where_it_points()
{
    QFETCH(QString, target);
    // The target lies beside the data folder, not in it, so a file kept next to the link and one
    // kept next to the target end up in different folders.
    const QString share = QDir(APP_DATA_PATH()).filePath(QStringLiteral("../share"));
    QVERIFY(QDir().mkpath(share));
    const QString real = QDir(share).filePath(QStringLiteral("database.db"));
    if (target == QLatin1String("empty")) {
        write_bytes(real, {});
    } else {
        // A well-formed SQLite file with no tasks table: neither empty nor noise, but not this
        // program's either.
        Connection db(real);
        db.exec(QStringLiteral("CREATE TABLE notes (x)"));
        db.commit();
    }
    const QByteArray before = bytes_of(real);
    QVERIFY(QFile::link(real, DB_FILE()));

    // The answer is the path the old file was kept under, empty when there was nothing worth
    // keeping.
    const QString kept = init_database();

    QVERIFY(QFileInfo(DB_FILE()).isSymLink());
    QCOMPARE(QFileInfo(DB_FILE()).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    QCOMPARE(bytes_of(real), bytes_of(seed_file()));
    if (target == QLatin1String("foreign")) {
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(real).absolutePath());
        QCOMPARE(bytes_of(kept), before);
    } else {
        QVERIFY(kept.isEmpty());
    }
    QDir(share).removeRecursively();
}

void TestSeed::locked_file_is_left_alone()
{
    create_database();
    save_task({.title = QStringLiteral("mine"), .task_type = QStringLiteral("سایر")});
    const QByteArray before = bytes_of(DB_FILE());
    {
        // Another running copy in the middle of a write; the test waits out the 5 s busy wait once.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(DB_FILE());
        QVERIFY(other.open());
        QSqlQuery q(other);
        // In WAL mode BEGIN EXCLUSIVE by itself still lets others read; this locking mode shuts
        // readers out in either journal mode. It also holds the lock past the end of the
        // transaction, so the connection must be closed before the file is read again.
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // Left uncommitted, so the comparisons at the end also show that the rollback brought
        // "mine" back.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM tasks")));

        // Locked is told apart from damaged by the engine's code, so no restore is offered.
        const DatabaseState state = database_is_valid();
        QCOMPARE(state, DatabaseState::locked);
        QCOMPARE(seed_database(state), QString());

        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        q.finish();
        other.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it is removed, hence the
    // block that ends just above.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(bytes_of(DB_FILE()), before);
    QCOMPARE(titles(), QStringList{QStringLiteral("mine")});
}

KAVIMOR_TEST_MAIN(TestSeed)
#include "tst_seed.moc"
