#pragma once

// The native calls of the program, free of Qt so the Windows side can be checked with a plain
// cross compiler.
#include <string>

namespace platform {

// Plays the system sound registered under `alias` (e.g. "SystemExclamation") without waiting.
// Returns false where that is not possible, so the caller can fall back to a beep.
bool play_system_sound(const char *alias);

// Puts a native top-level window above all others, or back into the normal order.
void set_window_topmost(void *native_window, bool topmost);

// Opens a file with the application the system associates with it; the path is absolute and
// UTF-8. Returns false when nothing could be started.
bool open_with_system(const std::string &absolute_path_utf8);

// Whether opening the file that way may run code instead of showing a document: a program, a
// script or its interpreter's archive, an installer, a shortcut, a registry or settings file, by
// this system's list of name endings (in any letter case, trailing dots and spaces dropped). On
// Windows the name is read as Windows reads it (an alternate stream by its stream's name) and
// every PATHEXT suffix counts too (windows_names.h); on POSIX systems also any regular file with
// an execute bit. The path is absolute and UTF-8.
bool runs_code(const std::string &absolute_path_utf8);

// Whether the program starts when the user logs in, as the system has it now: on Windows the
// current user's Run key (and not switched off in the Task Manager's list of programs that start
// with Windows); elsewhere the desktop's autostart entry, kavimor.desktop in the autostart folder
// of the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), present and not
// hidden or switched off.
bool starts_at_login();

// Writes that entry for the program at `program_path_utf8` (absolute, UTF-8), or removes it.
// False when the system refused it.
bool set_start_at_login(bool on, const std::string &program_path_utf8);

} // namespace platform
