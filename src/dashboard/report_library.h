#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class ReportRoom;

// The report room as the main page reaches it: the room linked into this program when there is
// one (the tests and the tools link it), else the report library beside the program, opened at
// its first use and kept open for the rest of the run.
namespace report_library {

// The room, opening the library the first time; null when it cannot be opened, after a warning
// over `parent` that says so in Persian, the loader's own words behind "جزئیات". A later call
// tries again.
ReportRoom *room(QWidget *parent);

// Makes `room` the one room() gives, without opening any library; null sends room() to the
// library, which it looks for anew at its next use.
void use_linked_room(ReportRoom *room);

// Where the library is looked for, in order, for a program in `program_folder`: the library
// folder of the installed layout (lib/kavimor/plugins beside bin on Linux), then the program's own
// folder (the build tree, and Windows, where it stands beside the program). Names without the
// platform's prefix and suffix, as QLibrary takes them.
QStringList library_names(const QString &program_folder);
// What room() looks through; tests point it elsewhere.
QStringList &search_names();

// Opens the library `name` and returns its room; null with `failure` set (in the loader's words)
// when the file is missing, cannot be loaded or has no entry point of this version.
ReportRoom *open_library(const QString &name, QString *failure);

} // namespace report_library
