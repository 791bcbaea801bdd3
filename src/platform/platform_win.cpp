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

const wchar_t run_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where the Task Manager keeps its switch of a Run entry: a binary value whose first byte is odd
// when the entry is switched off.
const wchar_t approved_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
const wchar_t value_name[] = L"Kavimor";

bool switched_off_in_task_manager()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, approved_key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[12] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, value_name, nullptr, &type, data, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_BINARY && size > 0 && (data[0] & 1) != 0;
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

bool starts_at_login()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, run_key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, value_name, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && !switched_off_in_task_manager();
}

bool set_start_at_login(bool on, const std::string &program_path_utf8)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, run_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    LSTATUS status = ERROR_SUCCESS;
    if (on) {
        // Quoted, as a path with spaces must be.
        const std::wstring command = L"\"" + widen(program_path_utf8) + L"\"";
        status = RegSetValueExW(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegDeleteValueW(key, value_name);
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return false;
    // Turned on here, it is on: an old switch of the Task Manager's is taken away with it.
    HKEY approved = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, approved_key, 0, KEY_SET_VALUE, &approved) == ERROR_SUCCESS) {
        RegDeleteValueW(approved, value_name);
        RegCloseKey(approved);
    }
    return true;
}

} // namespace platform
