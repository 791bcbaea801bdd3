#pragma once

// The program's start-up and event loop; returns the process exit code.
int run_application(int argc, char *argv[]);
