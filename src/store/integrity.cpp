/*
 * Checks database files and reports the outcome as a value. check_file_integrity opens its own
 * connection and passes it to check_integrity; in both, a DbError becomes a report through
 * report_of. database_write_problem tries a write it does not commit and returns the error itself.
 */
#include "store/integrity.h"

#include "store/connection.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {

IntegrityReport report_of(const DbError &error)
{
    // Kinds other than these two do not prove damage, so they must not be reported as such.
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return {Integrity::in_use, error.text()};
    case DbError::Kind::damaged:
        return {Integrity::damaged, error.text()};
    default:
        return {Integrity::unreadable, error.text()};
    }
}

// Whether each of the check's lines speaks of an index entry only, not of a page or a row.
bool only_index_entries(const QStringList &lines)
{
    static const QRegularExpression index_entry(QStringLiteral(
        "^(row \\d+ missing from index |wrong # of entries in index |non-unique entry in UNIQUE index )"));
    // all_of is true for an empty list, hence the first test. "row 12 missing from index a" fits
    // the pattern; a single line that does not makes the answer false.
    return !lines.isEmpty() && std::all_of(lines.begin(), lines.end(), [](const QString &line) {
        return index_entry.match(line).hasMatch();
    });
}

} // namespace

IntegrityReport check_integrity(Connection &db)
{
    try {
        QSqlQuery check = db.exec(QStringLiteral("PRAGMA integrity_check"));
        QStringList lines;
        while (next_row(check))
            lines << check.value(0).toString();
        // A passing check is one row, "ok", and the empty report means sound by its defaults.
        if (lines == QStringList{QStringLiteral("ok")})
            return {};
        return {Integrity::damaged, lines.join(QLatin1Char('\n')), only_index_entries(lines)};
    } catch (const DbError &error) {
        // Damage can also stop the check with an error instead of giving lines.
        return report_of(error);
    }
}

IntegrityReport check_file_integrity(const QString &file, bool require_tasks)
{
    try {
        Connection db(file, Connection::Mode::read_only);
        // SQLite takes a zero-byte file for a valid empty database, which would pass the full
        // check; only this test turns it down.
        if (require_tasks) {
            const int tables = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                        "AND name = 'tasks' COLLATE NOCASE"))
                                   .toInt();
            if (tables == 0)
                return {Integrity::damaged, QStringLiteral("no tasks table")};
        }
        return check_integrity(db);
    } catch (const DbError &error) {
        return report_of(error);
    }
}

std::optional<DbError> database_write_problem()
{
    try {
        Connection db;
        const QVariant version = db.scalar(QStringLiteral("PRAGMA user_version"));
        // Writing the header needs the write lock and a journal beside the file; the connection
        // rolls it back when it closes, since it is never committed.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version.toLongLong()));
        return std::nullopt;
    } catch (const DbError &error) {
        return error;
    }
}
