/*
 * Asks SQLite whether a database file is sound and whether the program's own database takes
 * writes. check_file_integrity opens a read-only connection and hands it to check_integrity, which
 * also serves a connection its caller already holds. Both turn a DbError into a report, while
 * database_write_problem returns the error itself.
 */
#include "store/integrity.h"

#include "store/connection.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

IntegrityReport report_of(const DbError &error)
{
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return {Integrity::in_use, error.text()};
    case DbError::Kind::damaged:
        return {Integrity::damaged, error.text()};
    default:
        return {Integrity::unreadable, error.text()};
    }
}

} // namespace

IntegrityReport check_integrity(Connection &db)
{
    try {
        QSqlQuery check = db.exec(QStringLiteral("PRAGMA quick_check"));
        QStringList lines;
        while (next_row(check))
            lines << check.value(0).toString();
        // quick_check answers with the single row "ok" when it finds nothing wrong, and with a row
        // per problem otherwise. The whole list is compared, so an empty answer counts as damaged
        // too.
        if (lines == QStringList{QStringLiteral("ok")})
            return {};
        return {Integrity::damaged, lines.join(QLatin1Char('\n'))};
    } catch (const DbError &error) {
        return report_of(error);
    }
}

IntegrityReport check_file_integrity(const QString &file, bool require_tasks)
{
    try {
        Connection db(file, Connection::Mode::read_only);
        // An empty file is a valid SQLite database without tables and passes the quick check, so
        // only this test catches it.
        if (require_tasks) {
            const int tables = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                        "AND name = 'tasks' COLLATE NOCASE"))
                                   .toInt();
            if (tables == 0)
                return {Integrity::damaged, QStringLiteral("no tasks table")};
        }
        return check_integrity(db);
    } catch (const DbError &error) {
        // Errors from opening the file or looking for the table land here; check_integrity handles
        // its own.
        return report_of(error);
    }
}

std::optional<DbError> database_write_problem()
{
    try {
        Connection db;
        // The trial write puts back the number read here, so it changes no value.
        const QVariant version = db.scalar(QStringLiteral("PRAGMA user_version"));
        // Writing the header needs the write lock and a journal beside the file; the connection
        // rolls it back when it closes, since it is never committed.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version.toLongLong()));
        return std::nullopt;
    } catch (const DbError &error) {
        return error;
    }
}
