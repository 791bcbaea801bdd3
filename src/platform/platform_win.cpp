// Windows implementation of the native calls. Kept free of Qt on purpose.
#include "platform.h"
#include "windows_names.h"

#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

namespace {
std::wstring widen(const std::string &utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}
} // namespace

namespace platform {

bool play_system_sound(const char *alias)
{
    const std::wstring name = widen(alias ? alias : "");
    return PlaySoundW(name.c_str(), nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

void set_window_topmost(void *native_window, bool topmost)
{
    if (!native_window)
        return;
    SetWindowPos(static_cast<HWND>(native_window), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool open_with_system(const std::string &absolute_path_utf8)
{
    const std::wstring path = widen(absolute_path_utf8);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool runs_code(const std::string &absolute_path_utf8)
{
    // PATHEXT as this process sees it: whatever the user or an installer made a command counts.
    const char *pathext = std::getenv("PATHEXT");
    return detail::windows_runs_code(absolute_path_utf8, pathext ? pathext : "");
}

} // namespace platform
