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
        // The engine's own names are case-insensitive: "Tasks" is the table that
        // "SELECT ... FROM tasks" reads, so it is the user's table.
        const int tables = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                    "AND name = 'tasks' COLLATE NOCASE"))
                               .toInt();
        if (tables > 0)
            return DatabaseState::usable;
        const int entries = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
        return entries > 0 ? DatabaseState::foreign : DatabaseState::empty;
    } catch (const DbError &error) {
        switch (error.kind()) {
        case DbError::Kind::in_use:
            return DatabaseState::locked;
        case DbError::Kind::damaged:
            return DatabaseState::damaged;
        default:
            return DatabaseState::unreadable;
        }
    }
}

QString init_database()
{
    return seed_database(database_is_valid());
}

QString seed_database(DatabaseState state)
{
    if (state != DatabaseState::missing && state != DatabaseState::empty && state != DatabaseState::foreign)
        return {};
    QString kept;
    if (state == DatabaseState::foreign) {
        // Whatever it holds may matter to someone: it is kept under a new name, never overwritten.
        kept = DB_FILE() + QStringLiteral(".replaced-") + file_stamp_now();
        if (!move_database_file(DB_FILE(), kept))
            return {};
    }
    const QString seed = resource_path(QStringLiteral("data/database.db"));
    if (QFileInfo::exists(seed) && copy_preserving(seed, DB_FILE()))
        make_owner_writable(DB_FILE());
    return kept;
}
