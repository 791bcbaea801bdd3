#include "store/backup_copies.h"

#include "store/backup.h"
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/integrity.h"
#include "store/paths.h"
#include "store/task_search.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <exception>

namespace {

// "database_1405-06-01_14-05-09.db" to "1405/06/01 14:05:09".
QString time_in_name(const QString &name)
{
    const QString stamp = name.mid(QStringLiteral("database_").size(), 19);
    QString day = stamp.left(10);
    QString time = stamp.mid(11);
    return day.replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1Char(' ') + time.replace(QLatin1Char('-'), QLatin1Char(':'));
}

bool has_tasks_table(Connection &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name = 'tasks' COLLATE NOCASE"))
               .toInt()
           > 0;
}

// The engine's full check of every page and index of the file, opened read-only.
IntegrityReport check_in_full(const QString &file)
{
    try {
        Connection db(file, Connection::Mode::read_only);
        if (!has_tasks_table(db))
            return {Integrity::damaged, QStringLiteral("no tasks table")};
        QSqlQuery check = db.exec(QStringLiteral("PRAGMA integrity_check"));
        QStringList lines;
        while (next_row(check))
            lines << check.value(0).toString();
        if (lines == QStringList{QStringLiteral("ok")})
            return {};
        return {Integrity::damaged, lines.join(QLatin1Char('\n'))};
    } catch (const DbError &error) {
        return {error.kind() == DbError::Kind::in_use ? Integrity::in_use : Integrity::damaged, error.text()};
    }
}

} // namespace

namespace {

// A copy is never written once made, so what its check found holds while its size and time
// stay: the window, opened again after an exit, checks only the new copy.
struct Checked {
    qint64 size = 0;
    QDateTime modified;
    std::optional<qint64> tasks;
    QString problem;
};

QMutex checked_lock;
QHash<QString, Checked> &checked_copies()
{
    static QHash<QString, Checked> checked;
    return checked;
}

} // namespace

QList<BackupCopy> find_backup_copies()
{
    const QDir folder(BACKUP_FOLDER());
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::Reversed);
    names.removeIf([](const QString &name) { return !is_backup_name(name); });
    QList<BackupCopy> copies;
    const QMutexLocker locked(&checked_lock);
    for (const QString &name : names) {
        BackupCopy copy;
        copy.file = folder.absoluteFilePath(name);
        copy.made_at = time_in_name(name);
        const QFileInfo info(copy.file);
        copy.size = info.size();
        const auto known = checked_copies().constFind(copy.file);
        if (known != checked_copies().cend() && known->size == copy.size && known->modified == info.lastModified()) {
            copy.checked = true;
            copy.tasks = known->tasks;
            copy.problem = known->problem;
        }
        copies << copy;
    }
    return copies;
}

void check_backup_copy(BackupCopy &copy)
{
    const QFileInfo info(copy.file);
    copy.tasks.reset();
    copy.problem.clear();
    const IntegrityReport report = check_file_integrity(copy.file, true);
    if (report.state == Integrity::sound) {
        try {
            Connection db(copy.file, Connection::Mode::read_only);
            copy.tasks = db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toLongLong();
        } catch (const DbError &error) {
            copy.problem = error.text();
        } catch (const std::exception &error) {
            copy.problem = QString::fromLocal8Bit(error.what());
        }
    } else {
        copy.problem = report.detail;
    }
    copy.checked = true;
    // A copy held by another program now is looked at again next time.
    if (report.state != Integrity::in_use) {
        const QMutexLocker locked(&checked_lock);
        checked_copies().insert(copy.file, {info.size(), info.lastModified(), copy.tasks, copy.problem});
    }
}

QList<BackupCopy> list_backup_copies()
{
    QList<BackupCopy> copies = find_backup_copies();
    for (BackupCopy &copy : copies) {
        if (!copy.checked)
            check_backup_copy(copy);
    }
    return copies;
}

RestoreOutcome restore_backup_copy(const QString &file)
{
    RestoreOutcome outcome;
    const IntegrityReport report = check_in_full(file);
    if (report.state != Integrity::sound) {
        outcome.failure = report.state == Integrity::in_use ? RestoreOutcome::Failure::copy_in_use
                                                            : RestoreOutcome::Failure::copy_damaged;
        outcome.problem = report.detail;
        return outcome;
    }
    if (!restore_backup(file, QStringLiteral("before-restore"), &outcome.kept_file, &outcome.problem)) {
        outcome.failure = RestoreOutcome::Failure::not_placed;
        return outcome;
    }
    outcome.restored = true;
    try {
        // An older copy may predate columns this version has; its dates take the stored form.
        create_database();
        canonicalize_stored_dates();
        task_search::refresh_at_start();
    } catch (const std::exception &) {
        // The restored copy passed the check; a failing schema step shows at the first save,
        // through the failed-write warning, and a search index that could not be brought up to
        // date is folded at the next start.
    }
    ChangeNotice::instance().send(ChangeNotice::several_tasks);
    return outcome;
}
