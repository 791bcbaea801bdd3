#include "store/salvage.h"

#include "store/connection.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/durable.h"
#include "store/files.h"
#include "store/integrity.h"
#include "store/paths.h"
#include "store/task_search.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

using Row = QVariantList;

// The rows of one table of a damaged file that a plain read by rowid returns. A scan finds the
// ids: it stops at the first page that cannot be read, or at an id it has met before (the walk
// has gone astray), so the table is scanned from both ends and, when neither scan went through,
// the ids up to the highest one known are tried too. Every id found is then read by itself, and
// only what that read returns is kept: a scan of a damaged page can hand out cells that no read
// of the table would ever find.
class TableReader {
public:
    TableReader(Connection &source, const QString &table, const QStringList &columns)
        : _db(source), _table(table),
          _select(QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns.join(u','), table)), _width(columns.size())
    {
    }

    QList<qint64> find_ids()
    {
        QSet<qint64> ids;
        if (!scan(QStringLiteral(" ORDER BY rowid"), ids)) {
            scan(QStringLiteral(" ORDER BY rowid DESC"), ids);
            qint64 highest = ids.isEmpty() ? 0 : *std::max_element(ids.begin(), ids.end());
            if (const std::optional<qint64> given = highest_id_given())
                highest = std::max(highest, *given);
            if (highest == 0)
                highest = open_ended_probes;
            for (qint64 id = 1; id <= std::min(highest, max_probes); ++id)
                ids.insert(id);
        }
        QList<qint64> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    // The row of `rowid` as a read of it alone returns it, or none.
    std::optional<Row> read(qint64 rowid)
    {
        try {
            if (!_one) {
                _one = std::make_unique<QSqlQuery>(_db.prepare(_select + QStringLiteral(" WHERE rowid = ?")));
            }
            _db.run(*_one, {rowid});
            if (!next_row(*_one))
                return std::nullopt;
            Row row = values(*_one);
            _one->finish();
            return row;
        } catch (const DbError &) {
            // This row's page cannot be read; the next id may lie on another.
            return std::nullopt;
        }
    }

private:
    // No more ids than this are tried one at a time.
    static constexpr qint64 max_probes = 1000000;
    // How many ids are tried when nothing tells how high they go.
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

    // Gathers the ids of a scan in the given order; true when it went through to the end.
    bool scan(const QString &order, QSet<qint64> &ids)
    {
        try {
            QSqlQuery rows = _db.exec(QStringLiteral("SELECT rowid FROM %1").arg(_table) + order);
            QSet<qint64> seen;
            while (next_row(rows)) {
                const qint64 rowid = rows.value(0).toLongLong();
                if (seen.contains(rowid))
                    return false;
                seen.insert(rowid);
                ids.insert(rowid);
            }
            return true;
        } catch (const DbError &) {
            return false;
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
    std::unique_ptr<QSqlQuery> _one;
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

int copy_table(Connection &source, Connection &target, const QString &table, int &done, int &total,
               const SalvageProgress &progress)
{
    const QStringList columns = shared_columns(source, target, table);
    if (columns.isEmpty())
        return 0;
    TableReader reader(source, table, columns);
    const QList<qint64> ids = reader.find_ids();
    total += int(ids.size());
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    QSqlQuery insert = target.prepare(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3)")
                                          .arg(table, columns.join(u','), marks.join(u',')));
    const qsizetype title = columns.indexOf(QStringLiteral("title"));
    int copied = 0;
    for (const qint64 id : ids) {
        if (progress && ++done % 1000 == 0)
            progress(done, total);
        const std::optional<Row> row = reader.read(id);
        if (!row)
            continue;
        QVariantList params{id};
        params << *row;
        // The new table requires a title; a task of an older file without one keeps an empty one.
        if (title >= 0 && params.at(title + 1).isNull())
            params[title + 1] = QString(QLatin1String(""));
        target.run(insert, params);
        ++copied;
    }
    return copied;
}

bool reads_at_all(const QString &file)
{
    try {
        Connection db(file, Connection::Mode::read_only);
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool has_journal(const QString &file)
{
    const QStringList &suffixes = database_journal_suffixes();
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&file](const QString &suffix) { return QFileInfo::exists(file + suffix); });
}

} // namespace

SalvagedRows salvage_rows(const QString &damaged_file, const QString &target_file, const SalvageProgress &progress)
{
    // A journal that cannot be rolled back keeps a read-only connection from reading the file at
    // all; the file alone, copied, still reads. The journal stays where it is.
    QString source_file = damaged_file;
    QString copy_alone;
    if (!reads_at_all(damaged_file) && has_journal(damaged_file)) {
        copy_alone = damaged_file + QStringLiteral(".read");
        if (copy_preserving(damaged_file, copy_alone))
            source_file = copy_alone;
        else
            copy_alone.clear();
    }
    struct RemoveCopy {
        QString file;
        ~RemoveCopy()
        {
            if (!file.isEmpty())
                QFile::remove(file);
        }
    } remove_copy{copy_alone};

    Connection target(target_file, Connection::Mode::write);
    SalvagedRows saved;
    std::unique_ptr<Connection> source;
    try {
        source = std::make_unique<Connection>(source_file, Connection::Mode::read_only);
    } catch (const DbError &) {
        // Nothing of it opens: the new database starts empty.
    }
    if (source) {
        int done = 0;
        int total = 0;
        saved.tasks = copy_table(*source, target, QStringLiteral("tasks"), done, total, progress);
        saved.followups = copy_table(*source, target, QStringLiteral("followups"), done, total, progress);
    }
    // Rows from a file of any age may hold dates in another writing: the one-time rewrite of
    // stored dates looks at them, as it would have at the damaged file.
    if (saved.tasks > 0 || saved.followups > 0)
        target.exec(QStringLiteral("PRAGMA user_version = 0"));
    target.commit();
    return saved;
}

namespace {

std::function<bool(ReplacementStage)> replacement_stop;

// False when a test stops the replacement after this stage.
bool go_on(ReplacementStage stage) { return !replacement_stop || replacement_stop(stage); }

enum class Outcome { done, failed, stopped };

// One replacement of the database by a new file.
struct Plan {
    bool fresh_start = true;
    QString real;   // the database file itself (behind a link, where the link points)
    QString temporary;
    QString kept;
    SalvagedRows saved = {};
};

QString record_file() { return DB_FILE() + QStringLiteral(".replacing"); }

QString folder_of(const QString &file) { return QFileInfo(file).absolutePath(); }

Plan plan_for(bool fresh_start)
{
    Plan plan;
    plan.fresh_start = fresh_start;
    // A link stays a link: the new file goes where it points, beside the file it replaces.
    plan.real = database_file_itself();
    plan.temporary = plan.real + QStringLiteral(".new");
    plan.kept = plan.real + QStringLiteral(".damaged-") + file_stamp_now();
    return plan;
}

bool write_record(const Plan &plan, const char *stage, QString *error)
{
    const QByteArray bytes = QByteArray("kind=") + (plan.fresh_start ? "fresh" : "repair") + "\nstage=" + stage
        + "\nreal=" + plan.real.toUtf8() + "\nnew=" + plan.temporary.toUtf8() + "\nkept=" + plan.kept.toUtf8()
        + "\ntasks=" + QByteArray::number(plan.saved.tasks) + "\nfollowups=" + QByteArray::number(plan.saved.followups)
        + '\n';
    return write_file_whole(record_file(), bytes, error);
}

std::optional<std::pair<Plan, QByteArray>> read_record()
{
    QFile file(record_file());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Plan plan;
    QByteArray stage;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "kind")
            plan.fresh_start = value == "fresh";
        else if (key == "stage")
            stage = value;
        else if (key == "real")
            plan.real = QString::fromUtf8(value);
        else if (key == "new")
            plan.temporary = QString::fromUtf8(value);
        else if (key == "kept")
            plan.kept = QString::fromUtf8(value);
        else if (key == "tasks")
            plan.saved.tasks = value.toInt();
        else if (key == "followups")
            plan.saved.followups = value.toInt();
    }
    if (plan.real.isEmpty() || plan.temporary.isEmpty() || plan.kept.isEmpty() || stage.isEmpty())
        return std::nullopt;
    return std::make_pair(plan, stage);
}

