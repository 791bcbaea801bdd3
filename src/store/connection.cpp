#include "store/connection.h"

#include "store/paths.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
QString next_connection_name()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kavimor_%1").arg(++counter);
}

Connection::StatementObserver statement_observer = nullptr;
QAtomicInteger<quint64> commits;

QString error_text(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}
} // namespace

Connection::Connection() { open(DB_FILE()); }

Connection::Connection(const QString &file) { open(file); }

void Connection::open(const QString &file)
{
    _name = next_connection_name();
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
    _db.setDatabaseName(file);
    _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!_db.open()) {
        const QString text = error_text(_db.lastError());
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
        throw DbError(text);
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
    if (!_db.transaction())
        throw DbError(error_text(_db.lastError()));
    _in_transaction = true;
}

quint64 Connection::commit_count() { return commits.loadRelaxed(); }

void Connection::set_statement_observer(StatementObserver observer) { statement_observer = observer; }

QSqlQuery Connection::exec(const QString &sql, const QVariantList &params)
{
    if (statement_observer)
        statement_observer(sql, params);
    begin();
    QSqlQuery query(_db);
    if (!query.prepare(sql))
        throw DbError(error_text(query.lastError()));
    for (const QVariant &value : params) {
        // Qt binds a null QString as SQL NULL; our empty inputs are stored as empty text.
        if (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull())
            query.addBindValue(QString(QLatin1String("")));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw DbError(error_text(query.lastError()));
    return query;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::commit()
{
    if (!_in_transaction)
        return;
    if (!_db.commit()) {
        const QString text = error_text(_db.lastError());
        _db.rollback();
        _in_transaction = false;
        throw DbError(text);
    }
    _in_transaction = false;
    ++commits;
}
