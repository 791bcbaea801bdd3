#pragma once

class MainPage;
class TrayNotificationManager;

// The tray's requests for windows, which the tray itself may not open: its menu's report entry opens
// the report window from the main page; a click on the
// daily digest shows the main page's day view on today (the one already open, moved to today, or
// a new one), and a click on a reminder shows its task's detail window (the one opened last for
// that task, or a new one).
void connect_tray_to_windows(TrayNotificationManager &tray, MainPage &main_page);
