#include "support/test_env.h"

#include "store/paths.h"
#include "store/connection.h"
#include "store/database.h"

#include <QDir>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

namespace {
QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}
int counter = 0;
} // namespace

namespace test_env {

void init()
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QDir(root().path()).mkpath(QStringLiteral("cwd"));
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
    paths_detail::reset_locations();
    return folder;
}

QString source_dir()
{
    const QString dir = qEnvironmentVariable("KAVIMOR_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(KAVIMOR_SOURCE_DIR_DEFAULT) : dir;
}

void use_resources(const QString &folder) { paths_detail::set_resource_folder(folder); }

void create_schema() { create_database(); }

int insert_row(const QString &table, const QVariantMap &columns)
{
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

void make_tasks_unreadable()
{
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("DROP TABLE tasks"));
    db.commit();
}

} // namespace test_env
