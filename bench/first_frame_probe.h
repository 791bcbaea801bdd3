#pragma once

// Linked into the two start-up programs of the benchmark. From the moment the application object
// exists it watches for the first paint of a top-level window; once that frame is drawn it prints
// "first_frame <ms> <peak KiB>" on standard output and ends the process at once, so neither the
// event loop nor the exit (with its backup) runs. Milliseconds count from the process's static
// initialisation; peak memory is the resident high-water mark (-1 where it cannot be read).

// Milliseconds since the process's static initialisation.
double probe_clock_ms();
