#include "report/saving.h"

#include "store/app_state.h"
#include "store/connection.h"
#include "store/durable.h"
#include "ui/warning_box.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace report_saving {

namespace {

std::filesystem::path native_path(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString system_text(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// When this run began to export: every temporary file of this run is newer.
const QDateTime run_began = QDateTime::currentDateTimeUtc();

// The temporary files this program names beside a target: "." the target's name "." eight hex
// digits ".part".
// Where the last export was written, in the program's state table.
const QString export_folder_key = QStringLiteral("export_folder");

const QRegularExpression own_part(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));

// Removes the temporary files of exports that never finished (the program was killed, or the
// machine stopped) from `folder`: only plain files of the program's own pattern, and only those
// older than this run, so no export still being written is touched. What cannot be removed
// stays; it never stops the export.
void remove_stale_parts(const QString &folder)
{
    const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral(".*.part")},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &part : found) {
        if (own_part.match(part.fileName()).hasMatch() && part.lastModified().toUTC() < run_began)
            QFile::remove(part.absoluteFilePath());
    }
}

} // namespace

SaveChooser &save_chooser()
{
    static SaveChooser chooser = [](QWidget *parent, const QString &caption, const QString &suggested,
                                    const QString &filter, const QString &suffix) {
        QFileDialog dialog(parent, caption, suggested, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return chooser;
}

QString suggested_folder()
{
    // The folder the last export went to, while it is there; then the documents folder as the
    // platform names it (the desktop's own name for it, in the user's language), which a fresh
    // desktop may not have made yet; then the home folder.
    QString last;
    try {
        last = state_value(export_folder_key);
    } catch (const DbError &) {
        // Not knowing the last folder only costs the user a few clicks.
    }
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString suggested_path(const QString &file_name) { return QDir(suggested_folder()).filePath(file_name); }

TemporaryTarget::TemporaryTarget(const QString &target) : _target(target)
{
    const QFileInfo info(target);
    _folder = info.absolutePath();
    remove_stale_parts(_folder);
    // A name of its own beside the target, created here and only here (NewOnly), so it is never a
    // file someone else owns. Created as the user's files are, so the renamed file keeps the
    // permissions a new file gets.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString candidate = QDir(_folder).filePath(
            QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile file(candidate);
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            _path = candidate;
            return;
        }
        if (file.error() != QFileDevice::OpenError || !QFileInfo::exists(candidate)) {
            _failure = failure_text(errno, file.errorString());
            return;
        }
    }
    _failure = failure_text(EEXIST, system_text(EEXIST));
}

TemporaryTarget::~TemporaryTarget()
{
    // An empty path means no file was created, and after a commit the temporary name is already
    // gone.
    if (!_committed && !_path.isEmpty())
        QFile::remove(_path);
}

bool TemporaryTarget::commit()
{
    // The bytes reach the disk before the name does, so a power cut leaves the old file or the
    // whole new one.
    QString unsynced;
    if (!sync_file(_path, &unsynced)) {
        _failure = failure_text(0, unsynced);
        return false;
    }
    std::error_code error;
    // One rename, which replaces a file at the target in the same step.
    std::filesystem::rename(native_path(_path), native_path(_target), error);
    if (error) {
        _failure = failure_text(error.value(), QString::fromLocal8Bit(error.message()));
        return false;
    }
    _committed = true;
    sync_folder(_folder);
    // The next export's dialog opens where this one went.
    try {
        set_state_value(export_folder_key, _folder);
    } catch (const DbError &) {
        // The file is written; a folder not remembered only costs the next export a few clicks.
    }
    return true;
}

namespace {
// Between the Persian lines and the system's words: a character no message holds.
constexpr QChar detail_mark(0x1E);
} // namespace

QString failure_text(int system_error, const QString &detail)
{
    QString cause;
    QString remedy = QStringLiteral("دوباره امتحان کنید یا پوشه دیگری انتخاب کنید.");
    switch (system_error) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        cause = QStringLiteral("دیسک پر است.");
        remedy = QStringLiteral("روی دیسک جا باز کنید یا پوشه دیگری انتخاب کنید و دوباره ذخیره کنید.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTDIR:
    case ENOENT:
        cause = QStringLiteral("پوشه انتخاب‌شده قابل نوشتن نیست.");
        remedy = QStringLiteral("پوشه دیگری انتخاب کنید و دوباره ذخیره کنید.");
        break;
    default:
        break;
    }
    QStringList lines{QStringLiteral("ذخیره فایل انجام نشد.")};
    if (!cause.isEmpty())
        lines << cause;
    lines << remedy;
    QString text = lines.join(QLatin1Char('\n'));
    if (!detail.isEmpty())
        text += detail_mark + detail;
    return text;
}

QString failure_message(const QString &failure) { return failure.section(detail_mark, 0, 0); }

QString failure_detail(const QString &failure) { return failure.section(detail_mark, 1); }

void show_write_failed(QWidget *parent, const QString &failure)
{
    show_error_message(parent, failure_message(failure), failure_detail(failure));
}

} // namespace report_saving
