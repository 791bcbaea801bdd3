#pragma once

#include "report/saving.h"
#include "store/task_filter.h"

#include <QString>
#include <functional>

class QWidget;

// The export of the all-tasks view's listed tasks to an Excel file: a sheet "کارها" with one row
// per task and a column per field, and a sheet "پیگیری‌ها" with every follow-up of those tasks,
// both right to left with a bold, frozen header row. Rows past a sheet's limit go on next sheets
// of the same name with their number ("پیگیری‌ها ۲"). Every cell is the stored text, written as
// text: a title that begins with "=" stays a title and is never a formula; a text longer than a
// cell holds keeps its beginning and ends in "…".
namespace tasks_workbook {

// The headings of the two sheets, in column order.
QStringList task_headings();
QStringList followup_headings();

using report_saving::Outcome;
using report_saving::Progress;

// The most rows of a sheet, its heading row among them: a spreadsheet's 1,048,576. Tests set a
// few.
qint64 &sheet_rows();

// Writes the tasks that task_filter::condition(choice) lists, in the view's order, and their
// follow-ups, to `path` through a temporary file beside it. Throws DbError when the database
// cannot be read; in every case but `written` the folder is as it was. Progress counts rows, and
// the packing of the file after them.
Outcome write(const QString &path, const task_filter::Choice &choice, const Progress &progress = {});

// The whole action behind "خروجی اکسل": the save dialog (suggesting کارها-YYYY-MM-DD.xlsx, today's
// Jalali date), the writing under a cancellable progress dialog, then the success box (which
// says how many cells were cut) or the warning when it failed.
// Nothing escapes, so a slot may call it.
void export_listed_tasks(QWidget *parent, const task_filter::Choice &choice);

// The file name the dialog suggests.
QString suggested_file_name();

} // namespace tasks_workbook
