#include "store/salvage.h"

#include "store/connection.h"
#include "store/database.h"
#include "store/files.h"
#include "store/paths.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

namespace {

using Row = QVariantList;

// The rows of one table of a damaged file that still read, by rowid. A scan stops at the first
// page that cannot be read, so the table is read from both ends, and the ids between the two
// stops one at a time, which passes over each unreadable page.
class TableReader {
public:
    TableReader(Connection &source, const QString &table, const QStringList &columns)
        : _db(source), _table(table),
          _select(QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns.join(u','), table)), _width(columns.size())
    {
    }

    QMap<qint64, Row> read()
    {
        std::optional<qint64> low;
        if (scan(QStringLiteral(" ORDER BY rowid"), &low))
            return _rows;
        std::optional<qint64> high;
        scan(QStringLiteral(" ORDER BY rowid DESC"), &high);
        const qint64 from = low ? *low + 1 : 1;
        // Without a row read from the top, the highest id given out, when that still reads, or a
        // stretch past the last row read, bounds the ids to try.
        qint64 to = 0;
        if (high)
            to = *high - 1;
        else if (const std::optional<qint64> given = highest_id_given())
            to = *given;
        else if (low)
            to = *low + open_ended_probes;
        else
            return _rows;
        probe(from, qMin(to, from + max_probes));
        return _rows;
    }

private:
    // An id range wider than this between the two stops is only probed this far.
    static constexpr qint64 max_probes = 1000000;
    // How far past the last row read the ids are tried when nothing bounds them.
    static constexpr qint64 open_ended_probes = 10000;

    std::optional<qint64> highest_id_given()
    {
        try {
            const QVariant seq =
                _db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {_table});
            if (seq.isValid())
                return seq.toLongLong();
        } catch (const DbError &) {
        }
        return std::nullopt;
    }

    // Reads rows in the given order until the end (true) or an unreadable row; `last` is the last
    // rowid read.
    bool scan(const QString &order, std::optional<qint64> *last)
    {
        try {
            QSqlQuery rows = _db.exec(_select + order);
            while (next_row(rows)) {
                const qint64 rowid = rows.value(0).toLongLong();
                if (_rows.contains(rowid))
                    return true;   // met the rows read from the other end
                _rows.insert(rowid, values(rows));
                *last = rowid;
            }
            return true;
        } catch (const DbError &) {
            return false;
        }
    }

    void probe(qint64 from, qint64 to)
    {
        QSqlQuery one;
        try {
            one = _db.prepare(_select + QStringLiteral(" WHERE rowid = ?"));
        } catch (const DbError &) {
            return;
        }
        for (qint64 rowid = from; rowid <= to; ++rowid) {
            try {
                _db.run(one, {rowid});
                if (next_row(one))
                    _rows.insert(rowid, values(one));
            } catch (const DbError &) {
                // This row's page cannot be read; the next id may lie on another.
            }
        }
    }

    Row values(const QSqlQuery &query) const
    {
        Row row;
        for (int i = 1; i <= _width; ++i) {
            // A NULL read as a null text would be written back as an empty one.
            const QVariant value = query.value(i);
            row << (value.isNull() ? QVariant() : value);
        }
        return row;
    }

    Connection &_db;
    QString _table;
    QString _select;
    qsizetype _width;
    QMap<qint64, Row> _rows;
};

// The columns the damaged table and the new one share, in the new table's order, without id.
QStringList shared_columns(Connection &source, Connection &target, const QString &table)
{
    QStringList from;
    try {
        from = column_names(source, table);
    } catch (const DbError &) {
        return {};
    }
    QStringList shared;
    for (const QString &name : column_names(target, table)) {
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && from.contains(name, Qt::CaseInsensitive))
            shared << name;
    }
    return shared;
}

int copy_table(Connection &source, Connection &target, const QString &table)
{
    const QStringList columns = shared_columns(source, target, table);
    if (columns.isEmpty())
        return 0;
    const QMap<qint64, Row> rows = TableReader(source, table, columns).read();
    if (rows.isEmpty())
        return 0;
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    QSqlQuery insert = target.prepare(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3)")
                                          .arg(table, columns.join(u','), marks.join(u',')));
    const qsizetype title = columns.indexOf(QStringLiteral("title"));
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        QVariantList params{row.key()};
        params << row.value();
        // The new table requires a title; a task read without one keeps an empty one.
        if (title >= 0 && params.at(title + 1).isNull())
            params[title + 1] = QString(QLatin1String(""));
        target.run(insert, params);
    }
    return int(rows.size());
}

} // namespace

SalvagedRows salvage_rows(const QString &damaged_file)
{
    Connection target(Connection::Mode::write);
    SalvagedRows saved;
    std::unique_ptr<Connection> source;
    try {
        source = std::make_unique<Connection>(damaged_file, Connection::Mode::read_only);
    } catch (const DbError &) {
        // Nothing of it opens: the new database starts empty.
    }
    if (source) {
        saved.tasks = copy_table(*source, target, QStringLiteral("tasks"));
        saved.followups = copy_table(*source, target, QStringLiteral("followups"));
    }
    // Rows from a file of any age may hold dates in another writing: the next start's one-time
    // rewrite of stored dates looks at them, as it would have at the damaged file.
    if (saved.tasks > 0 || saved.followups > 0)
        target.exec(QStringLiteral("PRAGMA user_version = 0"));
    target.commit();
    return saved;
}

FreshStart start_fresh_database()
{
    FreshStart fresh;
    const QString kept = DB_FILE() + QStringLiteral(".damaged-") + file_stamp_now();
    if (!move_database_file(DB_FILE(), kept)) {
        fresh.detail = QStringLiteral("the damaged file could not be renamed to ") + kept;
        return fresh;
    }
    try {
        create_database();
        fresh.saved = salvage_rows(kept);
    } catch (const std::exception &error) {
        fresh.detail = QString::fromLocal8Bit(error.what());
        // The new file holds nothing the damaged one does not; it goes, and the user's file
        // comes back to its place.
        for (const QString &suffix : {QString(), QStringLiteral("-journal")})
            QFile::remove(DB_FILE() + suffix);
        move_database_file(kept, DB_FILE());
        return fresh;
    }
    fresh.started = true;
    fresh.kept_file = kept;
    return fresh;
}
