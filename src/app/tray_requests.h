#pragma once

class MainPage;
class TrayNotificationManager;

// The tray's requests for windows, which the tray itself may not open: its menu's report entry opens
// the report window from the main page; a click on the
// daily digest shows the main page's day view on today (the one already open, moved to today, or
// a new one), and a click on a reminder shows its task's detail window (the one opened last for
// that task, or a new one).
void connect_tray_to_windows(TrayNotificationManager &tray, MainPage &main_page);

// A reminder's "انجام شد": the same question as the widget's done about the task, and on Yes the
// same store write; a failure shows the failed-write warning, a task deleted meanwhile says so.
void connect_tray_actions(TrayNotificationManager &tray);
