#include "store/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

struct Locations {
    QString data;
    QString db_file;
    QString backup;
};

std::optional<Locations> &locations_slot()
{
    static std::optional<Locations> slot;
    return slot;
}

const Locations &locations()
{
    auto &slot = locations_slot();
    if (!slot) {
        const QString data = get_app_data_path();
        slot = Locations{data, QDir(data).filePath(QStringLiteral("database.db")),
                         QDir(data).filePath(QStringLiteral("backup"))};
    }
    return *slot;
}

bool holds_resources(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists(QStringLiteral("assets")) || dir.exists(QStringLiteral("styles"))
        || dir.exists(QStringLiteral("data"));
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

const QString &APP_DATA_PATH() { return locations().data; }
const QString &DB_FILE() { return locations().db_file; }
const QString &BACKUP_FOLDER() { return locations().backup; }

QString resource_path(const QString &relative_path)
{
    QString folder = QDir::currentPath();
    if (!holds_resources(folder) && QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath();
        if (holds_resources(beside))
            folder = beside;
    }
    return QDir::cleanPath(QDir(folder).absoluteFilePath(relative_path));
}

void ensure_backup_folder()
{
    QDir().mkpath(BACKUP_FOLDER());
}

namespace paths_detail {
void reset_locations() { locations_slot().reset(); }
}
