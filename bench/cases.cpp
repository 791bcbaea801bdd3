#include "cases.h"

#include "fixture.h"
#include "idle.h"
#include "raw_sql.h"
#include "raw_workbook.h"

#include "dashboard/ui_main.h"
#include "forms/task_form.h"
#include "report/report_window.h"
#include "report/saving.h"
#include "report/tasks_workbook.h"
#include "store/backup.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_counts.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "tray/notifications.h"
#include "views/all_tasks.h"
#include "views/backups_window.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/task_list_model.h"
#include "widget/today_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>

namespace {

// Every window, opening to idle, at a million tasks within 1.5× of the same over an empty file
// plus a quarter of a second, and its memory within 60 MiB of that.
constexpr Target window_target{.against_empty = true, .memory = true};
// What answers a keystroke is on screen within a frame.
constexpr Target frame_target{.ms = 16};
// A search term's or a filter's first page shows within a tenth of a second, however short the
// term and whether it finds anything or not; no keystroke blocks the window for more than a frame.
constexpr Target first_page_target{.ms = 100};
constexpr Target block_target{.ms = 16};
// The last task of all tasks is reached, and a refresh from there is done, each within a tenth
// of a second, and the memory stays within 60 MiB of the program's at 0 tasks wherever the list
// is scrolled.
constexpr Target far_target{.ms = 100, .memory = true};
// A write to one task costs what it costs in a small file.
constexpr Target write_target{.against_small = true};
// A card with a megabyte of text costs a window no more than a short one.
constexpr Target long_text_target{.ratio = 1.5};
// The reminder check runs every 20 seconds on the GUI thread.
constexpr Target reminder_target{.ms = 2};
// The Excel export of every task: at most twice the library's own writing of the same cells.
constexpr Target export_target{.ratio = 2};
// The PDF of a year, every task done in it listed, within two seconds at 100,000 tasks.
constexpr Target year_pdf_target{.ms = 2000, .at = 100000};
// The calendar counts its month each time a month is shown, before the dialog is.
constexpr Target month_target{.ms = 2};

// The Jalali year that ends today.
report_queries::Range last_year(const Program &p)
{
    return {app_clock::today().add_days(-364).to_string(), p.today};
}

// A megabyte of text, in words.
const QString megabyte = [] {
    QString text;
    while (text.size() < (1 << 20))
        text += QStringLiteral("متن بسیار طولانی توضیحات ");
    return text;
}();

template <class Window>
Window *show(Program &p, Window *window)
{
    p.window = window;
    FrameWait frame(window);
    window->show();
    frame.wait();
    return window;
}

void close_window(Program &p)
{
    delete p.window.data();
    wait_until_idle();
}

template <class Window>
Window *shown(const Program &p)
{
    return qobject_cast<Window *>(p.window.data());
}

bool has_due_task(Program &p) { return p.due_task != 0; }

// Writes behind the program's back: no notice, so no window is told.
void write_behind(const QString &sql, const QVariantList &params)
{
    Connection db(Connection::Mode::write);
    db.exec(sql, params);
    db.commit();
}

// The due task with these texts, moved to the top of the day view's manual order, so that every
// window of today shows its card on the first screen.
void set_due_texts(Program &p, const QString &title, const QString &description)
{
    write_behind(QStringLiteral("UPDATE tasks SET title = ?, description = ?, priority = 100000 WHERE id = ?"),
                 {title, description, p.due_task});
}

void give_back_due_task(Program &p)
{
    write_behind(QStringLiteral("UPDATE tasks SET status = ?, done_date = NULL, title = ?, description = ?, priority = ? "
                                "WHERE id = ?"),
                 {p.due_status, p.due_title, p.due_description, p.due_priority, p.due_task});
}

void copy_database(Program &)
{
    const std::filesystem::path target =
        QFile::encodeName(QDir(BACKUP_FOLDER()).filePath(QStringLiteral("raw_copy.db"))).toStdString();
    std::filesystem::copy_file(QFile::encodeName(DB_FILE()).toStdString(), target,
                               std::filesystem::copy_options::overwrite_existing);
}

QLineEdit *search_field(const Program &p) { return shown<AllTasks>(p)->findChild<QLineEdit *>(QStringLiteral("taskSearch")); }

// The list of the all-tasks view a case opened.
QListView *all_tasks_cards(const Program &p) { return shown<AllTasks>(p)->findChild<QListView *>(QStringLiteral("allTasksList")); }

// A keystroke or a choice in the all-tasks view, timed until its list has painted the first page
// of the answer (the case's own time) and then until its rows are all known and the window idle
// (its whole time); the longest the window was blocked meanwhile is its second row.
void answer_in_all_tasks(Program &p, const std::function<void(Program &)> &keystroke)
{
    QListView *list = all_tasks_cards(p);
    const ListAnswer answer = run_until_answered(p.window, list->model(), list->viewport(), [&] { keystroke(p); });
    p.reported_ms = answer.first_page_ms;
    p.reported_block_ms = answer.longest_block_ms;
}

// The all-tasks view with `text` typed into its search as one keystroke.
Case search_case(const QString &name, const QString &text)
{
    return {.name = QStringLiteral("all tasks: search %1, its first page").arg(name),
            .program = {.prepare = [](Program &p) { return show(p, new AllTasks) != nullptr; },
                        .work = [text](Program &p) {
                            answer_in_all_tasks(p, [text](Program &q) { search_field(q)->insert(text); });
                        },
                        .finish = close_window},
            .target = first_page_target,
            .block_name = QStringLiteral("all tasks: search %1, the longest the window was blocked").arg(name),
            .block_target = block_target};
}

// A window opened on a list that shows the due task with a megabyte of title and description,
// against the same with its own short texts.
Case long_text_case(const QString &name, std::function<QWidget *(Program &)> open)
{
    const auto side = [open](bool long_text) {
        return Side{.prepare = [long_text](Program &p) {
                        if (!has_due_task(p))
                            return false;
                        set_due_texts(p, long_text ? megabyte : p.due_title, long_text ? megabyte : p.due_description);
                        return true;
                    },
                    .work = [open](Program &p) { show(p, open(p)); },
                    .finish = close_window};
    };
    return {name, side(true), side(false), QStringLiteral("short"), long_text_target, give_back_due_task};
}

// Opens all tasks with its list focused, as after a click into it.
bool open_all_tasks(Program &p)
{
    if (!show(p, new AllTasks))
        return false;
    QListView *list = all_tasks_cards(p);
    list->setFocus();
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    list->viewport()->update();
    wait_until_idle(p.window);
    return true;
}

// A key pressed in the list, as the keyboard sends it.
void press_in_list(Program &p, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QListView *list = all_tasks_cards(p);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(list, &press);
    QCoreApplication::sendEvent(list, &release);
    // A list already at its end paints the frame all the same, so that a frame is what is timed.
    list->viewport()->update();
    wait_until_idle(p.window);
}

// The scroll bar of all tasks dragged to `fraction` of its length and let go there.
void drag_scroll_bar(Program &p, double fraction)
{
    QScrollBar *bar = all_tasks_cards(p)->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(int(bar->maximum() * fraction));
    bar->setSliderDown(false);
    all_tasks_cards(p)->viewport()->update();
    wait_until_idle(p.window);
}

// Says so when a key meant to reach the last task of all tasks did not.
void check_at_last_task(const Program &p, const char *key)
{
    QListView *list = all_tasks_cards(p);
    const int rows = list->model()->rowCount();
    if (rows > 1 && list->currentIndex().row() != rows - 1)
        std::fprintf(stderr, "bench: %s reached row %d of %d, not the last task\n", key, list->currentIndex().row() + 1, rows);
}

// The all-tasks view's refresh button.
QPushButton *refresh_button(const Program &p)
{
    for (QPushButton *button : shown<AllTasks>(p)->findChildren<QPushButton *>()) {
        if (button->text().contains(QStringLiteral("بروزرسانی")) || button->accessibleName().contains(QStringLiteral("بروزرسانی")))
            return button;
    }
    return nullptr;
}

// Where the PDF case writes the report.
QString pdf_file() { return QDir(APP_DATA_PATH()).filePath(QStringLiteral("report.pdf")); }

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

QString export_file() { return QDir(APP_DATA_PATH()).filePath(QStringLiteral("export.xlsx")); }

QList<Case> query_cases()
{
    return {
        {QStringLiteral("main page: the four counters"), {.work = [](Program &p) { p.main_page->refresh_dashboard(); }},
         {}, QStringLiteral("raw"), frame_target},
        {QStringLiteral("day view: opened on today, until painted and idle"),
         {.work = [](Program &p) { show(p, new TaskList); }, .finish = close_window}, {}, QStringLiteral("raw"),
         window_target},
        {QStringLiteral("day view: the day before"),
         {.prepare = [](Program &p) { return show(p, new TaskList) != nullptr; },
          .work = [](Program &p) {
              shown<TaskList>(p)->previous_day();
              wait_until_idle(p.window);
          },
          .finish = close_window}},
        {QStringLiteral("day view: mark done, the write and then the list"),
         {.prepare = [](Program &p) { return has_due_task(p) && show(p, new TaskList); },
          .work = [](Program &p) {
              shown<TaskList>(p)->handle_card_action(CardAction::done, p.due_task);
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), write_target, give_back_due_task},
        // What a durable commit costs: the store syncs the folder after the journal's unlink, which
        // the engine's default leaves out and its synchronous = EXTRA does itself.
        {QStringLiteral("store write: mark done, its folder synced after the commit"),
         {.prepare = has_due_task, .work = [](Program &p) { mark_task_done(p.due_task); }},
         {.prepare = has_due_task, .work = [](Program &p) { mark_done_raw(DB_FILE(), "FULL", p.due_task, p.today); }},
         QStringLiteral("the engine's default (no folder sync)"), {}, give_back_due_task},
        {QStringLiteral("store write: mark done, its folder synced after the commit"),
         {.prepare = has_due_task, .work = [](Program &p) { mark_task_done(p.due_task); }},
         {.prepare = has_due_task, .work = [](Program &p) { mark_done_raw(DB_FILE(), "EXTRA", p.due_task, p.today); }},
         QStringLiteral("the engine's synchronous = EXTRA"), {}, give_back_due_task},
        {QStringLiteral("day view: drag-and-drop save, the write and then the list"),
         {.prepare = [](Program &p) {
              auto *list = show(p, new TaskList)->findChild<CustomListWidget *>(QStringLiteral("calendarTaskList"));
              const bool two_open = list->model()->rowCount() > 1
                  && list->model()->index(1, 0).flags().testFlag(Qt::ItemIsDragEnabled);
              list->setCurrentIndex(list->model()->index(1, 0));
              return two_open;
          },
          .work = [](Program &p) {
              // The second card dropped on the top of the first.
              auto *list = shown<TaskList>(p)->findChild<CustomListWidget *>(QStringLiteral("calendarTaskList"));
              list->move_current_to(list->visualRect(list->model()->index(0, 0)).topLeft() + QPoint(20, 3));
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), write_target},
        {QStringLiteral("all tasks: opened, until painted and idle"),
         {.work = [](Program &p) { show(p, new AllTasks); }, .finish = close_window}, {}, QStringLiteral("raw"),
         window_target},
        // Terms of one, two and more letters, each once finding many tasks (or one in a thousand,
        // the rare word) and once nothing: a short term that finds nothing scans the most.
        search_case(QStringLiteral("for one letter that many tasks have"), QStringLiteral("ن")),
        search_case(QStringLiteral("for one letter no task has"), QStringLiteral("ظ")),
        search_case(QStringLiteral("for two letters that many tasks have"), QStringLiteral("نا")),
        search_case(QStringLiteral("for two letters no task has"), QStringLiteral("ظژ")),
        search_case(QStringLiteral("for a rare word"), rare_word),
        search_case(QStringLiteral("for a word no task has"), QStringLiteral("ژرفاپیما")),
        {.name = QStringLiteral("all tasks: the status filter, its first page"),
         .program = {.prepare = [](Program &p) { return show(p, new AllTasks) != nullptr; },
                     .work = [](Program &p) {
                         answer_in_all_tasks(p, [](Program &q) {
                             shown<AllTasks>(q)->findChild<QComboBox *>(QStringLiteral("statusFilter"))->setCurrentText(q.status);
                         });
                     },
                     .finish = close_window},
         .target = first_page_target,
         .block_name = QStringLiteral("all tasks: the status filter, the longest the window was blocked"),
         .block_target = block_target},
        {QStringLiteral("all tasks: End, the last task selected and painted"),
         {.prepare = open_all_tasks, .work = [](Program &p) { press_in_list(p, Qt::Key_End); },
          .finish = [](Program &p) {
              check_at_last_task(p, "End");
              close_window(p);
          }},
         {}, QStringLiteral("raw"), far_target, {}, false, true},
        {QStringLiteral("all tasks: the scroll bar dragged to the bottom"),
         {.prepare = open_all_tasks,
          .work = [](Program &p) { drag_scroll_bar(p, 1.0); },
          .finish = close_window},
         {}, QStringLiteral("raw"), far_target, {}, false, true},
        // Memory wherever the user has been: the list read at ten places from its top to its end.
        {QStringLiteral("all tasks: the scroll bar dragged through ten places, top to bottom"),
         {.prepare = open_all_tasks,
          .work = [](Program &p) {
              for (int place = 1; place <= 10; ++place)
                  drag_scroll_bar(p, place / 10.0);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), {.memory = true}, {}, false, true},
        {QStringLiteral("all tasks: a refresh at the last task"),
         {.prepare = [](Program &p) {
              if (!open_all_tasks(p))
                  return false;
              press_in_list(p, Qt::Key_End, Qt::ControlModifier);
              check_at_last_task(p, "Ctrl+End");
              return refresh_button(p) != nullptr;
          },
          .work = [](Program &p) {
              refresh_button(p)->click();
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), far_target, {}, false, true},
        {QStringLiteral("desktop widget: first shown, until painted and idle"),
         {.work = [](Program &p) {
              auto *widget = new TodayDesktopWidget;
              p.window = widget;
              FrameWait frame(widget);
              widget->show_at_desktop_corner();
              frame.wait();
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), window_target},
        {QStringLiteral("desktop widget: the minute's reload"),
         {.prepare = [](Program &p) {
              auto *widget = new TodayDesktopWidget;
              p.window = widget;
              FrameWait frame(widget);
              widget->show_at_desktop_corner();
              frame.wait();
              return true;
          },
          .work = [](Program &p) {
              shown<TodayDesktopWidget>(p)->load_tasks();
              wait_until_idle(p.window);
          },
          .finish = close_window}},
        long_text_case(QStringLiteral("a 1 MB title and description: the day view opens"),
                       [](Program &) { return new TaskList; }),
        long_text_case(QStringLiteral("a 1 MB title and description: all tasks opens"),
                       [](Program &) { return new AllTasks; }),
        long_text_case(QStringLiteral("a 1 MB title and description: the desktop widget shows"),
                       [](Program &) {
                           auto *widget = new TodayDesktopWidget;
                           widget->load_tasks();
                           return widget;
                       }),
        long_text_case(QStringLiteral("a 1 MB title and description: the detail window opens"),
                       [](Program &p) { return new TaskDetail(p.due_task); }),
        {QStringLiteral("tray: the reminder check"), {.work = [](Program &p) { p.tray->check_events(); }}, {},
         QStringLiteral("raw"), reminder_target},
        {QStringLiteral("excel export: every task"), {.work = [](Program &) { tasks_workbook::write(export_file(), {}); }},
         {.work = [](Program &) { write_workbook_raw(DB_FILE(), export_file()); }}, QStringLiteral("libxlsxwriter alone"),
         export_target},
        {QStringLiteral("new task form: opened, until painted and idle"),
         {.work = [](Program &p) { show(p, new TaskForm(p.today)); }, .finish = close_window}, {}, QStringLiteral("raw"),
         window_target},
        // The list of copies shows at once; each copy's check comes in later, on a thread.
        {QStringLiteral("backups window: opened, until painted and idle"),
         {.work = [](Program &p) { show(p, new BackupsWindow); }, .finish = close_window}, {}, QStringLiteral("raw"),
         window_target},
        {QStringLiteral("report window: a year, opened"),
         {.work = [](Program &p) { show(p, new ReportWindow(last_year(p))); }, .finish = close_window}, {},
         QStringLiteral("raw"), window_target},
        {QStringLiteral("report window: a year's PDF saved, from the button to the file in place"),
         {.prepare = [](Program &p) {
              report_saving::save_chooser() = [](QWidget *, const QString &, const QString &, const QString &,
                                                 const QString &) { return pdf_file(); };
              return show(p, new ReportWindow(last_year(p))) != nullptr;
          },
          .work = [](Program &p) { shown<ReportWindow>(p)->save_pdf(); },
          .finish = [](Program &p) {
              close_window(p);
              QFile::remove(pdf_file());
          }},
         {}, QStringLiteral("raw"), year_pdf_target},
        {QStringLiteral("calendar: the busy days of a month"),
         {.work = [](Program &) {
             // The month of the pinned today, as the dialog opens on it.
             const report_queries::Range month = report_queries::month_of(app_clock::today());
             Connection db(Connection::Mode::read_only);
             count_due_by_day(db, month.from, month.to);
         }},
         {}, QStringLiteral("raw"), month_target},
        {QStringLiteral("exit backup after a change"),
         {.work = [](Program &) {
             // Each exit has its own name and follows a change, so every run copies and prunes as
             // such an exit does.
             app_clock::advance(1000);
             unmatch_newest_copy();
             create_backup();
         }},
         {.work = copy_database}, QStringLiteral("copying the file")},
        {QStringLiteral("exit backup without a change"),
         {.work = [](Program &) {
             // The newest copy holds the same bytes: the exit compares and makes none.
             app_clock::advance(1000);
             create_backup();
         }},
         {.work = copy_database}, QStringLiteral("copying the file")},
    };
}
