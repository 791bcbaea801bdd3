#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>

// Folds, on a thread of its own and after the main page is on screen, whatever the search index
// does not hold yet: every task of a file that had no index, the tasks another program changed
// since the last run, or all of them again when the index's own pages are found damaged. Each
// batch of rows is its own short write transaction, and a write of the program's own that waits
// for the lock goes first, so no save waits on it for more than a moment. Until a task is folded
// the search matches it on its stored text. Start it only once the start's full check has passed
// the file: nothing is written before.
//
// Meanwhile the looks at other programs' commits leave the search's rows to it; when it ends (or
// stops: a file held by another program, a read-only one), they fold whatever is left.
class BackgroundSearchIndexing : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSearchIndexing(QObject *parent = nullptr);
    // Stops after the batch under way and waits for it.
    ~BackgroundSearchIndexing() override;

    // Once per run; a second call does nothing.
    void start();
    // Stops after the batch under way (the real exit); the rest is folded at the next start.
    void stop();
    bool is_running() const { return _thread && _thread->isRunning(); }

    // The most tasks per transaction (each also ends after a few tens of milliseconds).
    void set_batch_rows(int rows) { _batch_rows = rows; }
    // Called on the indexing thread after each transaction that left rows to fold (tests hold
    // the work there).
    void set_between_batches(std::function<void()> hook) { _between_batches = std::move(hook); }

signals:
    // The work takes more than one batch: the main page shows its quiet note.
    void long_work_started();
    // Done, or stopped; on the GUI thread.
    void finished();

private:
    void fold_all();

    QThread *_thread = nullptr;
    std::atomic<bool> _stop{false};
    int _batch_rows = 400;
    std::function<void()> _between_batches;
};
