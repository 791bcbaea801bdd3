#include "store/outside_writes.h"

#include "store/change_notice.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/task_search.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <memory>

namespace outside_writes {

namespace {

struct Watch {
    std::unique_ptr<Connection> connection;
    qint64 data_version = -1;
    quint64 own_commits = 0;
    bool pending = true;   // noted rows may be waiting
    // Since the last fold that could not write: the file is held by another program, and each
    // try waits out the busy wait, so looks without a new commit leave it a while.
    QElapsedTimer since_failure;
};

constexpr qint64 msecs_between_failed_tries = 60000;

// Kept past the end of main, when the database driver is already gone: never destroyed, and
// let go of by stop_watching while there is still a driver.
Watch &watch()
{
    static Watch *state = new Watch;
    return *state;
}

// The engine's count of other connections' commits, as the kept connection sees it; nothing when
// the file cannot be read now.
std::optional<qint64> data_version(Watch &state)
{
    try {
        if (!state.connection)
            state.connection = std::make_unique<Connection>(Connection::Mode::read_only);
        // Outside a transaction, so the read ends with the statement: between looks the
        // connection holds no lock, and it is no commit of this program's.
        QSqlQuery pragma(state.connection->database());
        if (pragma.exec(QStringLiteral("PRAGMA data_version")) && pragma.next())
            return pragma.value(0).toLongLong();
    } catch (const DbError &) {
    }
    state.connection.reset();
    return std::nullopt;
}

// Off while the search's folding runs in the background: the looks then fold only dates.
QAtomicInt search_folded_here{1};

constexpr int rows_per_write = 500;
constexpr qint64 msecs_per_look = 150;

struct Fold {
    bool folded = false;   // some rows were
    bool left = false;     // noted rows are left
    bool failed = false;   // a write could not be made
};

// Whether rows wait to be folded: tasks for the search (where the file has its tables, and the
// looks fold them now) or dates.
bool rows_noted(Connection &db)
{
    return (search_folded_here.loadRelaxed() && task_search::has_search_tables(db) && task_search::has_noted_rows(db))
        || dates_noted(db);
}

// Folds noted rows until none is left or the look's time is up. One read tells whether there is
// anything to fold; after that each write tells, before its commit, whether rows are left.
Fold fold_noted_rows()
{
    bool folded = false;
    QElapsedTimer clock;
    clock.start();
    try {
        {
            Connection db;
            if (!rows_noted(db))
                return {.folded = false, .left = false, .failed = false};
        }
        for (;;) {
            if (clock.elapsed() >= msecs_per_look)
                return {.folded = folded, .left = true, .failed = false};
            Connection db(Connection::Mode::write);
            if (search_folded_here.loadRelaxed())
                task_search::refresh_noted_rows(db, rows_per_write);
            canonicalize_noted_dates(db, rows_per_write);
            const bool left = rows_noted(db);
            db.commit();
            folded = true;
            if (!left)
                return {.folded = true, .left = false, .failed = false};
        }
    } catch (const DbError &) {
        // Read-only, held by another program over the busy wait, or full: a later look tries again.
        return {.folded = folded, .left = true, .failed = true};
    }
}

} // namespace

Look look()
{
    Watch &state = watch();
    const std::optional<qint64> version = data_version(state);
    const quint64 own = Connection::commit_count();
    // Another connection committed; when this program committed nothing meanwhile, it was
    // another program's.
    const bool moved = version && state.data_version >= 0 && *version != state.data_version;
    const bool others_only = moved && own == state.own_commits;
    const bool waiting_out_failure = state.since_failure.isValid()
        && state.since_failure.elapsed() < msecs_between_failed_tries;
    Look result;
    if (moved || state.data_version < 0 || (state.pending && !waiting_out_failure)) {
        const Fold fold = fold_noted_rows();
        // Rows noted by a commit made while this look folded are looked for again next time.
        state.pending = fold.left || fold.folded;
        if (fold.failed)
            state.since_failure.start();
        else
            state.since_failure.invalidate();
        result.unfinished = fold.left && !fold.failed;
        result.changed = fold.folded || others_only;
    } else {
        result.changed = others_only;
    }
    if (version)
        state.data_version = *version;
    // The look's own writes are this program's: the version they moved is read again, so the
    // next look does not take them for another's.
    if (result.changed && state.pending && !state.since_failure.isValid()) {
        if (const auto after = data_version(state))
            state.data_version = *after;
    }
    state.own_commits = Connection::commit_count();
    if (result.changed)
        ChangeNotice::instance().send(ChangeNotice::several_tasks);
    return result;
}

void fold_search_in_looks(bool fold)
{
    search_folded_here.storeRelaxed(fold ? 1 : 0);
    if (fold)
        watch().pending = true;
}

void stop_watching()
{
    Watch &state = watch();
    state.connection.reset();
    state.data_version = -1;
    state.pending = true;
    state.since_failure.invalidate();
}

} // namespace outside_writes
