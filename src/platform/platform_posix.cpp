// POSIX implementation of the native calls.
#include "platform.h"
#include "name_suffix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace {

// Syncs the folder that holds `file`, so a rename into it holds after a power cut.
void sync_folder_of(const QString &file)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

QString autostart_entry()
{
    // The user's configuration folder: $XDG_CONFIG_HOME when it is set, else ~/.config.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/kavimor.desktop"));
}

// The program's path as one argument of an entry's Exec line: quoted when it holds a character the
// launcher would read, with the quoting's own characters escaped; then escaped again as the
// entry's string value, and a percent sign is not a field code.
QString exec_value(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool quote = false;
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    QString argument = program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (quote) {
        QString quoted;
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A line break or tab in a folder's name would end or bend the line: the value's own escapes.
    argument.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    argument.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    argument.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return argument;
}

} // namespace

namespace platform {

bool play_system_sound(const char *)
{
    // There is no system sound alias here; the caller beeps instead.
    return false;
}

void set_window_topmost(void *, bool)
{
    // The window flag that Qt sets is all there is outside Windows.
}

bool open_with_system(const std::string &absolute_path_utf8)
{
    if (absolute_path_utf8.empty())
        return false;
    // A detached child with the path as its single argument, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QString::fromStdString(absolute_path_utf8)});
}

bool runs_code(const std::string &absolute_path_utf8)
{
    // What the desktop's opener hands to an interpreter, a launcher or Wine, whatever the file's
    // execute bits say, and the Windows programs and scripts that an attachment from a shared
    // folder may be (PowerShell and Wine run some of them here too).
    if (detail::suffix_in(absolute_path_utf8,
                          {"sh",  "bash", "zsh", "csh", "ksh", "py",  "pyw", "pl",  "rb",  "jar", "desktop", "appimage",
                           "run", "exe",  "com", "scr", "pif", "cpl", "msi", "bat", "cmd", "ps1", "vbs",     "vbe",
                           "js",  "jse",  "wsf", "hta", "lnk"}))
        return true;
    struct stat status = {};
    if (::stat(absolute_path_utf8.c_str(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool starts_at_login()
{
    QFile entry(autostart_entry());
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    // Only the main group's keys count; a desktop's own switch leaves the file and sets one of these.
    bool in_main_group = false;
    for (const QByteArray &raw : entry.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            in_main_group = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!in_main_group)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    return true;
}

bool set_start_at_login(bool on, const std::string &program_path_utf8)
{
    const QString path = autostart_entry();
    if (!on) {
        if (!QFile::exists(path))
            return true;
        if (!QFile::remove(path))
            return false;
        sync_folder_of(path);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Kavimor\n"
                             "Name[fa]=کاویمر\n"
                             "Comment=Reminders of the day's meetings and follow-ups\n"
                             "Comment[fa]=یادآوری جلسه‌ها و پیگیری‌های روز\n"
                             "Exec=%1\n"
                             "Icon=kavimor\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec_value(QString::fromStdString(program_path_utf8)));
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    entry.write(text.toUtf8());
    // The entry's bytes are synced before its rename; the folder is synced after it, so that a
    // power cut leaves the old entry or the new one. (The store's own helper does the same for
    // the program's files; this room uses nothing of ours.)
    if (!entry.commit())
        return false;
    sync_folder_of(path);
    return true;
}

} // namespace platform
