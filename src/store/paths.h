#pragma once

#include <QString>

// Where the per-user data lives and where the read-only resources are found.
// The data locations are fixed at their first use in a run.

inline const QString APP_NAME = QStringLiteral("Kavimor");

// The data folder: %APPDATA%/Kavimor, or Kavimor in the platform's per-user data folder where
// APPDATA is not set (~/.local/share/Kavimor on Linux). Created with its parents when missing.
const QString &APP_DATA_PATH();
const QString &DB_FILE();        // data folder / database.db
const QString &BACKUP_FOLDER();  // data folder / backup

QString get_app_data_path();

// Absolute path of a resource name such as "assets/Kavimor.ico"; it only joins paths.
// The resource folder is the working directory when that holds the resources (a development
// tree, started from the repository root); otherwise the folder of the executable, where an
// installed copy keeps assets/, styles/ and data/.
QString resource_path(const QString &relative_path);

void ensure_backup_folder();

namespace paths_detail {
// Forgets the fixed locations so the next use reads APPDATA again (tests only).
void reset_locations();
}
