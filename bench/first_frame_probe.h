#pragma once

// Linked into the two start-up programs of the benchmark. From the moment the application object
// exists it watches for the first paint of a top-level window; once that frame is drawn it prints
// "first_frame <ms> <peak KiB>" on standard output and ends the process at once, so neither the
// event loop nor the exit (with its backup) runs. Milliseconds count from the process's static
// initialisation; peak memory is the resident high-water mark (-1 where it cannot be read).
// With KAVIMOR_PROBE_STAY_MS set, the run goes on instead until that many milliseconds after the
// start, prints "peak <ms> <peak KiB>" and then ends: the peak of the first seconds of a run.

// Milliseconds since the process's static initialisation.
double probe_clock_ms();
