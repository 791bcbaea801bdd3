// POSIX implementation of the native calls.
#include "platform.h"
#include "name_suffix.h"

#include <sys/stat.h>

#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace platform
