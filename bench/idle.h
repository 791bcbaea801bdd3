#pragma once

class QWidget;

// What the user waits for ends when the window shows it and the event loop has nothing left to
// do: no event, timer or deferred layout pending.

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

// Peak memory, from the resident high-water mark of this process, in MiB; negative where the
// platform does not tell.
class PeakMemory {
public:
    // Starts a measurement: the high-water mark is brought down to what is resident now.
    PeakMemory();
    // How far above the start the resident memory rose since.
    double rise_mib() const;

private:
    double _start_mib;
};
