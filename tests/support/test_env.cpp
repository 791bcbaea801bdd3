/*
 * Gives a test process its own surroundings and gives its cases ways to fill, read and break the
 * database there. Every folder hangs under one temporary directory, and the environment variables
 * are pointed into it before the program's code reads them. The database helpers open a Connection
 * of their own for the call, so they act on whichever data folder fresh_data_folder() set last and
 * need create_schema() or put_marker_seed() to have run in it.
 */
#include "support/test_env.h"

#include "store/paths.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/save_task.h"
#include "store/task_search.h"
#include "store/vocabulary.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

namespace {
// Made at the first call and removed with all it holds when the process ends normally.
QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}
// Number of the newest data folder: the first is appdata_1, the next appdata_2.
int counter = 0;
} // namespace

namespace test_env {

void init()
{
    // Set before the QApplication exists, since Qt picks its platform plugin when that is built. A
    // platform given from outside is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QDir(root().path()).mkpath(QStringLiteral("cwd"));
    // The folder has to exist by now: setCurrent() fails on a missing one and would leave the
    // process where it was started.
    QDir::setCurrent(QDir(root().path()).filePath(QStringLiteral("cwd")));
    // A test executable lives in the build tree, whose resources are the repository's; a test
    // that wants them (or a folder of its own) says so with use_resources().
    use_resources(QDir(root().path()).filePath(QStringLiteral("cwd")));
    fresh_data_folder();
    // A configuration folder of the test's own: the login entry is written there, never in the
    // user's autostart folder.
    QDir(root().path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(root().path()).filePath(QStringLiteral("config"))));
    // No desktop's session bus: a test never sends the user a notification, and the tray's own
    // queue serves, as where no service answers. A test of the notifications starts a bus of its
    // own (notification_service.h).
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QFile::encodeName(QStringLiteral("unix:path=") + QDir(root().path()).filePath(QStringLiteral("no-bus"))));
}

QString fresh_data_folder()
{
    const QString folder = QDir(root().path()).filePath(QStringLiteral("appdata_%1").arg(++counter));
    QDir().mkpath(folder);
    qputenv("APPDATA", QFile::encodeName(folder));
    // Comes after APPDATA is set, so that locations read from here on lead to the new folder.
    paths_detail::reset_locations();
    return folder;
}

QString source_dir()
{
    // The environment wins over the path compiled in; a variable set to nothing counts as unset.
    const QString dir = qEnvironmentVariable("KAVIMOR_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(KAVIMOR_SOURCE_DIR_DEFAULT) : dir;
}

void use_resources(const QString &folder) { paths_detail::set_resource_folder(folder); }

void create_schema() { create_database(); }

QStringList table_picture()
{
    Connection db;
    QStringList rows;
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        QStringList quoted;
        // quote() also turns NULL into the text NULL; a bare NULL would make the whole joined row
        // NULL. A row with id 3 and title x begins tasks:3|'x' if those are its first columns.
        for (const QString &column : column_names(db, table))
            quoted << QStringLiteral("quote(\"%1\")").arg(column);
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(quoted.join(QStringLiteral(" || '|' || ")), table));
        while (next_row(query))
            rows << table + QLatin1Char(':') + query.value(0).toString();
    }
    return rows;
}

void write_outside(const QString &sql, const QVariantList &values)
{
    Connection db(Connection::Mode::write);
    db.exec(sql, values);
    db.commit();
}

QString seed_file() { return QDir::current().filePath(QStringLiteral("data/database.db")); }

bool put_marker_seed()
{
    fresh_data_folder();
    create_database();
    save_task({.title = QStringLiteral("seed"), .task_type = task_type::other});
    QDir::current().mkpath(QStringLiteral("data"));
    // The old seed has to go first, because QFile::copy() never overwrites. Making it writable
    // lets a read-only one be removed too; with no seed yet, both calls fail and their results are
    // ignored.
    QFile::setPermissions(seed_file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(seed_file());
    return QFile::copy(DB_FILE(), seed_file());
}

void remove_seed()
{
    QFile::setPermissions(seed_file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(QDir::current().filePath(QStringLiteral("data"))).removeRecursively();
}

int insert_row(const QString &table, const QVariantMap &columns)
{
    // The map must hold at least one column. Its keys() and values() come in the same key order,
    // so the marks line up: status and title give (status,title) VALUES (?,?). Names go into the
    // SQL as they stand; only values are bound.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Connection db(Connection::Mode::write);
    const int id = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.keys().join(u','), marks.join(u',')),
                           columns.values())
                       .lastInsertId()
                       .toInt();
    db.commit();
    return id;
}

int insert_task(const QVariantMap &columns)
{
    QVariantMap values{{QStringLiteral("title"), QStringLiteral("پاسخ به نامه")},
                       {QStringLiteral("task_type"), task_type::letter},
                       {QStringLiteral("sender"), QStringLiteral("اداره کل")},
                       {QStringLiteral("create_date"), QStringLiteral("1405/09/01")},
                       {QStringLiteral("deadline"), QStringLiteral("1405/10/01")},
                       {QStringLiteral("next_follow_date"), QStringLiteral("1405/09/20")},
                       {QStringLiteral("description"), QStringLiteral("شرح کار")},
                       {QStringLiteral("status"), task_status::open}};
    // A given column replaces the default of the same name, and one without a default is added.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        values.insert(it.key(), it.value());
    return insert_row(QStringLiteral("tasks"), values);
}

void make_tasks_unreadable()
{
    // The loss lasts as long as this data folder is current; a case that needs tasks again starts
    // a fresh one.
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("DROP TABLE tasks"));
    db.commit();
}

QList<qint64> tasks_matching(const QString &term)
{
    Connection db;
    const task_search::Match match = task_search::match(db, term);
    // The condition and its parameters come from the same match, so its placeholders and values
    // belong together.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT id FROM tasks WHERE ") + match.condition + QStringLiteral(" ORDER BY id"),
                             match.params);
    QList<qint64> found;
    while (next_row(rows))
        found << rows.value(0).toLongLong();
    return found;
}

} // namespace test_env
