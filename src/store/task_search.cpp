#include "store/task_search.h"

#include "store/connection.h"
#include "store/search_text.h"
#include "store/task_search_pieces.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSqlQuery>

namespace task_search {

namespace {

QAtomicInt disabled_for_tests;
// Set when a search read found the index damaged, cleared by its rebuild.
QAtomicInt met_damaged;

// The description field takes 20,000 characters; no longer term is asked of the index.
constexpr qsizetype longest_indexed_term = 20000;

const QString text_table_sql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS task_search_text (id INTEGER PRIMARY KEY, title TEXT, sender TEXT, description TEXT)");
const QString noted_table_sql = QStringLiteral("CREATE TABLE IF NOT EXISTS task_search_dirty (id INTEGER PRIMARY KEY)");
const QString index_table_sql = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS task_search_index USING fts5(title, sender, description, "
    "content='task_search_text', content_rowid='id', tokenize='trigram case_sensitive 1')");

// Only the text that is searched marks a task: marking it done or moving it leaves the index alone.
struct Trigger {
    const char *name;
    const char *sql;
};
const Trigger triggers[] = {
    {"task_search_note_insert",
     "CREATE TRIGGER IF NOT EXISTS task_search_note_insert AFTER INSERT ON tasks BEGIN "
     "INSERT OR IGNORE INTO task_search_dirty (id) VALUES (NEW.id); END"},
    {"task_search_note_update",
     "CREATE TRIGGER IF NOT EXISTS task_search_note_update AFTER UPDATE OF id, title, sender, description ON tasks "
     "BEGIN INSERT OR IGNORE INTO task_search_dirty (id) VALUES (OLD.id); "
     "INSERT OR IGNORE INTO task_search_dirty (id) VALUES (NEW.id); END"},
    {"task_search_note_delete",
     "CREATE TRIGGER IF NOT EXISTS task_search_note_delete AFTER DELETE ON tasks BEGIN "
     "INSERT OR IGNORE INTO task_search_dirty (id) VALUES (OLD.id); END"},
};

bool engine_has_fts5()
{
    static const bool has = [] {
        try {
            Connection db(QStringLiteral(":memory:"));
            QSqlQuery options = db.exec(QStringLiteral("PRAGMA compile_options"));
            while (next_row(options)) {
                if (options.value(0).toString() == QLatin1String("ENABLE_FTS5"))
                    return true;
            }
        } catch (const DbError &) {
        }
        return false;
    }();
    return has;
}

QStringList names_in_file(Connection &db)
{
    QStringList names;
    QSqlQuery found = db.exec(QStringLiteral("SELECT name FROM sqlite_master"));
    while (next_row(found))
        names << found.value(0).toString().toLower();
    return names;
}

// The typed text as the stored text is matched with it, for rows not yet folded: a lone
// surrogate half (which the engine would read with the unit after it) dropped, NUL (which ends
// a text there) a space, and ASCII letters in lower case, as the engine's lower() gives them.
QString raw_term(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(typed[++i]);
        } else if (c.unicode() == 0) {
            out.append(QLatin1Char(' '));
        } else if (c >= u'A' && c <= u'Z') {
            out.append(QChar(c.unicode() + (u'a' - u'A')));
        } else if (!c.isSurrogate()) {
            out.append(c);
        }
    }
    return out.trimmed();
}

// Characters, not UTF-16 units, in well-formed text.
qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

// A term for FTS5's query language as one phrase, whatever it holds.
QString phrase(const QString &folded)
{
    return QLatin1Char('"') + QString(folded).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

bool index_available() { return !disabled_for_tests.loadRelaxed() && engine_has_fts5(); }

void set_index_disabled(bool disabled) { disabled_for_tests.storeRelaxed(disabled ? 1 : 0); }

QStringList missing_schema(Connection &db)
{
    const QStringList present = names_in_file(db);
    QStringList statements;
    const bool text_missing = !present.contains(QStringLiteral("task_search_text"));
    if (text_missing)
        statements << text_table_sql;
    if (!present.contains(QStringLiteral("task_search_dirty")))
        statements << noted_table_sql;
    for (const Trigger &trigger : triggers) {
        if (!present.contains(QLatin1String(trigger.name)))
            statements << QString::fromLatin1(trigger.sql);
    }
    const bool index_missing = engine_has_fts5() && !present.contains(QStringLiteral("task_search_index"));
    if (index_missing)
        statements << index_table_sql;
    // A new index, or new folded text, is filled from the tasks: every task is noted, and folded
    // text that an index never saw is dropped first, so the index and its text agree.
    if (text_missing || index_missing) {
        if (!text_missing)
            statements << QStringLiteral("DELETE FROM task_search_text");
        statements << QStringLiteral("INSERT OR IGNORE INTO task_search_dirty (id) SELECT id FROM tasks");
    }
    return statements + pieces_schema(present);
}

bool has_search_tables(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name IN ('task_search_text', 'task_search_dirty')"))
               .toInt()
        == 2;
}

bool has_noted_rows(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM task_search_dirty)")).toBool();
}

