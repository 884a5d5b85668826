#pragma once

#include <optional>
#include <string>
#include <vector>

// Which web browser to start for a login: the one CHROME_PATH (a Chromium-family browser) or FIREFOX_PATH
// (a Firefox) names; else the desktop's default web browser when it is of either family; else the first
// Chromium-family browser on PATH, then the first Firefox. Every input comes in as an argument, so that
// the choice can be tried on any values; ChooseBrowserHere reads them from this session.
namespace platform {

enum class BrowserFamily { Chromium, Firefox };

struct BrowserChoice {
    BrowserFamily family = BrowserFamily::Chromium;
    std::string executable;
};

struct BrowserSearch {
    const char* chromePath = nullptr;   // CHROME_PATH
    const char* firefoxPath = nullptr;  // FIREFOX_PATH
    const char* path = nullptr;         // PATH
    std::string defaultBrowser;         // the program the desktop's default web browser starts; may be empty
};

bool IsExecutableFile(const std::string& path);
// The first of the names found in the folders of path, in the order of the names; empty when none is.
std::string FindOnPath(const std::vector<std::string>& names, const char* path);
// The usual program names of each family, in the order they are looked for.
const std::vector<std::string>& BrowserNames(BrowserFamily family);
// The family of a browser's program, by its file name; none for any other program.
std::optional<BrowserFamily> FamilyOf(const std::string& executable);

std::optional<BrowserChoice> ChooseBrowser(const BrowserSearch& search);

// The program a desktop entry (a .desktop id such as "firefox-esr.desktop") starts, as its Exec line
// names it, looked for in the applications folder of each data folder in turn and found on path when
// the line names no absolute path; empty when there is no such entry or program.
std::string DesktopEntryProgram(const std::string& desktopId, const std::vector<std::string>& dataFolders,
                                const char* path);
// The data folders the desktop's entries are in, in the order they count: XDG_DATA_HOME (or
// ~/.local/share), then XDG_DATA_DIRS (or /usr/local/share and /usr/share).
std::vector<std::string> DataFolders(const char* dataHome, const char* home, const char* dataDirs);

// The choice for this session, from its environment and `xdg-settings get default-web-browser`.
std::optional<BrowserChoice> ChooseBrowserHere();

}  // namespace platform
