/*
 * Exports the tasks and their follow-ups from a database to an Excel workbook. Two queries run
 * inside one read transaction, so both lists come from the same state of the file. Each query's
 * rows are streamed straight into a sheet, and a further sheet is opened whenever one is full.
 */
#include "raw_workbook.h"

#include "report/tasks_workbook.h"

#include <QFile>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

// A sheet of `name` (its number after the first) with its heading row.
lxw_worksheet *add_sheet(lxw_workbook *book, const QString &name, int number, lxw_format *bold, const QStringList &headings)
{
    // The first sheet has the bare name, the second the name followed by " 2".
    const QString full = number == 1 ? name : name + QLatin1Char(' ') + QString::number(number);
    lxw_worksheet *sheet = workbook_add_worksheet(book, full.toUtf8().constData());
    worksheet_right_to_left(sheet);
    worksheet_freeze_panes(sheet, 1, 0);
    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c].toUtf8().constData(), bold);
    return sheet;
}

// The rows on as many sheets as a sheet's 1,048,576 rows need, as the export writes them.
void fill(sqlite3 *db, lxw_workbook *book, const QString &name, lxw_format *bold, const QStringList &headings,
          const char *sql)
{
    int number = 1;
    lxw_worksheet *sheet = add_sheet(book, name, number, bold, headings);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    lxw_row_t row = 1;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Rows count from 0 and the heading takes row 0, so a sheet holds 1,048,575 records; the
        // next one goes to row 1 of a new sheet.
        if (row == LXW_ROW_MAX) {
            sheet = add_sheet(book, name, ++number, bold, headings);
            row = 1;
        }
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
            // NULL and empty values leave their cell unwritten.
            if (text && *text)
                worksheet_write_string(sheet, row, lxw_col_t(c), text, nullptr);
        }
        ++row;
    }
    sqlite3_finalize(statement);
}

} // namespace

void write_workbook_raw(const QString &database, const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory, so a sheet's rows must be
    // written from the top down, as the heading and then the rising row number do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    // The selected columns must stand in the order of the headings, since cells are placed by
    // column index alone.
    fill(db, book, QStringLiteral("کارها"), bold, tasks_workbook::task_headings(),
         "SELECT title, task_type, sender, create_date, next_follow_date, follow_time, deadline, status, done_date, "
         "letter_date, letter_number, event_date, event_time, description, file_path FROM tasks ORDER BY id DESC");
    // The inner join gives one row per follow-up: a task with three appears three times, a task
    // with none not at all.
    fill(db, book, QStringLiteral("پیگیری‌ها"), bold, tasks_workbook::followup_headings(),
         "SELECT t.title, f.follow_date, f.person, f.result, f.next_follow_date FROM tasks t "
         "JOIN followups f ON f.task_id = t.id ORDER BY t.id DESC, f.id");
    // Closing writes the file and frees the workbook with its sheets and formats.
    workbook_close(book);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
