#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

// A database error with the engine's own text and, when the engine gave one, its result code.
class DbError : public std::runtime_error {
public:
    // What the code tells about the file, for the messages that explain a failure.
    enum class Kind { other, in_use, disk_full, read_only, read_only_folder, damaged };

    explicit DbError(const QString &engine_text, int engine_code = -1)
        : std::runtime_error(engine_text.toStdString()), _text(engine_text), _code(engine_code) {}
    const QString &text() const { return _text; }
    // The engine's primary result code (SQLITE_BUSY is 5), or -1 when unknown.
    int code() const { return _code < 0 ? -1 : (_code & 0xff); }
    Kind kind() const;

private:
    QString _text;
    int _code;
};

// The only code that opens the database. One Connection serves one operation: it opens DB_FILE
// (or the given file) with a five-second busy wait and foreign keys off, runs bound statements
// inside one transaction, commits once, and closes on every path. Destroyed without commit(),
// it rolls back, so a failed operation leaves nothing behind.
class Connection {
public:
    // read_write: the transaction begins as a read (BEGIN), for reads and for the start-up steps
    // that write only when they find something to do.
    // write: the transaction begins as a write (BEGIN IMMEDIATE), so the busy wait covers taking
    // the write lock; a read that is later upgraded to a write would fail at once instead.
    // read_only: never creates the file, a journal or anything else beside it.
    enum class Mode { read_write, write, read_only };

    Connection();
    explicit Connection(Mode mode);
    explicit Connection(const QString &file, Mode mode = Mode::read_write);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one statement with positional bound parameters; throws DbError on failure. The query
    // is forward-only: its rows are read once, in order, with next().
    // A QString parameter is always text (a null QString binds as ""); pass QVariant() for NULL.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // A statement prepared once and run many times in this transaction (a long list of updates).
    QSqlQuery prepare(const QString &sql);
    void run(QSqlQuery &prepared, const QVariantList &params);
    void commit();

    QSqlDatabase &database() { return _db; }

    // Counts the commits of this process, so a reader can tell that nothing was written here
    // since it last read.
    static quint64 commit_count();

    // How many connections of this process are waiting now to take the write lock (BEGIN
    // IMMEDIATE). A background writer that works in many short transactions lets them in first.
    static int writers_waiting();

    // Called with each statement and its parameters just before it runs, on every connection
    // of the process; empty by default. The benchmark records with it what a window ran, to run
    // the very same statements through the SQLite library directly.
    using StatementObserver = void (*)(const QString &sql, const QVariantList &params);
    static void set_statement_observer(StatementObserver observer);

private:
    void open(const QString &file, Mode mode);
    void begin();

    QString _name;
    QSqlDatabase _db;
    Mode _mode = Mode::read_write;
    bool _in_transaction = false;
};

// The next row of a query, or false at the end; throws DbError when the rows stop because one
// could not be read (a damaged page), so a list cut short is never shown as if it were whole.
//
//     while (next_row(query)) ...
bool next_row(QSqlQuery &query);

// A value read from a row as text, with a NULL read as empty text whatever the column's type.
QString text_or_empty(const QVariant &value);

// The names of `table`'s columns in table order; none for a table the file lacks. `table` is one
// of the program's own names, never typed text. Throws DbError.
QStringList column_names(Connection &db, const QString &table);
