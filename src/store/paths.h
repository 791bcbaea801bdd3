#pragma once

#include <QString>

// Where the per-user data lives and where the read-only resources are found.
// The data locations are fixed at their first use in a run, and may be asked for on any thread.

inline const QString APP_NAME = QStringLiteral("Kavimor");

// The data folder: %APPDATA%/Kavimor, or Kavimor in the platform's per-user data folder where
// APPDATA is not set (~/.local/share/Kavimor on Linux). Created with its parents when missing.
QString APP_DATA_PATH();
QString DB_FILE();        // data folder / database.db
QString BACKUP_FOLDER();  // data folder / backup

QString get_app_data_path();

// Absolute path of a resource name such as "assets/Kavimor.ico"; it only joins paths.
// The resource folder follows from where the running executable is, never from the working
// directory: a program inside the build tree uses the source folder it was built from; an
// installed one uses its install layout (share/kavimor beside bin/ on Linux, the executable's
// own folder on Windows).
QString resource_path(const QString &relative_path);

// The resource folder for an executable in `executable_dir`, by the rule above.
QString resource_folder_for(const QString &executable_dir);

void ensure_backup_folder();

namespace paths_detail {
// Forgets the fixed locations so the next use reads APPDATA again (tests only).
void reset_locations();
// Puts the resource folder at `folder`; an empty one goes back to the executable's (tests only).
void set_resource_folder(const QString &folder);
}
