#include "store/dates.h"

#include "store/connection.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/vocabulary.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// A run of ASCII digits of the given length range, as a number; nothing otherwise.
std::optional<int> number(QStringView text, qsizetype min_length, qsizetype max_length)
{
    if (text.size() < min_length || text.size() > max_length)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QString> canonical_date(const QString &typed)
{
    const QString text = normalize_digits(typed);
    if (text.isEmpty())
        return QString();
    const QChar separator = text.contains(u'/') ? u'/' : u'-';
    const QList<QStringView> parts = QStringView(text).split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    const auto year = number(parts[0], 4, 4);
    const auto month = number(parts[1], 1, 2);
    const auto day = number(parts[2], 1, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const auto date = JalaliDate::from_ymd(*year, *month, *day);
    if (!date)
        return std::nullopt;
    return date->to_string();
}

DatePlausibility date_plausibility(const QString &stored_date)
{
    if (stored_date.isEmpty())
        return DatePlausibility::plausible;
    const auto year = number(QStringView(stored_date).left(4), 4, 4);
    if (!year)
        return DatePlausibility::out_of_range;
    if (*year >= first_plausible_year && *year <= last_plausible_year)
        return DatePlausibility::plausible;
    if (*year >= 1900 && *year <= 2100)
        return DatePlausibility::looks_gregorian;
    return DatePlausibility::out_of_range;
}

std::optional<QString> canonical_time(const QString &typed)
{
    const QString text = normalize_digits(typed);
    if (text.isEmpty())
        return QString();
    const QList<QStringView> parts = QStringView(text).split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    const auto hour = number(parts[0], 1, 2);
    const auto minute = number(parts[1], 2, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(*hour, 2, 10, QLatin1Char('0')).arg(*minute, 2, 10, QLatin1Char('0'));
}

namespace {

struct DateColumn {
    QString table;
    QString name;
    bool is_time;
};

// A stored value to rewrite: the row, its column and the canonical text.
struct DateChange {
    const DateColumn *column;
    QVariant id;
    QString canonical;
};

QList<DateChange> dates_to_rewrite(Connection &db)
{
    static const QList<DateColumn> columns = {
        {QStringLiteral("tasks"), QStringLiteral("create_date"), false},
        {QStringLiteral("tasks"), QStringLiteral("deadline"), false},
        {QStringLiteral("tasks"), QStringLiteral("next_follow_date"), false},
        {QStringLiteral("tasks"), QStringLiteral("done_date"), false},
        {QStringLiteral("tasks"), QStringLiteral("letter_date"), false},
        {QStringLiteral("tasks"), QStringLiteral("event_date"), false},
        {QStringLiteral("tasks"), QStringLiteral("event_time"), true},
        {QStringLiteral("tasks"), QStringLiteral("follow_time"), true},
        {QStringLiteral("followups"), QStringLiteral("follow_date"), false},
        {QStringLiteral("followups"), QStringLiteral("next_follow_date"), false},
    };
    // Only text that is not already in the stored shape is read, so a database written through
    // the forms costs one pass of cheap GLOB tests per column and no writes.
    static const QString date_shape = QStringLiteral("[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]");
    static const QString time_shape = QStringLiteral("[0-9][0-9]:[0-9][0-9]");

    // A file made elsewhere may lack some of these columns; they hold nothing to rewrite.
    QStringList present;
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        for (const QString &name : column_names(db, table))
            present << table + u'.' + name;
    }
    QList<DateChange> changes;
    for (const DateColumn &column : columns) {
        if (!present.contains(column.table + u'.' + column.name))
            continue;
        const QString select = QStringLiteral("SELECT id, %2 AS value FROM %1 WHERE %2 IS NOT NULL AND %2 <> '' "
                                              "AND %2 NOT GLOB '%3'")
                                   .arg(column.table, column.name, column.is_time ? time_shape : date_shape);
        QSqlQuery rows = db.exec(select);
        while (next_row(rows)) {
            const QString stored = rows.value(QStringLiteral("value")).toString();
            const auto canonical = column.is_time ? canonical_time(stored) : canonical_date(stored);
            if (canonical && !canonical->isEmpty() && *canonical != stored)
                changes.append({&column, rows.value(QStringLiteral("id")), *canonical});
        }
    }
    return changes;
}

bool dates_already_rewritten(Connection &db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong() >= dates_rewritten_version;
}

void record_rewritten(Connection &db)
{
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(dates_rewritten_version));
}

} // namespace

void canonicalize_stored_dates() { canonicalize_stored_dates(DB_FILE()); }

void canonicalize_stored_dates(const QString &file)
{
    // Once a file has been through the rewrite, every date reaches it through canonical_date, so
    // the rewrite is made once per file, not at every start: its passes read every row of both
    // tables, a quarter of a second at a hundred thousand tasks. The file's user_version (0 in
    // every file made before) records it, in the rewrite's own transaction.
    bool nothing_to_rewrite = false;
    {
        Connection db(file);
        if (dates_already_rewritten(db))
            return;
        nothing_to_rewrite = dates_to_rewrite(db).isEmpty();
    }
    if (nothing_to_rewrite) {
        // A file that cannot be written (read-only) is used as it is and looked through again at
        // the next start.
        try {
            Connection db(file, Connection::Mode::write);
            record_rewritten(db);
            db.commit();
        } catch (const DbError &) {
        }
        return;
    }
    Connection db(file, Connection::Mode::write);
    // Read again under the write lock, which no other writer can now change.
    if (dates_already_rewritten(db))
        return;
    const QList<DateChange> changes = dates_to_rewrite(db);
    for (const DateChange &change : changes)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(change.column->table, change.column->name),
                {change.canonical, change.id});
    record_rewritten(db);
    db.commit();
}