namespace {

// Folds the tasks `noted` (each one noted) again and takes their notes away, in `db`'s write
// transaction.
void fold_rows(Connection &db, const QList<qint64> &noted)
{
    if (noted.isEmpty())
        return;
    const bool indexed = engine_has_fts5();
    QSqlQuery old_text = db.prepare(QStringLiteral("SELECT title, sender, description FROM task_search_text WHERE id = ?"));
    QSqlQuery drop_from_index;
    QSqlQuery add_to_index;
    if (indexed) {
        drop_from_index = db.prepare(QStringLiteral(
            "INSERT INTO task_search_index (task_search_index, rowid, title, sender, description) VALUES ('delete', ?, ?, ?, ?)"));
        add_to_index = db.prepare(
            QStringLiteral("INSERT INTO task_search_index (rowid, title, sender, description) VALUES (?, ?, ?, ?)"));
    }
    QSqlQuery drop_text = db.prepare(QStringLiteral("DELETE FROM task_search_text WHERE id = ?"));
    QSqlQuery task = db.prepare(QStringLiteral("SELECT title, sender, description FROM tasks WHERE id = ?"));
    QSqlQuery add_text =
        db.prepare(QStringLiteral("INSERT INTO task_search_text (id, title, sender, description) VALUES (?, ?, ?, ?)"));
    QSqlQuery done = db.prepare(QStringLiteral("DELETE FROM task_search_dirty WHERE id = ?"));
    for (const qint64 id : noted) {
        db.run(old_text, {id});
        if (next_row(old_text)) {
            const QVariantList old_values = {id, old_text.value(0), old_text.value(1), old_text.value(2)};
            old_text.finish();
            if (indexed)
                db.run(drop_from_index, old_values);
            db.run(drop_text, {id});
        }
        db.run(task, {id});
        if (next_row(task)) {
            const QVariantList values = {id, fold_for_search(task.value(0).toString()),
                                         fold_for_search(task.value(1).toString()),
                                         fold_for_search(task.value(2).toString())};
            task.finish();
            db.run(add_text, values);
            if (indexed)
                db.run(add_to_index, values);
        }
        db.run(done, {id});
    }
    note_pieces_of_folded(db, noted);
}

} // namespace

void refresh_noted_rows(Connection &db, int limit)
{
    // A file that could not take the search tables (read-only when it was opened) is written
    // without them.
    if (!has_search_tables(db))
        return;
    QList<qint64> noted;
    {
        QSqlQuery rows = db.exec(QStringLiteral("SELECT id FROM task_search_dirty ORDER BY id LIMIT ?"), {limit});
        while (next_row(rows))
            noted << rows.value(0).toLongLong();
    }
    fold_rows(db, noted);
}

void refresh_noted_rows(Connection &db, const QList<qint64> &ids)
{
    if (ids.isEmpty() || !has_search_tables(db))
        return;
    QList<qint64> noted;
    QSqlQuery is_noted = db.prepare(QStringLiteral("SELECT 1 FROM task_search_dirty WHERE id = ?"));
    for (const qint64 id : ids) {
        if (noted.contains(id))
            continue;
        db.run(is_noted, {id});
        if (next_row(is_noted))
            noted << id;
        is_noted.finish();
    }
    fold_rows(db, noted);
}

QRecursiveMutex &background_fold_lock()
{
    static QRecursiveMutex lock;
    return lock;
}

