#include "cases.h"

#include "idle.h"
#include "raw_sql.h"
#include "raw_workbook.h"

#include "dashboard/ui_main.h"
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
#include <filesystem>

namespace {

// A window shows at once and settles within a frame of the same window over an empty file.
constexpr Target window_target{.against_empty = true, .memory = true};
// What answers a keystroke or a filter is on screen within a frame.
constexpr Target frame_target{.ms_at_100k = 16};
// A write to one task costs what it costs in a small file.
constexpr Target write_target{.against_1k = true};
// A card with a megabyte of text costs a window no more than a short one.
constexpr Target long_text_target{.ratio = 1.5};
// The reminder check runs every 20 seconds on the GUI thread.
constexpr Target reminder_target{.ms_at_100k = 2};
// The Excel export of every task: at most twice the library's own writing of the same cells.
constexpr Target export_target{.ratio = 2};
// The report for a whole year opens within a second.
constexpr Target year_report_target{.ms_at_100k = 1000};
// Its PDF, every task done in the year listed, is written within two.
constexpr Target year_pdf_target{.ms_at_100k = 2000};

// The Jalali year that ends today.
report_queries::Range last_year(const Program &p)
{
    return {app_clock::today().add_days(-364).to_string(), p.today};
}
// The calendar counts its month each time a month is shown, before the dialog is.
constexpr Target month_target{.ms_at_100k = 2};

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

// The all-tasks view with `text` typed into its search, timed from the keystroke.
Case search_case(const QString &name, std::function<QString(const Program &)> text, Target target)
{
    return {name,
            {.prepare = [](Program &p) { return show(p, new AllTasks) != nullptr; },
             .work = [text](Program &p) {
                 search_field(p)->insert(text(p));
                 wait_until_idle(p.window);
             },
             .finish = close_window},
            {},
            QStringLiteral("raw"),
            target};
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

// The list of the all-tasks view a case opened.
QListView *all_tasks_cards(const Program &p) { return shown<AllTasks>(p)->findChild<QListView *>(QStringLiteral("allTasksList")); }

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
        search_case(QStringLiteral("all tasks: a search keystroke, a common letter"),
                    [](const Program &p) { return p.common_letter; }, frame_target),
        search_case(QStringLiteral("all tasks: a search for a rare word"), [](const Program &p) { return p.rare_word; },
                    frame_target),
        search_case(QStringLiteral("all tasks: a search that finds nothing"),
                    [](const Program &p) { return p.missing_word; }, frame_target),
        {QStringLiteral("all tasks: the status filter"),
         {.prepare = [](Program &p) { return show(p, new AllTasks) != nullptr; },
          .work = [](Program &p) {
              shown<AllTasks>(p)->findChild<QComboBox *>(QStringLiteral("statusFilter"))->setCurrentText(p.status);
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), frame_target},
        {QStringLiteral("all tasks: End, the last task selected and painted"),
         {.prepare = open_all_tasks, .work = [](Program &p) { press_in_list(p, Qt::Key_End); }, .finish = close_window},
         {}, QStringLiteral("raw"), frame_target},
        {QStringLiteral("all tasks: the scroll bar dragged to the bottom"),
         {.prepare = open_all_tasks,
          .work = [](Program &p) {
              QScrollBar *bar = all_tasks_cards(p)->verticalScrollBar();
              bar->setSliderDown(true);
              bar->setSliderPosition(bar->maximum());
              bar->setSliderDown(false);
              all_tasks_cards(p)->viewport()->update();
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), frame_target},
        {QStringLiteral("all tasks: a refresh at the last task"),
         {.prepare = [](Program &p) {
              if (!open_all_tasks(p))
                  return false;
              press_in_list(p, Qt::Key_End, Qt::ControlModifier);
              return refresh_button(p) != nullptr;
          },
          .work = [](Program &p) {
              refresh_button(p)->click();
              wait_until_idle(p.window);
          },
          .finish = close_window},
         {}, QStringLiteral("raw"), frame_target},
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
        {QStringLiteral("report window: a year, opened"),
         {.work = [](Program &p) { show(p, new ReportWindow(last_year(p))); }, .finish = close_window}, {},
         QStringLiteral("raw"), year_report_target},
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
