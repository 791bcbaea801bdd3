#pragma once

// How both platform files read a file's type from its name. Free of Qt, as they are.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::detail {

// The ending after the last dot of the path's last part, in ASCII lower case; empty without one.
// Trailing dots and spaces are dropped first, as Windows drops them: "setup.exe. " runs there as
// setup.exe.
inline std::string name_suffix(const std::string &path)
{
    std::size_t end = path.size();
    while (end > 0 && (path[end - 1] == '.' || path[end - 1] == ' '))
        --end;
    const std::size_t separator = path.find_last_of("/\\", end == 0 ? 0 : end - 1);
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.', end == 0 ? 0 : end - 1);
    if (end == 0 || dot == std::string::npos || dot < start)
        return {};
    std::string suffix = path.substr(dot + 1, end - dot - 1);
    for (char &c : suffix) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return suffix;
}

inline bool suffix_in(const std::string &path, std::initializer_list<std::string_view> suffixes)
{
    const std::string suffix = name_suffix(path);
    if (suffix.empty())
        return false;
    for (const std::string_view known : suffixes) {
        if (suffix == known)
            return true;
    }
    return false;
}

} // namespace platform::detail
