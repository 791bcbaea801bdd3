#include "store/task_search_pieces.h"

#include "store/connection.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace task_search {

namespace {

// A block is this many low bits of the id: 512 tasks, whose folded text is read in a fraction
// of a millisecond.
constexpr int block_bits = 9;

// With more tasks noted as changed than this, their blocks are most of the file anyway.
constexpr int most_noted = 20000;

const QString pieces_table_sql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS task_search_pieces (piece TEXT NOT NULL, block INTEGER NOT NULL, "
    "PRIMARY KEY (piece, block)) WITHOUT ROWID");
const QString pending_table_sql =
    QStringLiteral("CREATE TABLE IF NOT EXISTS task_search_pieces_pending (id INTEGER PRIMARY KEY)");
// The blocks below the one this row names hold text folded before its pieces were kept: none of
// theirs is noted. One row, so that a large file gets the table at once and its pieces in the
// background.
const QString unnoted_below_sql = QStringLiteral(
    "INSERT INTO task_search_pieces (piece, block) SELECT '', (MAX(id) >> %1) + 1 FROM task_search_text "
    "HAVING COUNT(*) > 0")
                                      .arg(block_bits);

struct Trigger {
    const char *name;
    const char *event;
};
// Deleted text needs no trigger: the pieces it had only cost a block read in vain.
const Trigger triggers[] = {
    {"task_search_pieces_note_insert", "INSERT"},
    {"task_search_pieces_note_update", "UPDATE"},
};

QString trigger_sql(const Trigger &trigger)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON task_search_text BEGIN "
                          "INSERT OR IGNORE INTO task_search_pieces_pending (id) VALUES (NEW.id); END")
        .arg(QLatin1String(trigger.name), QLatin1String(trigger.event));
}

// The block below which nothing is noted, if any.
std::optional<qint64> unnoted_below(Connection &db)
{
    const QVariant block = db.scalar(QStringLiteral("SELECT MAX(block) FROM task_search_pieces WHERE piece = ''"));
    return block.isNull() ? std::nullopt : std::optional<qint64>(block.toLongLong());
}

bool has_pieces_tables(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name IN ('task_search_pieces', 'task_search_pieces_pending')"))
               .toInt()
        == 2;
}

// A piece as a number, in the table's order (that of its characters' code points, as the UTF-8
// text compares): its first character above, its second below (0 for none; folded text holds no
// NUL).
using PieceCode = quint64;
constexpr int code_bits = 21;

PieceCode code_of(char32_t first, char32_t second = 0) { return (PieceCode(first) << code_bits) | second; }

QString text_of(PieceCode code)
{
    const char32_t chars[2] = {char32_t(code >> code_bits), char32_t(code & ((PieceCode(1) << code_bits) - 1))};
    return QString::fromUcs4(chars, chars[1] ? 2 : 1);
}

// Every character and every pair of adjacent characters of `text` that holds no space.
void add_pieces(const QString &text, std::vector<PieceCode> &pieces)
{
    char32_t before = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        if (c == u' ') {
            before = 0;
            continue;
        }
        pieces.push_back(code_of(c));
        if (before)
            pieces.push_back(code_of(before, c));
        before = c;
    }
}

// The piece that every text holding `folded` holds: its first pair without a space, else its
// first character that is not one; 0 for none.
PieceCode piece_of(const QString &folded)
{
    PieceCode first = 0;
    char32_t before = 0;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char32_t c = folded[i].unicode();
        if (folded[i].isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]), ++i;
        if (c == u' ') {
            before = 0;
            continue;
        }
        if (before)
            return code_of(before, c);
        if (!first)
            first = code_of(c);
        before = c;
    }
    return first;
}

} // namespace

QStringList pieces_schema(const QStringList &present)
{
    QStringList statements;
    const bool pieces_missing = !present.contains(QStringLiteral("task_search_pieces"));
    const bool pending_missing = !present.contains(QStringLiteral("task_search_pieces_pending"));
    if (pieces_missing)
        statements << pieces_table_sql;
    if (pending_missing)
        statements << pending_table_sql;
    for (const Trigger &trigger : triggers) {
        if (!present.contains(QLatin1String(trigger.name)))
            statements << trigger_sql(trigger);
    }
    // Nothing of the folded text is noted yet, or what other programs folded was not kept.
    if (pieces_missing || pending_missing) {
        if (!pieces_missing)
            statements << QStringLiteral("DELETE FROM task_search_pieces WHERE piece = ''");
        statements << unnoted_below_sql;
    }
    return statements;
}