bool fold_noted_batch(int limit, std::chrono::milliseconds budget)
{
    const QMutexLocker hold(&background_fold_lock());
    // Rows cost what their text costs: a few at a time, until the budget is spent.
    constexpr int rows_per_step = 25;
    QElapsedTimer clock;
    clock.start();
    Connection db(Connection::Mode::write);
    if (!has_search_tables(db))
        return false;
    for (int done = 0; done < limit && clock.elapsed() < budget.count(); done += rows_per_step)
        refresh_noted_rows(db, std::min(rows_per_step, limit - done));
    bool left = has_noted_rows(db);
    // Then the short terms' pieces that the folding of another program (or of a file older than
    // them) left unnoted: far cheaper a row than folding, ten times as many a batch.
    if (!left)
        left = note_pending_pieces(db, limit * 10);
    db.commit();
    return left;
}

namespace {

// Folds every noted task in one write transaction and then has the index read all the folded
// text again: for most of the file noted (a new index, or an older program's long work), one
// rebuild costs a fraction of keeping the index in step row by row. One transaction, so that the
// index never sees folded text it was not built from; false from progress drops it all, to be
// done at a later start.
bool refresh_all_at_once(int total, const std::function<bool(int done, int total)> &progress)
{
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("DELETE FROM task_search_text WHERE id IN (SELECT id FROM task_search_dirty)"));
    QSqlQuery add_text =
        db.prepare(QStringLiteral("INSERT INTO task_search_text (id, title, sender, description) VALUES (?, ?, ?, ?)"));
    QSqlQuery noted = db.exec(QStringLiteral("SELECT tasks.id, tasks.title, tasks.sender, tasks.description "
                                             "FROM task_search_dirty JOIN tasks ON tasks.id = task_search_dirty.id"));
    int done = 0;
    while (next_row(noted)) {
        db.run(add_text, {noted.value(0), fold_for_search(noted.value(1).toString()),
                          fold_for_search(noted.value(2).toString()), fold_for_search(noted.value(3).toString())});
        // The index's own rebuild below is the last part of the work.
        if (++done % 4000 == 0 && progress && !progress(done / 2, total))
            return false;
    }
    if (engine_has_fts5())
        db.exec(QStringLiteral("INSERT INTO task_search_index (task_search_index) VALUES ('rebuild')"));
    db.exec(QStringLiteral("DELETE FROM task_search_dirty"));
    db.commit();
    return !progress || progress(total, total);
}

} // namespace

namespace {

void refresh_noted_at_start(const std::function<bool(int done, int total)> &progress)
{
    constexpr int batch = 4000;
    int total = 0;
    int tasks = 0;
    try {
        Connection db;
        total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM task_search_dirty")).toInt();
        // Only a start with much to fold asks how much of the file that is: most starts have
        // nothing noted, and counting the tasks would read a whole index.
        if (total > batch)
            tasks = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt();
    } catch (const DbError &error) {
        if (error.kind() == DbError::Kind::damaged)
            throw;
        return;   // no search tables (a file that could not take them): searched as it is
    }
    if (total > batch && total * 4 >= tasks) {
        try {
            refresh_all_at_once(total, progress);
        } catch (const DbError &error) {
            if (error.kind() == DbError::Kind::damaged)
                throw;
        }
        return;   // read-only, held by another program or stopped: the rest is folded later
    }
    int done = 0;
    while (done < total) {
        try {
            // A batch at a time, so that no transaction keeps other writers waiting for long.
            Connection db(Connection::Mode::write);
            refresh_noted_rows(db, batch);
            db.commit();
        } catch (const DbError &error) {
            if (error.kind() == DbError::Kind::damaged)
                throw;
            return;   // read-only, or held by another program: the rest is folded later
        }
        done = std::min(total, done + batch);
        if (progress && !progress(done, total))
            return;
    }
}

} // namespace

void refresh_at_start(const std::function<bool(int done, int total)> &progress)
{
    refresh_noted_at_start(progress);
    try {
        while (note_pending_pieces_batch()) {
        }
    } catch (const DbError &error) {
        if (error.kind() == DbError::Kind::damaged)
            throw;
        // Read-only, or held by another program: the pending blocks are read by every short
        // term until a later start notes them.
    }
}

