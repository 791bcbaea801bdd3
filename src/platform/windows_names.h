#pragma once

// How Windows reads an attachment's name and which names its shell runs rather than shows. Free of
// Qt and of <windows.h>, so that the tests on any system run the very rule the Windows build uses.
#include "name_suffix.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

// The name Windows opens for the path: its last part; an alternate stream counted as the stream
// ("x.txt:evil.exe" opens evil.exe's type, "x.exe::$DATA" is x.exe itself); trailing dots and
// spaces dropped, as Windows drops them ("report.exe." opens report.exe).
inline std::string windows_opened_name(const std::string &path)
{
    const std::size_t separator = path.find_last_of("/\\");
    std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    // A drive-relative "C:name" has no separator; its drive is no stream.
    if (start == 0 && path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    std::string name = path.substr(start);
    // name[:stream[:type]]: a named stream is what opens; an empty one is the file's own data.
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const std::size_t type_colon = name.find(':', colon + 1);
        const std::string stream = name.substr(colon + 1, type_colon == std::string::npos ? std::string::npos
                                                                                             : type_colon - colon - 1);
        name = stream.empty() ? name.substr(0, colon) : stream;
    }
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '))
        --end;
    name.resize(end);
    return name;
}

// Whether a suffix, lower case without its dot, is one of PATHEXT's: ";"-separated entries, each
// with or without its dot, in any case, blanks around them ignored.
inline bool in_path_extensions(const std::string &suffix, std::string_view pathext)
{
    std::size_t begin = 0;
    while (begin <= pathext.size()) {
        std::size_t end = pathext.find(';', begin);
        if (end == std::string_view::npos)
            end = pathext.size();
        std::string_view entry = pathext.substr(begin, end - begin);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '.')
            entry.remove_prefix(1);
        if (!entry.empty() && entry.size() == suffix.size()) {
            bool same = true;
            for (std::size_t i = 0; i < entry.size() && same; ++i) {
                char c = entry[i];
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
                same = c == suffix[i];
            }
            if (same)
                return true;
        }
        begin = end + 1;
    }
    return false;
}

// Whether the Windows shell's open action may run code for the path rather than show a document:
// the file types Windows' own attachment handling treats as high risk, and every suffix that
// PATHEXT (given as the variable's value) makes a command.
inline bool windows_runs_code(const std::string &path, std::string_view pathext)
{
    const std::string suffix = name_suffix(windows_opened_name(path));
    if (suffix.empty())
        return false;
    static constexpr std::string_view high_risk[] = {
        // Programs, screen savers, control-panel items, consoles, gadgets and ClickOnce or browser
        // applications.
        "exe", "com", "scr", "pif", "cpl", "msc", "app", "gadget", "application", "appref-ms", "xbap",
        // Installers and packages.
        "msi", "msp", "mst", "msu", "msix", "msixbundle", "appx", "appxbundle", "appinstaller",
        // Scripts of every host: the command shell, Windows Script Host, PowerShell and its older
        // Monad names, Python, Perl, Ruby, Java, the Unix shells.
        "bat", "cmd", "vb", "vbs", "vbe", "js", "jse", "ws", "wsf", "wsc", "wsh", "sct", "ps1", "ps1xml", "ps2",
        "ps2xml", "psc1", "psc2", "psm1", "psd1", "pssc", "psdm1", "cdxml", "msh", "msh1", "msh2", "mshxml",
        "msh1xml", "msh2xml", "py", "pyc", "pyo", "pyw", "pyz", "pyzw", "pl", "rb", "jar", "jnlp", "sh", "bash",
        "csh", "ksh",
        // Shortcuts, shell commands and saved searches or locations.
        "lnk", "url", "website", "scf", "shb", "shs", "xnk", "mcf", "settingcontent-ms", "search-ms",
        "searchconnector-ms", "library-ms", "appcontent-ms", "udl",
        // Help and HTML applications.
        "hta", "chm", "hlp", "cnt", "hpj",
        // Office and Visual Studio macro add-ins, Access databases and their programs.
        "xll", "xla", "xlam", "xlm", "ppa", "ppam", "wll", "vsmacros", "vsw", "ade", "adp", "mad", "maf", "mag",
        "mam", "maq", "mar", "mas", "mat", "mau", "mav", "maw", "mda", "mdb", "mde", "mdt", "mdw", "mdz", "accda",
        "accdb", "accde", "accdr", "accdt", "ldb",
        // Disk images, mounted and browsed at a double click.
        "iso", "img", "vhd", "vhdx",
        // Registry, setup, certificate, profile and settings files.
        "reg", "inf", "ins", "isp", "its", "cer", "crt", "der", "prf", "pst", "ops", "job",
        // Troubleshooters, themes, the sandbox's configurations, and old FoxPro and Basic programs.
        "diagcab", "diagcfg", "diagpkg", "theme", "themepack", "deskthemepack", "wsb", "bas", "fxp", "prg", "pcd",
        "plg", "grp", "tmp"};
    for (const std::string_view known : high_risk) {
        if (suffix == known)
            return true;
    }
    return in_path_extensions(suffix, pathext);
}

} // namespace platform::detail
