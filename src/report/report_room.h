#pragma once

#include "store/task_filter.h"

class QWidget;

// What the program asks of the report room. The room (the report window, the Excel and PDF
// exports, with Qt Charts and libxlsxwriter) is a library of its own that the program opens only
// when a report or an export is first used, so none of it costs the start anything. This header
// is all of the room the main page sees; the library hands out one ReportRoom through its entry
// point, which lives as long as the library.
class ReportRoom {
public:
    virtual ~ReportRoom() = default;

    // A new report window on this month, not yet shown; null when its first reading failed, of
    // which the user was told. The window deletes itself on close.
    virtual QWidget *new_report_window() = 0;

    // The whole action behind the all-tasks view's "خروجی اکسل" for its listed tasks: the save
    // dialog, the writing under a cancellable progress dialog, the success box or the warning.
    // Nothing escapes it.
    virtual void export_listed_tasks(QWidget *parent, const task_filter::Choice &choice) = 0;
};

// The library's entry point: an extern "C" function of this name, taking nothing and returning
// the room. The name carries the interface's version, so a library left from an older build is
// refused instead of called wrongly.
inline constexpr char report_room_entry[] = "kavimor_report_room_v1";
using ReportRoomEntry = ReportRoom *(*)();
