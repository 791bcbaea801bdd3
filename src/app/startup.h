#pragma once

// Told the name of each start-up step as it ends (the benchmark times them); may be null.
using StartupStepDone = void (*)(const char *step);

// The program's start-up and event loop; returns the process exit code.
int run_application(int argc, char *argv[], StartupStepDone step_done = nullptr);
