#include "store/connection.h"

#include "store/durable.h"
#include "store/paths.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QDir>
#include <QSqlError>
#include <QTemporaryFile>

namespace {
QString next_connection_name()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kavimor_%1").arg(++counter);
}

Connection::StatementObserver statement_observer = nullptr;
QAtomicInteger<quint64> commits;
QAtomicInt waiting_for_write_lock;

QString error_text(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text.isEmpty() ? QStringLiteral("خطای ناشناخته‌ای در پایگاه داده رخ داد.") : text;
}

int error_code(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

DbError make_error(const QSqlError &error) { return DbError(error_text(error), error_code(error)); }

bool folder_takes_new_files(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavimor-write-test-XXXXXX")));
    return probe.open();
}

void bind_all(QSqlQuery &query, const QVariantList &params)
{
    for (const QVariant &value : params) {
        // Qt binds a null QString as SQL NULL; our empty inputs are stored as empty text.
        if (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull())
            query.addBindValue(QString(QLatin1String("")));
        else
            query.addBindValue(value);
    }
}

// The engine's primary result codes that the messages tell apart.
constexpr int sqlite_busy = 5;
constexpr int sqlite_locked = 6;
constexpr int sqlite_readonly = 8;
constexpr int sqlite_corrupt = 11;
constexpr int sqlite_full = 13;
constexpr int sqlite_notadb = 26;
// The extended code of a file that could be written but whose folder takes no journal.
constexpr int sqlite_readonly_directory = sqlite_readonly | (6 << 8);
constexpr int sqlite_cantopen = 14;

// The error of a statement on `file`. When the engine cannot make its journal in a folder that
// takes no new file (read-only, or immutable), it says only that it cannot open; the folder
// itself is asked, so that the cause is named.
DbError make_error(const QSqlError &error, const QString &file)
{
    const DbError made = make_error(error);
    if (made.code() == sqlite_cantopen && !file.isEmpty() && file != QLatin1String(":memory:")) {
        const QFileInfo info(file);
        if (info.isFile() && !folder_takes_new_files(info.absolutePath()))
            return DbError(made.text(), sqlite_readonly_directory);
    }
    return made;
}
} // namespace

DbError::Kind DbError::kind() const
{
    if (_code == sqlite_readonly_directory)
        return Kind::read_only_folder;
    switch (code()) {
    case sqlite_busy:
    case sqlite_locked:
        return Kind::in_use;
    case sqlite_full:
        return Kind::disk_full;
    case sqlite_readonly:
        return Kind::read_only;
    case sqlite_corrupt:
    case sqlite_notadb:
        return Kind::damaged;
    default:
        return Kind::other;
    }
}

Connection::Connection() { open(DB_FILE(), Mode::read_write); }

Connection::Connection(Mode mode) { open(DB_FILE(), mode); }

Connection::Connection(const QString &file, Mode mode) { open(file, mode); }

void Connection::open(const QString &file, Mode mode)
{
    _mode = mode;
    _name = next_connection_name();
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
    _db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (mode == Mode::read_only)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    _db.setConnectOptions(options);
    if (!_db.open()) {
        const DbError error = make_error(_db.lastError(), _db.databaseName());
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
        throw error;
    }
    // Outside any transaction, where SQLite honours it.
    QSqlQuery pragma(_db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
}

Connection::~Connection()
{
    if (_in_transaction)
        _db.rollback();
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_name);
}

void Connection::begin()
{
    if (_in_transaction)
        return;
    if (_mode == Mode::write) {
        // Qt's transaction() is a deferred BEGIN; the write lock is taken here instead, while
        // the busy wait still applies.
        QSqlQuery begin_write(_db);
        waiting_for_write_lock.ref();
        const bool begun = begin_write.exec(QStringLiteral("BEGIN IMMEDIATE"));
        waiting_for_write_lock.deref();
        if (!begun)
            throw make_error(begin_write.lastError(), _db.databaseName());
    } else if (!_db.transaction()) {
        throw make_error(_db.lastError(), _db.databaseName());
    }
    _in_transaction = true;
}

quint64 Connection::commit_count() { return commits.loadRelaxed(); }

int Connection::writers_waiting() { return waiting_for_write_lock.loadRelaxed(); }

void Connection::set_statement_observer(StatementObserver observer) { statement_observer = observer; }

QSqlQuery Connection::exec(const QString &sql, const QVariantList &params)
{
    if (statement_observer)
        statement_observer(sql, params);
    begin();
    QSqlQuery query(_db);
    // Every reader walks its rows once with next(); without this Qt also keeps a copy of each
    // row it hands out, which doubles the cost of a long list.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw make_error(query.lastError(), _db.databaseName());
    bind_all(query, params);
    if (!query.exec())
        throw make_error(query.lastError(), _db.databaseName());
    return query;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = exec(sql, params);
    return next_row(query) ? query.value(0) : QVariant();
}

QSqlQuery Connection::prepare(const QString &sql)
{
    begin();
    QSqlQuery query(_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw make_error(query.lastError(), _db.databaseName());
    return query;
}

void Connection::run(QSqlQuery &prepared, const QVariantList &params)
{
    if (statement_observer)
        statement_observer(prepared.lastQuery(), params);
    bind_all(prepared, params);
    if (!prepared.exec())
        throw make_error(prepared.lastError(), _db.databaseName());
}

bool next_row(QSqlQuery &query)
{
    if (query.next())
        return true;
    // The driver ends the rows the same way at the end and at a row it could not read; only
    // the error tells them apart.
    if (query.lastError().isValid())
        throw make_error(query.lastError());
    return false;
}

void Connection::commit()
{
    if (!_in_transaction)
        return;
    // A transaction that changed the file has its rollback journal beside it (the engine makes it
    // at the first changed page), and the commit is the journal's unlink. Until the folder is
    // synced that unlink may be lost at a power cut, and the next open would roll the committed
    // write back from the journal. A read leaves no journal and costs no sync.
    const QString journal = _db.databaseName() + QStringLiteral("-journal");
    const bool wrote = _mode != Mode::read_only && QFileInfo::exists(journal);
    if (!_db.commit()) {
        const DbError error = make_error(_db.lastError(), _db.databaseName());
        _db.rollback();
        _in_transaction = false;
        throw error;
    }
    _in_transaction = false;
    ++commits;
    // The engine's own PRAGMA synchronous = EXTRA does the same, but setting it is a statement
    // that reads the schema, so it waits out the busy wait on a file another writer holds.
    // A failed sync leaves the write committed: it is not reported as a failed write.
    if (wrote)
        sync_folder(QFileInfo(_db.databaseName()).absolutePath());
}

QString text_or_empty(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

QStringList column_names(Connection &db, const QString &table)
{
    QStringList names;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (next_row(info))
        names << info.value(QStringLiteral("name")).toString();
    return names;
}
