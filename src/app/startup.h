#pragma once

#include <functional>

class AppLifetime;
class BackgroundDatabaseCheck;
class BackgroundSearchIndexing;
class MainPage;
class TrayNotificationManager;

// Told the name of each start-up step as it ends (the benchmark times them); may be null.
using StartupStepDone = void (*)(const char *step);

// The program's start-up and event loop; returns the process exit code.
int run_application(int argc, char *argv[], StartupStepDone step_done = nullptr);

// The tray menu's four requests to the lifetime's handlers, and the lifetime's two signals back
// to the tray (the background notice, hiding the icon on the real exit), as a run connects them.
void connect_tray_to_lifetime(TrayNotificationManager &tray, AppLifetime &lifetime);

// An exit that made no backup and whose user was not told (the end of the session, a signal)
// is told once, on the main page.
void tell_missed_exit_copy(MainPage &main_page);

// A failed check of the running start brings the damaged-database warning over the main page:
// after a restore the page recounts; leaving is the real exit (without a second box about the
// backup, which a damaged file does not get). `sound`, when given, runs once the file is known
// sound: the check passed, or the answer put a sound file in place.
void connect_database_check(BackgroundDatabaseCheck &check, MainPage &main_page, AppLifetime &lifetime,
                            std::function<void()> sound = {});

// The search's folding in the background shows its quiet note on the main page while it runs, and
// stops at the real exit, before the exit's copy is made.
void connect_search_indexing(BackgroundSearchIndexing &indexing, MainPage &main_page);