void remove_with_journals(const QString &file)
{
    QFile::remove(file);
    for (const QString &suffix : database_journal_suffixes())
        QFile::remove(file + suffix);
}

// The journal files go back beside the file they belong to.
void journals_back(const Plan &plan)
{
    for (const QString &suffix : database_journal_suffixes()) {
        if (QFileInfo::exists(plan.kept + suffix) && !QFileInfo::exists(plan.real + suffix))
            QFile::rename(plan.kept + suffix, plan.real + suffix);
    }
}

// Everything of a replacement that did not take place goes: the file is as it was.
void undo(const Plan &plan, bool kept_copy_made)
{
    remove_with_journals(plan.temporary);
    if (kept_copy_made) {
        journals_back(plan);
        QFile::remove(plan.kept);
    }
    QFile::remove(record_file());
    sync_folder(folder_of(plan.real));
    sync_folder(folder_of(record_file()));
}

// The new file is whole, checked and synced: the old one is kept by a copy, its journals move
// beside the copy, and one rename puts the new file in place.
Outcome place(Plan &plan, QString *error)
{
    if (!write_record(plan, "placing", error)) {
        undo(plan, false);
        return Outcome::failed;
    }
    if (!copy_preserving(plan.real, plan.kept, error) || !sync_file(plan.kept, error)) {
        undo(plan, true);
        return Outcome::failed;
    }
    for (const QString &suffix : database_journal_suffixes()) {
        if (QFileInfo::exists(plan.real + suffix) && !QFile::rename(plan.real + suffix, plan.kept + suffix)) {
            if (error)
                *error = QStringLiteral("نام فایل همراه پایگاه داده تغییر نکرد؛ نام تازه: ") + plan.kept + suffix;
            undo(plan, true);
            return Outcome::failed;
        }
    }
    if (!sync_folder(folder_of(plan.real), error)) {
        undo(plan, true);
        return Outcome::failed;
    }
    if (!go_on(ReplacementStage::kept))
        return Outcome::stopped;
    if (!replace_durably(plan.temporary, plan.real, error)) {
        undo(plan, true);
        return Outcome::failed;
    }
    if (!go_on(ReplacementStage::placed))
        return Outcome::stopped;
    QFile::remove(record_file());
    sync_folder(folder_of(record_file()));
    return go_on(ReplacementStage::finished) ? Outcome::done : Outcome::stopped;
}

