// POSIX implementation of the native calls.
#include "platform.h"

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

} // namespace platform
