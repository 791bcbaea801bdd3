#include "store/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <optional>

// The build sets these for this file (see cmake/install.cmake). Compiled without them, the file
// knows no build tree and takes the usual install layout.
#ifndef KAVIMOR_BUILD_TREE
#define KAVIMOR_BUILD_TREE ""
#define KAVIMOR_SOURCE_TREE ""
#endif
#ifndef KAVIMOR_INSTALLED_RESOURCES
#ifdef Q_OS_WIN
#define KAVIMOR_INSTALLED_RESOURCES "."
#else
#define KAVIMOR_INSTALLED_RESOURCES "../share/kavimor"
#endif
#endif

namespace {

struct Locations {
    QString data;
    QString db_file;
    QString backup;
};

// Fixed at the first use and read from any thread: a list is read off the GUI thread, and each
// of its reads opens the database by name. Handed out as copies, so that a reader keeps its own
// while the locations are fixed again (a test's fresh data folder).
QMutex locations_lock;
std::optional<Locations> locations_slot;

Locations locations()
{
    const QMutexLocker locked(&locations_lock);
    if (!locations_slot) {
        const QString data = get_app_data_path();
        locations_slot = Locations{data, QDir(data).filePath(QStringLiteral("database.db")),
                                   QDir(data).filePath(QStringLiteral("backup"))};
    }
    return *locations_slot;
}

QString &resource_folder_override()
{
    static QString folder;
    return folder;
}

// The folder of the running executable. The application object knows it; before there is one,
// Linux still tells it through /proc.
QString executable_dir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifndef Q_OS_WIN
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).path();
#endif
    return QString();
}

QString canonical_or_clean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool lies_inside(const QString &path, const QString &folder)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return path.compare(folder, cs) == 0 || path.startsWith(folder + QLatin1Char('/'), cs);
}

} // namespace

QString get_app_data_path()
{
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = QDir(base).filePath(APP_NAME);
    QDir().mkpath(path);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString APP_DATA_PATH() { return locations().data; }
QString DB_FILE() { return locations().db_file; }
QString BACKUP_FOLDER() { return locations().backup; }

QString resource_folder_for(const QString &executable_dir)
{
    const QString dir = canonical_or_clean(executable_dir);
    // The build tree knows its source folder; an installed copy, the way from its bin folder to
    // its resources.
    const QString build_tree = QStringLiteral(KAVIMOR_BUILD_TREE);
    if (!build_tree.isEmpty() && lies_inside(dir, canonical_or_clean(build_tree)))
        return canonical_or_clean(QStringLiteral(KAVIMOR_SOURCE_TREE));
    return QDir::cleanPath(QDir(dir).filePath(QStringLiteral(KAVIMOR_INSTALLED_RESOURCES)));
}

QString resource_path(const QString &relative_path)
{
    static QString from_executable;
    if (from_executable.isEmpty()) {
        const QString dir = executable_dir();
        if (!dir.isEmpty())
            from_executable = resource_folder_for(dir);
    }
    const QString &chosen = resource_folder_override();
    const QString &folder = chosen.isEmpty() ? from_executable : chosen;
    // With no executable known yet (Windows, before the application object) no resource is
    // found rather than one guessed from the working directory.
    if (folder.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(relative_path));
}

void ensure_backup_folder()
{
    QDir().mkpath(BACKUP_FOLDER());
}

namespace paths_detail {
void reset_locations()
{
    const QMutexLocker locked(&locations_lock);
    locations_slot.reset();
}
void set_resource_folder(const QString &folder) { resource_folder_override() = folder; }
}
