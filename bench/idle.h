#pragma once

#include <functional>

class QAbstractItemModel;
class QWidget;

// What the user waits for ends when the window shows it and the event loop has nothing left to
// do: no event, timer or deferred layout pending, and no list of the window still being read off
// the GUI thread.

// Watches `window` from now on for a paint of it or of anything in it; wait() returns once one
// came and the event loop is idle (at most ten seconds). Made before work that paints at once.
class FrameWait {
public:
    explicit FrameWait(QWidget *window);
    ~FrameWait();
    FrameWait(const FrameWait &) = delete;
    FrameWait &operator=(const FrameWait &) = delete;
    void wait();

private:
    class Watch;
    Watch *_watch;
};

// Waits until `painted` (when given) has painted and the event loop is idle.
void wait_until_idle(QWidget *painted = nullptr);

// What a keystroke or a click that changes a list costs the user.
struct ListAnswer {
    double first_page_ms = -1;   // from the keystroke until the list painted its first change
    double longest_block_ms = 0; // the longest stretch the GUI thread was busy meanwhile, the keystroke's own included
};
// Runs `keystroke` and then the event loop until `list` (a view whose model is `model`) has shown
// what it asked for, its rows all known, and `window` is idle (at most thirty seconds).
ListAnswer run_until_answered(QWidget *window, QAbstractItemModel *model, QWidget *list,
                              const std::function<void()> &keystroke);

// Peak memory, from the resident high-water mark of this process, in MiB; negative where the
// platform does not tell.
class PeakMemory {
public:
    // Starts a measurement: the heap's free pages are given back and the high-water mark is
    // brought down to what is resident now.
    PeakMemory();
    // How far above the start the resident memory rose since.
    double rise_mib() const;

private:
    double _start_mib;
};

// No box the program raises (a warning, a question) waits for a user who is not there: each is
// told on standard error with its texts and closed, so a run that meets one goes on and says so.
// A progress dialog is left alone: it closes when its work is done.
class BoxGuard {
public:
    BoxGuard();
    ~BoxGuard();
    BoxGuard(const BoxGuard &) = delete;
    BoxGuard &operator=(const BoxGuard &) = delete;
    // The boxes closed so far.
    int closed() const;

private:
    class Watch;
    Watch *_watch;
};