void rebuild_from_nothing()
{
    Connection db(Connection::Mode::write);
    if (engine_has_fts5())
        db.exec(QStringLiteral("INSERT INTO task_search_index (task_search_index) VALUES ('delete-all')"));
    db.exec(QStringLiteral("DELETE FROM task_search_text"));
    db.exec(QStringLiteral("INSERT OR IGNORE INTO task_search_dirty (id) SELECT id FROM tasks"));
    db.commit();
    // An empty index agrees with its empty text: it may be trusted again, and every task is
    // matched on its stored text until it is folded.
    met_damaged.storeRelaxed(0);
}

bool index_sound()
{
    if (!engine_has_fts5())
        return true;
    Connection db;
    if (!names_in_file(db).contains(QStringLiteral("task_search_index")))
        return true;
    try {
        // A command, written as an insert, that changes nothing: it reads the whole index.
        db.exec(QStringLiteral("INSERT INTO task_search_index (task_search_index) VALUES ('integrity-check')"));
    } catch (const DbError &error) {
        if (error.kind() == DbError::Kind::damaged)
            return false;
        throw;
    }
    return true;
}

void rebuild_index()
{
    if (!engine_has_fts5())
        return;
    Connection db(Connection::Mode::write);
    db.exec(QStringLiteral("INSERT INTO task_search_index (task_search_index) VALUES ('rebuild')"));
    db.commit();
    met_damaged.storeRelaxed(0);
}

bool index_met_damaged() { return met_damaged.loadRelaxed() != 0; }

namespace {

// Whether the index answers the term: a read of its damaged pages fails, and the search then
// goes on over the folded text.
bool index_answers(Connection &db, const QString &phrase_text)
{
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM task_search_index WHERE task_search_index MATCH ?"), {phrase_text});
        return true;
    } catch (const DbError &error) {
        if (error.kind() != DbError::Kind::damaged)
            throw;
        met_damaged.storeRelaxed(1);
        return false;
    }
}

} // namespace

Match match(Connection &db, const QString &typed_term)
{
    const QString folded = fold_for_search(typed_term);
    if (folded.isEmpty())
        return {};
    // Every comparison below is instr(), which takes the term as a literal of any length: no
    // sign of LIKE's or of the index's query language means anything in it.
    const QString raw = raw_term(typed_term);
    const QString raw_condition =
        QStringLiteral("(instr(lower(tasks.title), ?) > 0 OR instr(lower(tasks.sender), ?) > 0 "
                       "OR instr(lower(tasks.description), ?) > 0)");
    if (!has_search_tables(db))
        return {.condition = raw_condition, .params = {raw, raw, raw}};

    Match found;
    // Three characters make a trigram (a character outside the first plane is one, in two
    // units): the index finds them without reading the rows. A term longer than any text the
    // forms take is looked for in the folded text instead: its phrase would be a query of as
    // many trigrams.
    const qsizetype length = characters(folded);
    if (index_available() && length >= 3 && length <= longest_indexed_term && !index_met_damaged()
        && index_answers(db, phrase(folded))) {
        found = {.condition = QStringLiteral("tasks.id IN (SELECT rowid FROM task_search_index "
                                             "WHERE task_search_index MATCH ?)"),
                 .params = {phrase(folded)},
                 .through_index = true};
    } else {
        // Fewer letters, or no index: the folded text itself, read only in the blocks that hold a
        // piece of the term; a rare term's few blocks are read at once, a common one's first
        // page is soon full in the list's order.
        found = {.condition = QStringLiteral("EXISTS (SELECT 1 FROM task_search_text AS found WHERE found.id = tasks.id "
                                             "AND (instr(found.title, ?) > 0 OR instr(found.sender, ?) > 0 "
                                             "OR instr(found.description, ?) > 0))"),
                 .params = {folded, folded, folded},
                 .spans = spans_of_term(db, folded)};
    }
    // Tasks changed by another program since they were last folded are matched on their stored
    // text until the next look at the file folds them, and never on the folded text they had.
    if (has_noted_rows(db)) {
        found.condition = QStringLiteral("(") + found.condition
            + QStringLiteral(" AND tasks.id NOT IN (SELECT id FROM task_search_dirty)) "
                             "OR (tasks.id IN (SELECT id FROM task_search_dirty) AND ")
            + raw_condition + QLatin1Char(')');
        found.params << raw << raw << raw;
    }
    found.condition = QLatin1Char('(') + found.condition + QLatin1Char(')');
    return found;
}

} // namespace task_search