// The steps before the new file is whole; it is built under its temporary name by `build`.
Outcome replace(Plan &plan, const std::function<void(Plan &)> &build, QString *error)
{
    // No batch of the search's folding is under way on the file this puts aside.
    const QMutexLocker hold(&task_search::background_fold_lock());
    remove_with_journals(plan.temporary);
    if (!write_record(plan, "building", error))
        return Outcome::failed;
    if (!go_on(ReplacementStage::recorded))
        return Outcome::stopped;
    try {
        build(plan);
    } catch (const std::exception &failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.what());
        undo(plan, false);
        return Outcome::failed;
    } catch (const Outcome &stopped) {
        return stopped;
    }
    const IntegrityReport check = check_file_integrity(plan.temporary, true);
    if (check.state != Integrity::sound) {
        if (error)
            *error = QStringLiteral("the new file fails the check: ") + check.detail;
        undo(plan, false);
        return Outcome::failed;
    }
    if (!sync_file(plan.temporary, error)) {
        undo(plan, false);
        return Outcome::failed;
    }
    if (!go_on(ReplacementStage::checked))
        return Outcome::stopped;
    return place(plan, error);
}

void stop_if_asked(ReplacementStage stage)
{
    if (!go_on(stage))
        throw Outcome::stopped;
}

} // namespace

FreshStart start_fresh_database(const SalvageProgress &progress)
{
    FreshStart fresh;
    Plan plan = plan_for(true);
    QString error;
    const Outcome outcome = replace(
        plan,
        [&progress](Plan &building) {
            create_database(building.temporary);
            stop_if_asked(ReplacementStage::built);
            building.saved = salvage_rows(building.real, building.temporary, progress);
            // The rows of a file of any age enter in the stored form of dates and times.
            canonicalize_stored_dates(building.temporary);
            stop_if_asked(ReplacementStage::filled);
        },
        &error);
    if (outcome != Outcome::done) {
        fresh.detail = outcome == Outcome::stopped ? QStringLiteral("stopped") : error;
        return fresh;
    }
    fresh.started = true;
    fresh.kept_file = plan.kept;
    fresh.saved = plan.saved;
    return fresh;
}

IndexRepair repair_indexes()
{
    IndexRepair repair;
    Plan plan = plan_for(false);
    QString error;
    const Outcome outcome = replace(
        plan,
        [](Plan &building) {
            QString reason;
            if (!copy_preserving(building.real, building.temporary, &reason))
                throw DbError(reason);
            make_owner_writable(building.temporary);
            stop_if_asked(ReplacementStage::built);
            Connection db(building.temporary, Connection::Mode::write);
            db.exec(QStringLiteral("REINDEX"));
            db.commit();
            stop_if_asked(ReplacementStage::filled);
        },
        &error);
    if (outcome != Outcome::done) {
        repair.detail = outcome == Outcome::stopped ? QStringLiteral("stopped") : error;
        return repair;
    }
    repair.repaired = true;
    repair.kept_file = plan.kept;
    return repair;
}

UnfinishedReplacement settle_unfinished_replacement()
{
    UnfinishedReplacement found;
    const auto record = read_record();
    if (!record) {
        QFile::remove(record_file());
        return found;
    }
    const auto &[plan, stage] = *record;
    found.fresh_start = plan.fresh_start;
    if (stage == "placing" && !QFileInfo::exists(plan.temporary)) {
        found.state = UnfinishedReplacement::State::placed;
        found.kept_file = plan.kept;
        found.saved = plan.saved;
    } else {
        found.state = UnfinishedReplacement::State::not_placed;
        remove_with_journals(plan.temporary);
        if (QFileInfo::exists(plan.kept)) {
            journals_back(plan);
            // Only the copy that never became the kept file goes, never a file that differs.
            if (hold_same_bytes(plan.kept, plan.real))
                QFile::remove(plan.kept);
        }
        sync_folder(folder_of(plan.real));
    }
    QFile::remove(record_file());
    sync_folder(folder_of(record_file()));
    return found;
}

void set_replacement_stop(std::function<bool(ReplacementStage)> go_on_after)
{
    replacement_stop = std::move(go_on_after);
}
