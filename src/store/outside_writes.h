#pragma once

// What other programs commit to the file while this one runs. A connection kept for the whole
// run asks the engine (PRAGMA data_version) whether anyone else committed since it last asked;
// it holds no lock between looks. When someone did, or when rows are still noted from before
// (a look that could not write, a start that was stopped), the rows the triggers noted are
// folded for the search and their dates brought into the stored form, a few hundred rows per
// write transaction and a bounded time per look; then the change notice keeps every open
// window true. A fold that could not write (the file held past the busy wait) is tried again by
// the look after a new commit, or after a minute.
namespace outside_writes {

struct Look {
    bool changed = false;      // another program changed the tasks: the notice was sent
    bool unfinished = false;   // noted rows are left when the look's time ran out: look again
                               // soon
};

// One look. Never throws: a file that cannot be read or written is looked at again later.
Look look();

// Whether a look folds the noted rows for the search too (it does unless told otherwise). Off
// while the search's folding of a start runs on a thread of its own; back on, the next look
// folds whatever that folding left.
void fold_search_in_looks(bool fold);

// Closes the kept connection, before the file is replaced or moved aside (a restore, a fresh
// start); the next look opens it again and folds whatever is noted.
void stop_watching();

} // namespace outside_writes
