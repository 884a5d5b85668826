#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The launcher's stored files, all in the current directory: the settings file, the last-used file,
// one character list per account and one character prefs template per character.
namespace store {

constexpr const char* kSettingsFileName = "OV.ini";
constexpr const char* kLastUsedFileName = "OVlastused.hal";
// Whether passwords go to the desktop keyring; kept apart so that OV.ini keeps its format.
constexpr const char* kRememberPasswordsFileName = "OVremember.ini";
constexpr const char* kTemplateSuffix = ".def";

struct Settings {
    int32_t timingDelay = 1500;
    int32_t retries = 30;
    int32_t discoveryMode = 0;
    int32_t expressMode = 0;
    int32_t closeBrowser = 0;
};

// How reading a stored file went. A file that is there but cannot be read is told apart from a missing
// one, so that nothing writes over it as if it had never been there.
struct ReadResult {
    enum class Outcome { Found, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string reason;  // the system's words, when unreadable

    bool found() const { return outcome == Outcome::Found; }
    bool unreadable() const { return outcome == Outcome::Unreadable; }
    explicit operator bool() const { return found(); }
};

// How writing a stored file went: written, or not opened for writing, with the system's words.
struct WriteResult {
    bool written = false;
    std::string reason;  // when not written

    explicit operator bool() const { return written; }
};

// False for a name that would leave the current folder: one holding '/' or '\', a NUL or another
// control character, or "." or "..", or the empty name. Such a name reads as missing and writes nothing.
bool CanBeFileName(const std::string& name);

// False also for an account name that would be one of the program's own files: the settings file, the
// last-used file or any character prefs template, letter case ignored as a Windows file system does.
bool CanBeAccountFileName(const std::string& name);

// The settings line conversion: leading white space, an optional sign, digits up to the first
// non-digit; no digits give 0, and a number beyond 32 bits saturates.
int32_t ParseSettingsNumber(const std::string& line);

// Gives a stored file's next line, without its line end, as TextFile::ReadLine does; false at the end.
// The readers below take their lines from one, so that they can be tried on lines in memory; the forms
// that take no source read the file itself.
using LineSource = std::function<bool(std::string& line)>;

// The settings' five numbers (a missing line reads as 0), then one account per line.
void ReadSettings(const LineSource& lines, Settings& settings, std::vector<std::string>& accounts);
// The user name and the character; a missing line reads as empty.
void ReadLastUsed(const LineSource& lines, std::string& username, std::string& character);
void ReadCharacterList(const LineSource& lines, std::vector<std::string>& characters);

// Found, missing, or there but unreadable (a file the user may not read, a folder, a pipe, a device);
// the settings and the accounts are changed only when found.
ReadResult ReadSettings(Settings& settings, std::vector<std::string>& accounts);
WriteResult WriteSettings(const Settings& settings, const std::vector<std::string>& accounts);

bool ReadLastUsed(std::string& username, std::string& character);
void WriteLastUsed(const std::string& username, const std::string& character);

bool ReadCharacterList(const std::string& account, std::vector<std::string>& characters);
void AppendCharacter(const std::string& account, const std::string& character);
// Rewrites the account's character list without every line that is exactly the character, keeping the
// other lines in their order; the file stays, even when no line is left. Not written when missing.
WriteResult RemoveCharacter(const std::string& account, const std::string& character);

std::string TemplateName(const std::string& character);
bool TemplateExists(const std::string& character);
// Whether the character's prefs template can be read: found, missing, or there but unreadable.
ReadResult ReadTemplateState(const std::string& character);

}  // namespace store
