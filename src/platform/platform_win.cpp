// Windows implementation of the native calls. Kept free of Qt on purpose.
#include "platform.h"
#include "name_suffix.h"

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
    // What the shell's open action runs rather than shows: programs and installers, the script
    // hosts' and PowerShell's files, shortcuts and shell commands, registry, setup and settings
    // files, compiled help and HTML applications, and the interpreters' files where one is
    // installed.
    return detail::suffix_in(
        absolute_path_utf8,
        {"exe",   "com",         "scr",        "pif",    "cpl",   "msc",     "msi",   "msp",  "msix", "appx",
         "bat",   "cmd",         "ps1",        "psm1",   "vbs",   "vbe",     "js",    "jse",  "wsf",  "wsh",
         "hta",   "chm",         "lnk",        "url",    "scf",   "reg",     "inf",   "application",  "appref-ms",
         "gadget", "settingcontent-ms", "jar", "py",     "pyw",   "pl",      "rb",    "sh",   "bash"});
}

} // namespace platform
