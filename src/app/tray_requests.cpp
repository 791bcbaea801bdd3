/*
 * Turns the tray's signals into calls on the main page, a task's detail window and the task store.
 * Both public functions only make connections and return; the work happens when a signal arrives.
 * Each connection ends with its receiver, so the reference captured for the day view is not used
 * after the main page is gone.
 */
#include "app/tray_requests.h"

#include "dashboard/ui_main.h"
#include "forms/messages.h"
#include "tray/notifications.h"
#include "ui/window_sizing.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "widget/agenda_list.h"

#include <QPointer>
#include <memory>

namespace {

// What a click on the digest does.
void show_day_view_on_today(MainPage &main_page)
{
    // The cast also gives null when there is no window, so that case falls through to
    // open_task_list().
    if (auto *day_view = qobject_cast<TaskList *>(main_page.task_list.data())) {
        day_view->go_today();
        form_parts::show_in_front(day_view);
        return;
    }
    main_page.open_task_list();
}

} // namespace

void connect_tray_to_windows(TrayNotificationManager &tray, MainPage &main_page)
{
    QObject::connect(&tray, &TrayNotificationManager::report_requested, &main_page, &MainPage::open_report);
    QObject::connect(&tray, &TrayNotificationManager::backups_requested, &main_page, &MainPage::open_backups);
    QObject::connect(&tray, &TrayNotificationManager::day_view_requested, &main_page,
                     [&main_page] { show_day_view_on_today(main_page); });

    // Guarded: the detail window deletes itself when closed.
    auto detail = std::make_shared<QPointer<TaskDetail>>();
    QObject::connect(&tray, &TrayNotificationManager::task_requested, &main_page, [detail](int task_id) {
        // Only the last window is remembered: after clicks for tasks 7 and 9, another click for 7
        // opens a new window.
        if (!*detail || (*detail)->task_id != task_id)
            *detail = new TaskDetail(task_id);
        form_parts::show_in_front(*detail);
    });
}

void connect_tray_actions(TrayNotificationManager &tray)
{
    QObject::connect(&tray, &TrayNotificationManager::done_requested, &tray, [](int task_id, const QString &title) {
        if (!confirm_done(nullptr, title))
            return;
        // The change notice brings every open window up to date.
        run_task_write(nullptr, [task_id] { return mark_task_done(task_id); });
    });
}
