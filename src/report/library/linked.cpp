// For the programs that link the report room themselves (the tests, the gallery): the main page
// takes the linked room instead of opening the library.
#include "dashboard/report_library.h"
#include "report/room.h"

namespace {
const bool linked = (report_library::use_linked_room(&report_room()), true);
} // namespace
