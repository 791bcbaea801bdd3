/*
 * Creates report windows and passes on the export of the listed tasks, through one shared object
 * built on the first call.
 */
#include "report/room.h"

#include "report/report_window.h"
#include "report/tasks_workbook.h"

namespace {

class Room final : public ReportRoom {
public:
    QWidget *new_report_window() override
    {
        auto *window = new ReportWindow;
        // The window has no parent to free it, so a failed one is deleted here and the caller must
        // handle null.
        if (window->load_failed()) {
            delete window;
            return nullptr;
        }
        return window;
    }

    void export_listed_tasks(QWidget *parent, const task_filter::Choice &choice) override
    {
        tasks_workbook::export_listed_tasks(parent, choice);
    }
};

} // namespace

ReportRoom &report_room()
{
    static Room room;
    return room;
}
