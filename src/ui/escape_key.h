#pragma once

class QWidget;

// Escape closes `window`, except while one of its lists is open (a combo box's popup): then
// Escape closes only that list, as it does everywhere else. A window-wide Escape shortcut would
// be matched before the open list saw the key and close the whole window under it; so the key is
// taken as it reaches the window, after the focused control (and an open list, a window of its
// own) had it first.
void close_on_escape(QWidget *window);