std::optional<QList<IdSpan>> spans_of_term(Connection &db, const QString &folded)
{
    const PieceCode piece = piece_of(folded);
    if (!piece || !has_pieces_tables(db))
        return std::nullopt;
    for (const char *noted : {"task_search_dirty", "task_search_pieces_pending"}) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(QLatin1String(noted)),
                      {most_noted + 1})
                .toInt()
            > most_noted)
            return std::nullopt;
    }
    QSqlQuery blocks = db.exec(QStringLiteral("SELECT block FROM task_search_pieces WHERE piece = ? "
                                              "UNION SELECT id >> %1 FROM task_search_pieces_pending "
                                              "UNION SELECT id >> %1 FROM task_search_dirty ORDER BY 1 DESC")
                                   .arg(block_bits),
                               {text_of(piece)});
    const std::optional<qint64> unnoted = unnoted_below(db);
    QList<IdSpan> spans;
    const auto add = [&spans](qint64 high, qint64 low) {
        if (!spans.isEmpty() && spans.last().low == high + 1)
            spans.last().low = low;
        else
            spans.append({.high = high, .low = low});
    };
    while (next_row(blocks)) {
        const qint64 block = blocks.value(0).toLongLong();
        if (unnoted && block < *unnoted)
            break;
        const qint64 low = block << block_bits;
        add(low + (qint64(1) << block_bits) - 1, low);
    }
    if (unnoted)
        add((*unnoted << block_bits) - 1, std::numeric_limits<qint64>::min());
    return spans;
}

namespace {

// Notes the pieces of the folded texts `rows` reads (id, title, sender, description), each row's
// block once per piece.
void note_pieces_of_rows(Connection &db, QSqlQuery &rows)
{
    std::vector<std::pair<PieceCode, qint64>> noted;
    std::vector<PieceCode> pieces;
    qint64 block = 0;
    const auto end_block = [&] {
        std::sort(pieces.begin(), pieces.end());
        pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
        for (const PieceCode piece : pieces)
            noted.emplace_back(piece, block);
        pieces.clear();
    };
    while (next_row(rows)) {
        const qint64 row_block = rows.value(0).toLongLong() >> block_bits;
        if (row_block != block)
            end_block();
        block = row_block;
        for (int column = 1; column <= 3; ++column)
            add_pieces(rows.value(column).toString(), pieces);
    }
    end_block();
    // In the table's order and once each, so that the writes of one piece fall on the same pages.
    std::sort(noted.begin(), noted.end());
    noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
    QSqlQuery add = db.prepare(QStringLiteral("INSERT OR IGNORE INTO task_search_pieces (piece, block) VALUES (?, ?)"));
    for (const auto &[piece, piece_block] : noted)
        db.run(add, {text_of(piece), piece_block});
}

} // namespace

void note_pieces_of_folded(Connection &db, const QList<qint64> &ids)
{
    if (ids.isEmpty() || !has_pieces_tables(db))
        return;
    QSqlQuery text =
        db.prepare(QStringLiteral("SELECT id, title, sender, description FROM task_search_text WHERE id = ?"));
    QSqlQuery done = db.prepare(QStringLiteral("DELETE FROM task_search_pieces_pending WHERE id = ?"));
    for (const qint64 id : ids) {
        db.run(text, {id});
        note_pieces_of_rows(db, text);
        db.run(done, {id});
    }
}

bool note_pending_pieces(Connection &db, int rows)
{
    if (!has_pieces_tables(db))
        return false;
    const QVariant lowest = db.scalar(
        QStringLiteral("SELECT MIN(id) FROM (SELECT id FROM task_search_pieces_pending ORDER BY id DESC LIMIT ?)"), {rows});
    if (!lowest.isNull()) {
        QSqlQuery texts = db.exec(QStringLiteral("SELECT text.id, text.title, text.sender, text.description "
                                                 "FROM task_search_pieces_pending AS pending "
                                                 "JOIN task_search_text AS text ON text.id = pending.id "
                                                 "WHERE pending.id >= ? ORDER BY pending.id"),
                                  {lowest});
        note_pieces_of_rows(db, texts);
        db.exec(QStringLiteral("DELETE FROM task_search_pieces_pending WHERE id >= ?"), {lowest});
    } else if (const std::optional<qint64> unnoted = unnoted_below(db)) {
        // The blocks just below the unnoted ones' edge, the newest first, and the edge moves down.
        const qint64 blocks = std::max<qint64>(1, rows >> block_bits);
        const qint64 low = (*unnoted - blocks) << block_bits;
        QSqlQuery texts = db.exec(QStringLiteral("SELECT id, title, sender, description FROM task_search_text "
                                                 "WHERE id BETWEEN ? AND ? ORDER BY id"),
                                  {low, (*unnoted << block_bits) - 1});
        note_pieces_of_rows(db, texts);
        db.exec(QStringLiteral("DELETE FROM task_search_pieces WHERE piece = ''"));
        if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM task_search_text WHERE id < ?)"), {low}).toBool())
            db.exec(QStringLiteral("INSERT INTO task_search_pieces (piece, block) VALUES ('', ?)"), {*unnoted - blocks});
    } else {
        return false;
    }
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM task_search_pieces_pending) "
                                    "OR EXISTS (SELECT 1 FROM task_search_pieces WHERE piece = '')"))
        .toBool();
}

bool note_pending_pieces_batch(int rows)
{
    Connection db(Connection::Mode::write);
    const bool left = note_pending_pieces(db, rows);
    db.commit();
    return left;
}

} // namespace task_search
