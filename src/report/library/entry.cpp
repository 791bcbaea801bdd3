// The entry point of the report library that the program opens at the first report or export.
#include "report/room.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT ReportRoom *kavimor_report_room_v1()
{
    return &report_room();
}
