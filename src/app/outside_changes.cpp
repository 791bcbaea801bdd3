/*
 * Funnels the minute tick, window activation and a short retry timer into one look, which rearms
 * the retry while rows are left.
 */
#include "app/outside_changes.h"

#include "store/outside_writes.h"

#include <QGuiApplication>
#include <QWindow>

namespace {
constexpr int minute_ms = 60000;
// While noted rows are left, the next part follows after a pause that leaves the windows free.
constexpr int again_ms = 250;
} // namespace

OutsideChanges::OutsideChanges(QObject *parent) : QObject(parent)
{
    _minute.setInterval(minute_ms);
    connect(&_minute, &QTimer::timeout, this, &OutsideChanges::look);
    _minute.start();
    _again.setSingleShot(true);
    _again.setInterval(again_ms);
    connect(&_again, &QTimer::timeout, this, &OutsideChanges::look);
    // Under a plain QCoreApplication the cast gives null, and the timers alone trigger looks.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            // Null means the focus left the program's windows.
            if (window)
                look();
        });
    }
    look();
}

OutsideChanges::~OutsideChanges() { outside_writes::stop_watching(); }

void OutsideChanges::look()
{
    // Starting a running single-shot timer restarts it, so overlapping looks still leave one retry
    // pending.
    if (outside_writes::look().unfinished)
        _again.start();
}
