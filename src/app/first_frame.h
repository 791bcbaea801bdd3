#pragma once

#include <functional>

class QWidget;

// Runs `work` once, as soon as `window` has painted its first frame, so that what the first
// frame does not show (the tray icon, its menu and reminder timers) keeps off the road to it.
// A window that paints nothing within half a second (a platform that never exposes it) gets
// the work then. The work never runs after the window is gone.
void after_first_frame(QWidget *window, std::function<void()> work);
