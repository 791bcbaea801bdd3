#pragma once

#include <QObject>

// The one notice of a committed change to the tasks: every store function that writes a task
// sends it after its commit, so every open window that shows tasks can read them again, whichever
// window made the change. Nothing is sent for a write that failed or changed nothing.
class ChangeNotice : public QObject {
    Q_OBJECT
public:
    static ChangeNotice &instance();

    // Sent by the store's writes; windows only listen.
    void send(int task_id);

    // A notice for several tasks at once (a new order of a day's list).
    static constexpr int several_tasks = 0;

signals:
    // The task that changed (it may be gone, after a delete), or several_tasks.
    void tasks_changed(int task_id);

private:
    ChangeNotice() = default;
};

// Whether a notice for `changed` concerns the window of `task_id`.
inline bool concerns(int changed, int task_id) { return changed == ChangeNotice::several_tasks || changed == task_id; }
