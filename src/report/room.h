#pragma once

#include "report/report_room.h"

// The report room's answer to the program, the one the library's entry point returns and the
// one a program that links the room itself (the tests, the tools) uses directly.
ReportRoom &report_room();
