#pragma once

class AppLifetime;
class TrayNotificationManager;

// The program's start-up and event loop; returns the process exit code.
int run_application(int argc, char *argv[]);

// The tray menu's four requests to the lifetime's handlers, and the lifetime's two signals back
// to the tray (the background notice, hiding the icon on the real exit), as a run connects them.
void connect_tray_to_lifetime(TrayNotificationManager &tray, AppLifetime &lifetime);
