/*
 * Captures the SQL the program issues and replays it through the SQLite C library. While recording
 * is on, the observer note() appends each statement to a list shared by the whole file;
 * stop_recording() then turns that list into plain C++ values held by the object, and run() binds
 * and steps those without touching Qt's types. Starting clears the shared list, so one recording
 * at a time can be open. The write at the end stands apart and uses nothing recorded.
 */
#include "raw_sql.h"

#include "store/connection.h"

#include <QFile>
#include <QMutex>
#include <sqlite3.h>
#include <stdexcept>

namespace {
// A list read off the GUI thread runs its statements on a worker: one lock for all who record.
QMutex recording;
// Outside the class because the observer is a static function and has no object to append to.
std::vector<QPair<QString, QVariantList>> recorded;
} // namespace

void RawStatements::note(const QString &sql, const QVariantList &params)
{
    const QMutexLocker locked(&recording);
    recorded.emplace_back(sql, params);
}

void RawStatements::start_recording()
{
    const QMutexLocker locked(&recording);
    // Cleared before the observer is set, so the list holds nothing from an earlier recording.
    recorded.clear();
    Connection::set_statement_observer(&RawStatements::note);
}

void RawStatements::stop_recording()
{
    // The observer goes first, so that statements run from here on are not reported while the list
    // is converted.
    Connection::set_statement_observer(nullptr);
    const QMutexLocker locked(&recording);
    _statements.clear();
    for (const auto &[sql, params] : recorded) {
        Statement statement{sql.toStdString(), {}};
        for (const QVariant &value : params) {
            Param param;
            switch (value.metaType().id()) {
            // An invalid QVariant keeps the default kind, null, and is bound as SQL NULL.
            case QMetaType::UnknownType:
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                // A bool travels as an integer too: true is bound as 1.
                param.kind = Param::integer;
                param.integer_value = value.toLongLong();
                break;
            case QMetaType::Double:
                param.kind = Param::real;
                param.real_value = value.toDouble();
                break;
            default:
                // The connection helper binds a null QString as empty text, and so does this.
                if (value.isNull() && value.metaType().id() != QMetaType::QString)
                    break;
                param.kind = Param::text;
                param.text_value = value.toString().toStdString();
            }
            statement.params.push_back(std::move(param));
        }
        _statements.push_back(std::move(statement));
    }
    recorded.clear();
}

QStringList RawStatements::sql() const
{
    QStringList out;
    for (const Statement &statement : _statements)
        out << QString::fromStdString(statement.sql);
    return out;
}

qint64 RawStatements::run(const QString &file) const
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed; closing a null one
        // does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database");
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    // One transaction around the whole replay, so the statements do not each open and commit their
    // own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 rows = 0;
    for (const Statement &statement : _statements) {
        sqlite3_stmt *prepared = nullptr;
        // The first statement that does not prepare ends the replay; the commit and close below
        // still run, and the rows counted so far are returned.
        if (sqlite3_prepare_v2(db, statement.sql.c_str(), int(statement.sql.size()), &prepared, nullptr) != SQLITE_OK)
            break;
        // SQLite numbers its parameters from 1.
        int index = 1;
        for (const Param &param : statement.params) {
            switch (param.kind) {
            case Param::null: sqlite3_bind_null(prepared, index); break;
            case Param::integer: sqlite3_bind_int64(prepared, index, param.integer_value); break;
            case Param::real: sqlite3_bind_double(prepared, index, param.real_value); break;
            case Param::text:
                // SQLITE_STATIC makes no copy: the text belongs to _statements, which this const
                // method leaves unchanged until the statement is finalized.
                sqlite3_bind_text(prepared, index, param.text_value.data(), int(param.text_value.size()),
                                  SQLITE_STATIC);
                break;
            }
            ++index;
        }
        const int columns = sqlite3_column_count(prepared);
        // Volatile, so the compiler cannot drop the reads whose results nobody uses.
        volatile qint64 sink = 0;
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                // Whatever is not an integer is read as text, reals included. A row of 7 and "abc"
                // adds 7, then 1 + 3; a NULL adds 0.
                if (sqlite3_column_type(prepared, c) == SQLITE_INTEGER)
                    sink = sink + sqlite3_column_int64(prepared, c);
                else
                    sink = sink + (sqlite3_column_text(prepared, c) != nullptr) + sqlite3_column_bytes(prepared, c);
            }
        }
        sqlite3_finalize(prepared);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

void mark_done_raw(const QString &file, const char *synchronous, int task_id, const QString &today)
{
    sqlite3 *db = nullptr;
    // Without the create flag, a missing file throws instead of becoming an empty database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database");
    }
    sqlite3_busy_timeout(db, 5000);
    const std::string pragma = std::string("PRAGMA synchronous = ") + synchronous;
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    // IMMEDIATE takes the write lock here, so waiting for another writer happens at this line and
    // not at the update.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    const char *sql = "UPDATE tasks SET status = ?, done_date = ? WHERE id = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &update, nullptr) == SQLITE_OK) {
        const QByteArray done = QStringLiteral("انجام شد").toUtf8();
        const QByteArray day = today.toUtf8();
        // SQLITE_TRANSIENT has SQLite copy the bytes, since both arrays are gone at the end of
        // this block, before the statement is finalized.
        sqlite3_bind_text(update, 1, done.constData(), int(done.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 3, task_id);
        sqlite3_step(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
