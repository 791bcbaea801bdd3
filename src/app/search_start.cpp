#include "app/search_start.h"

#include "store/integrity.h"
#include "store/paths.h"
#include "store/task_search.h"
#include "ui/busy_dialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>
#include <exception>
#include <memory>

namespace {
const QString busy_title = QStringLiteral("پیگیری کارها");
const QString busy_label = QStringLiteral("آماده‌سازی جستجو در کارها…");
// Below this many rows the whole fold takes a moment, and a progress window would only flash.
constexpr int rows_worth_showing = 20000;
} // namespace

void bring_search_up_to_date()
{
    // An index whose own pages are damaged would fail every search of three letters or more; it
    // is built again from the folded text, once the file itself has passed the full check.
    try {
        if (!task_search::index_sound() && check_file_integrity(DB_FILE()).state == Integrity::sound) {
            const std::unique_ptr<QProgressDialog> rebuilding = make_busy_dialog(busy_title, busy_label);
            rebuilding->show();
            QCoreApplication::processEvents();
            task_search::rebuild_index();
        }
    } catch (const std::exception &error) {
        // Searches go on without the rebuilt index; the damage itself is the start-up check's to
        // report, so the user is not asked twice. The log keeps why.
        qWarning("search index not rebuilt: %s", error.what());
    }
    std::unique_ptr<QProgressDialog> dialog;
    try {
        task_search::refresh_at_start([&dialog](int done, int total) {
            if (!dialog && total >= rows_worth_showing) {
                dialog = make_busy_dialog(busy_title, busy_label);
                dialog->setMinimumDuration(0);
                dialog->setRange(0, total);
                dialog->show();
            }
            if (dialog) {
                dialog->setValue(done);
                QCoreApplication::processEvents();
            }
            return true;
        });
    } catch (const std::exception &error) {
        // The tasks not folded yet are folded by the next write or start; the log keeps why.
        qWarning("search index not brought up to date: %s", error.what());
    }
}
