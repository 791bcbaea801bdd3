#include "dashboard/ui_main.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/save_task.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "views/all_tasks.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/task_list_model.h"
#include "widget/today_widget.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>

// Every open window that shows tasks follows a committed write at once, whichever window or
// store function made it: the main page's counters, the day view, the all-tasks view, the
// desktop widget and the detail window of the task that changed. A write to one task reads that
// task again and no other; a detail window of another task is left alone.

namespace {

const QDateTime pinned_now(QDate(2026, 12, 20), QTime(9, 0));   // 1405/09/29

QString day(int offset) { return app_clock::today().add_days(offset).to_string(); }

int insert(const QString &title, const QString &next_follow_date, const QString &status = task_status::open)
{
    Connection db(Connection::Mode::write);
    const QSqlQuery insert = db.exec(
        QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, create_date) VALUES (?, ?, ?, ?, ?)"),
        {title, task_type::call, status, next_follow_date, day(0)});
    const int id = insert.lastInsertId().toInt();
    db.commit();
    return id;
}

// A change made by another program: no notice, so no window sees it until it reloads.
void write_behind(const QString &sql, const QVariantList &params)
{
    Connection db(Connection::Mode::write);
    db.exec(sql, params);
    db.commit();
}

// The lines of every row a list view shows, joined.
QString list_text(QWidget *window, const char *list_name)
{
    auto *view = window->findChild<QAbstractItemView *>(QString::fromLatin1(list_name));
    if (!view)
        return QStringLiteral("<no list %1>").arg(QLatin1String(list_name));
    QStringList rows;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data(Qt::AccessibleTextRole).toString();
    return rows.join(QLatin1Char('\n'));
}

// What the desktop widget lists: the accessible text of each card.
QString widget_text(TodayDesktopWidget &widget) { return list_text(&widget, "taskScroll"); }

// The main page's count of all tasks, found as the style sheet finds it.
QString total_shown(const MainPage &page)
{
    for (const QWidget *stat : page.findChildren<QWidget *>(QStringLiteral("statCard"))) {
        if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QStringLiteral("کل کارها"))
            return stat->findChild<QLabel *>(QStringLiteral("statValue"))->text();
    }
    return QString();
}

QString detail_title(TaskDetail &detail) { return detail.findChild<QLabel *>(QStringLiteral("taskTitle"))->text(); }

} // namespace

class TestChangeNotice : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(pinned_now);
    }
    void cleanup() { app_clock::reset(); }

    void every_window_follows_a_write_data();
    void every_window_follows_a_write();
};

void TestChangeNotice::every_window_follows_a_write_data()
{
    QTest::addColumn<QString>("write");
    for (const char *name : {"new", "edit", "follow-up", "done", "restore", "delete", "reorder"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestChangeNotice::every_window_follows_a_write()
{
    QFETCH(QString, write);
    const int a = insert(QStringLiteral("alpha"), day(0), write == QLatin1String("restore") ? task_status::done
                                                                                           : task_status::open);
    const int b = insert(QStringLiteral("beta"), day(0));

    MainPage page;
    page.show();
    auto *day_view = new TaskList;
    auto *all_tasks = new AllTasks;
    TodayDesktopWidget widget;
    widget.load_tasks();
    auto *detail_a = new TaskDetail(a);
    auto *detail_b = new TaskDetail(b);
    const QPointer<QWidget> guards[] = {day_view, all_tasks, detail_a, detail_b};

    // Renamed behind every window's back: a window that reloads shows "…-fresh", one that does
    // not keeps the old title.
    // A task added the same way shows in the main page's count only once it recounts.
    // Each list has read its cards before (a list that knows its whole length reads a row when
    // first shown).
    for (const QString &shown : {list_text(day_view, "calendarTaskList"), list_text(all_tasks, "allTasksList"),
                                 widget_text(widget)})
        QVERIFY2(shown.contains(QStringLiteral("beta")), qPrintable(shown));
    write_behind(QStringLiteral("UPDATE tasks SET title = title || '-fresh'"), {});
    write_behind(QStringLiteral("INSERT INTO tasks (title, task_type, status) VALUES ('delta', ?, ?)"),
                 {task_type::note, task_status::open});
    QCOMPARE(total_shown(page), QStringLiteral("2"));

    if (write == QLatin1String("new"))
        save_task({.title = QStringLiteral("gamma"),
                   .task_type = task_type::call,
                   .create_date = day(0),
                   .next_follow_date = day(0)});
    else if (write == QLatin1String("edit"))
        QCOMPARE(update_task(a, {.sender = QStringLiteral("someone")}), WriteResult::written);
    else if (write == QLatin1String("follow-up"))
        QCOMPARE(save_followup(a, {.follow_date = day(0), .next_follow_date = day(0)}), WriteResult::written);
    else if (write == QLatin1String("done"))
        QCOMPARE(mark_task_done(a), WriteResult::written);
    else if (write == QLatin1String("restore"))
        QCOMPARE(restore_task(a), WriteResult::written);
    else if (write == QLatin1String("delete"))
        QCOMPARE(delete_task(a), WriteResult::written);
    else
        save_order({{b, 0}, {a, 0}});

    // The day view, the all-tasks view and the widget show the task written as it now is, and
    // read no other again; a reorder, which writes several, reads every card again.
    const bool a_listed = write != QLatin1String("delete");
    const bool a_read = write != QLatin1String("new");
    const bool all_read = write == QLatin1String("reorder");
    // A write of several tasks reloads all tasks off the GUI thread.
    const auto *all_tasks_model = qobject_cast<const TaskListModel *>(
        all_tasks->findChild<QListView *>(QStringLiteral("allTasksList"))->model());
    QVERIFY(QTest::qWaitFor([all_tasks_model] { return !all_tasks_model->reading(); }, 5000));
    for (const QString &shown : {list_text(day_view, "calendarTaskList"), list_text(all_tasks, "allTasksList"),
                                 widget_text(widget)}) {
        QCOMPARE(shown.contains(QStringLiteral("alpha-fresh")), a_listed && a_read);
        QCOMPARE(shown.contains(QStringLiteral("alpha")), a_listed);
        QCOMPARE(shown.contains(QStringLiteral("beta-fresh")), all_read);
        QVERIFY2(shown.contains(QStringLiteral("beta")), qPrintable(shown));
        QCOMPARE(shown.contains(QStringLiteral("gamma")), write == QLatin1String("new"));
    }
    // The detail window of the task that changed reads it again (a deleted task's window keeps
    // what it showed); the other's does not.
    const bool a_concerned = write != QLatin1String("new") && write != QLatin1String("delete");
    const bool b_concerned = write == QLatin1String("reorder");
    QCOMPARE(detail_title(*detail_a), a_concerned ? QStringLiteral("alpha-fresh") : QStringLiteral("alpha"));
    QCOMPARE(detail_title(*detail_b), b_concerned ? QStringLiteral("beta-fresh") : QStringLiteral("beta"));
    const int total = 3 + (write == QLatin1String("new") ? 1 : 0) - (write == QLatin1String("delete") ? 1 : 0);
    QCOMPARE(total_shown(page), QString::number(total));

    for (const QPointer<QWidget> &window : guards)
        delete window.data();
}

KAVIMOR_TEST_MAIN(TestChangeNotice)
#include "tst_change_notice.moc"
