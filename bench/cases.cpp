#include "cases.h"

#include "raw_workbook.h"

#include "dashboard/ui_main.h"
#include "report/report_window.h"
#include "report/tasks_workbook.h"
#include "store/backup.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_counts.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "tray/notifications.h"
#include "views/all_tasks.h"
#include "views/task_list.h"
#include "widget/today_widget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <filesystem>

namespace {

// A list or a counter shown to the user: close to the raw query, and inside one frame.
constexpr Target list_target{.ratio_at_10k = 1.5, .ms_at_100k = 16};
// A search runs on every keystroke.
constexpr Target search_target{.ratio_at_10k = 1.5, .ms_at_100k = 50};
// The reminder check runs every 20 seconds on the GUI thread.
constexpr Target reminder_target{.ms_at_100k = 2};
// The Excel export of every task: at most twice the library's own writing of the same cells.
constexpr Target export_target{.ratio_at_100k = 2};
// The report for a whole year opens within a second.
constexpr Target year_report_target{.ms_at_100k = 1000};

QString export_file() { return QDir(APP_DATA_PATH()).filePath(QStringLiteral("export.xlsx")); }

// The Jalali year that ends today.
report_queries::Range last_year(const Program &p)
{
    return {app_clock::today().add_days(-364).to_string(), p.today};
}
// The calendar counts its month each time a month is shown, before the dialog is.
constexpr Target month_target{.ratio_at_10k = 1.5, .ms_at_100k = 2};

void copy_database(Program &)
{
    const std::filesystem::path target = QFile::encodeName(QDir(BACKUP_FOLDER()).filePath(QStringLiteral("raw_copy.db"))).toStdString();
    std::filesystem::copy_file(QFile::encodeName(DB_FILE()).toStdString(), target,
                               std::filesystem::copy_options::overwrite_existing);
}

// The newest copy no longer holds the database's bytes, as after a change since the last exit;
// it keeps its modification time, so its place among the copies stays.
void unmatch_newest_copy()
{
    QFile newest(newest_backup());
    if (newest.fileName().isEmpty() || !newest.open(QIODevice::ReadWrite))
        return;
    const QDateTime modified = newest.fileTime(QFileDevice::FileModificationTime);
    newest.seek(newest.size());
    newest.write("x");
    newest.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

QList<QueryCase> query_cases()
{
    // One line per query of a window; the raw side is recorded from the program's own run.
    return {
        {QStringLiteral("main page: the four counters"), [](Program &p) { p.main_page->refresh_dashboard(); }, {},
         list_target},
        {QStringLiteral("day view: today, with the overdue"),
         [](Program &p) { TaskList::query_rows(p.today, p.today); }, {}, list_target},
        {QStringLiteral("day view: another day"), [](Program &p) { TaskList::query_rows(p.other_day, p.today); }, {},
         list_target},
        {QStringLiteral("all tasks: search for one keystroke"),
         [](Program &p) { AllTasks::query_rows(p.keystroke, QStringLiteral("همه")); }, {}, search_target},
        {QStringLiteral("all tasks: the status filter"), [](Program &p) { AllTasks::query_rows(QString(), p.status); },
         {}, list_target},
        {QStringLiteral("desktop widget: the day's agenda"),
         [](Program &p) { TodayDesktopWidget::get_today_tasks(p.today); }, {}, list_target},
        {QStringLiteral("tray: the reminder check"), [](Program &p) { p.tray->check_events(); }, {},
         reminder_target},
        {QStringLiteral("excel export: every task, against libxlsxwriter alone"),
         [](Program &) { tasks_workbook::write(export_file(), {}); },
         [](Program &) { write_workbook_raw(DB_FILE(), export_file()); }, export_target},
        {QStringLiteral("report window: a year, opened"), [](Program &p) { ReportWindow window(last_year(p)); }, {},
         year_report_target},
        {QStringLiteral("calendar: the busy days of a month"),
         [](Program &) {
             // The month of the pinned today, as the dialog opens on it.
             const JalaliDate today = app_clock::today();
             const int days = JalaliDate::days_in_month(today.year(), today.month());
             Connection db(Connection::Mode::read_only);
             count_due_by_day(db, JalaliDate::from_ymd(today.year(), today.month(), 1)->to_string(),
                              JalaliDate::from_ymd(today.year(), today.month(), days)->to_string());
         },
         {}, month_target},
        {QStringLiteral("exit backup, against copying the file"),
         [](Program &) {
             // Each exit has its own name and follows a change, so every run copies and prunes as
             // such an exit does.
             app_clock::advance(1000);
             unmatch_newest_copy();
             create_backup();
         },
         copy_database, {}},
        {QStringLiteral("exit backup without a change, against copying the file"),
         [](Program &) {
             // The newest copy holds the same bytes: the exit compares and makes none.
             app_clock::advance(1000);
             create_backup();
         },
         copy_database, {}},
    };
}
