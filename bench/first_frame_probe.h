#pragma once

#include <ctime>

// Linked into the two start-up programs of the benchmark. From the moment the application object
// exists it watches for the first paint of a top-level window; once that frame is drawn it prints
// "first_frame <ms> <peak KiB>" on standard output and ends the process at once, so neither the
// event loop nor the exit (with its backup) runs. Milliseconds count from the process's static
// initialisation; peak memory is the resident high-water mark (-1 where it cannot be read). A
// fourth field, "first_frame <ms> <peak KiB> <monotonic ms>", gives the frame's moment on the
// system's monotonic clock, which the process that forked the run reads too: its time from fork.
// With KAVIMOR_PROBE_STAY_MS set, the run goes on instead until that many milliseconds after the
// start, prints "peak <ms> <peak KiB>" and then ends: the peak of the first seconds of a run.

// Milliseconds since the process's static initialisation.
double probe_clock_ms();

// The system's monotonic clock in milliseconds, the same in every process of the machine.
inline double monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
