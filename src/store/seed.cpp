#include "store/seed.h"

#include "store/paths.h"
#include "store/connection.h"
#include "store/files.h"

#include <QFileInfo>

namespace {
// The engine's generic result code: a malformed schema, an unknown schema format.
constexpr int sqlite_error = 1;
} // namespace

DatabaseState database_is_valid(QString *detail)
{
    const QFileInfo file(DB_FILE());
    if (file.isSymLink()) {
        // Never "missing": a new file made in the link's place would stand in for the user's
        // data, which lies where the link points.
        const QString target = file.canonicalFilePath();
        if (target.isEmpty() || !QFileInfo(target).isFile())
            return DatabaseState::unreachable_link;
    } else if (!file.exists()) {
        return DatabaseState::missing;
    } else if (!file.isFile()) {
        return DatabaseState::unreadable;
    }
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
        if (detail)
            *detail = error.text();
        switch (error.kind()) {
        case DbError::Kind::in_use:
            return DatabaseState::locked;
        case DbError::Kind::damaged:
            return DatabaseState::damaged;
        case DbError::Kind::other:
            // The file opened, and the engine could not make sense of its catalogue.
            return error.code() == sqlite_error ? DatabaseState::unusable : DatabaseState::unreadable;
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
    // Taken before the move, after which a link points at nothing for a moment.
    const QString real = database_file_itself();
    QString kept;
    if (state == DatabaseState::foreign) {
        // Whatever it holds may matter to someone: it is kept under a new name, never overwritten.
        kept = real + QStringLiteral(".replaced-") + file_stamp_now();
        if (!move_database_file(real, kept))
            return {};
    }
    const QString seed = resource_path(QStringLiteral("data/database.db"));
    if (QFileInfo::exists(seed) && copy_preserving(seed, real))
        make_owner_writable(real);
    return kept;
}
