#pragma once

#include <string>
#include <string_view>

// What the launcher relies on from the game client: its process name, its preference file, its folder
// and executable, and the preference lines the launcher writes (each written followed by "\n").
namespace game {

// Windows paths, resolved through the drive map. The two differ in the case of one letter; each is
// used as written and both reach one folder because the drive map ignores case.
constexpr const char* kPrefsPath = "c:\\Program Files\\Artifact Entertainment\\horizons\\ClientPrefs.def";
constexpr const char* kGameFolder = "c:\\Program Files\\Artifact Entertainment\\Horizons";
constexpr const char* kGameExecutable = "horizons.exe";

// A running client shows up under an executable name that holds this (case-sensitive).
constexpr std::string_view kProcessNamePart = "horizons";

// The keys of the lines the launcher rewrites.
constexpr std::string_view kUserNameKey = "userName";
constexpr std::string_view kRequireCommandLineParamsKey = "requireCommandLineParams";
constexpr std::string_view kNetEnabledKey = "netEnabled";
constexpr std::string_view kPasswordKey = "password";

constexpr std::string_view kRequireCommandLineParamsLine = "\tbool requireCommandLineParams = false";
constexpr std::string_view kNetEnabledLine = "\tbool netEnabled = true";
constexpr std::string_view kNetDisabledLine = "\tbool netEnabled = false";

// " \tstring userName = \"<account>\"": the only written line that begins with a space.
std::string UserNameLine(const std::string& account);
// "\tstring password = \"<password>\"", the password exactly as typed, nothing escaped.
std::string PasswordLine(const std::string& password);

// A preference line's key: the identifier just before its first '=' (blanks between them allowed).
// Empty when the line has no '=' or no identifier stands before it.
std::string_view PrefsLineKey(std::string_view line);

}  // namespace game
