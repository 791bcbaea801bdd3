#include "store/seed.h"

#include "store/paths.h"
#include "store/connection.h"
#include "store/files.h"

#include <QFileInfo>

DatabaseState database_is_valid()
{
    if (!QFileInfo::exists(DB_FILE()))
        return DatabaseState::missing;
    try {
        Connection db;
        const QVariant found = db.scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name = ?"),
            {QStringLiteral("table"), QStringLiteral("tasks")});
        return found.isValid() ? DatabaseState::usable : DatabaseState::no_tasks_table;
    } catch (const DbError &) {
        return DatabaseState::unreadable;
    }
}

void init_database()
{
    seed_database(database_is_valid());
}

void seed_database(DatabaseState state)
{
    if (state == DatabaseState::usable || state == DatabaseState::unreadable)
        return;
    const QString seed = resource_path(QStringLiteral("data/database.db"));
    if (!QFileInfo::exists(seed))
        return;
    if (copy_preserving(seed, DB_FILE()))
        make_owner_writable(DB_FILE());
}
