#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/settings.h"

// The launcher's stored files, all in the current directory: the settings file, the last-used file,
// one character list per account and one character prefs template per character.
namespace store {

constexpr const char* kSettingsFileName = "OV.ini";
constexpr const char* kLastUsedFileName = "OVlastused.hal";
// Whether passwords go to the desktop keyring; kept apart so that OV.ini keeps its format.
constexpr const char* kRememberPasswordsFileName = "OVremember.ini";
constexpr const char* kTemplateSuffix = ".def";
// The last-used file holds two names; every other file is read up to the text file's own limit. A file
// beyond its limit is unreadable, and is neither rewritten nor appended to.
constexpr long long kLastUsedSizeLimit = 1LL << 20;
// The most accounts OV.ini lists, and characters a character list holds: far above any player's (a
// handful of accounts, a few characters each), and low enough that a list at the bound costs tens of MB
// where millions of one-letter lines within the size limit cost more than a gigabyte and took seconds to
// show. A file beyond it is unreadable, and is neither rewritten nor appended to, as one beyond its size.
constexpr size_t kMaxNames = 10000;
// kMaxNames as the player reads it: "10,000".
std::string MaxNamesText();

// How reading a stored file went. A file that is there but cannot be read is told apart from a missing
// one, so that nothing writes over it as if it had never been there.
struct ReadResult {
    enum class Outcome { Found, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string reason;  // the system's words, when unreadable

    bool Found() const { return outcome == Outcome::Found; }
    bool Unreadable() const { return outcome == Outcome::Unreadable; }
    explicit operator bool() const { return Found(); }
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
// Why the name cannot be a file of the folder, for the player; empty when it can.
std::string WhyNotFileName(const std::string& name);

// False also for an account name that would be one of the program's own files: the settings file, the
// last-used file or any character prefs template, letter case ignored as a Windows file system does.
bool CanBeAccountFileName(const std::string& name);
// Why the name cannot be an account's file, for the player; empty when it can.
std::string WhyNotAccountFileName(const std::string& name);

// The settings line conversion: leading white space, an optional sign, digits up to the first
// non-digit; no digits give 0, and a number beyond 32 bits saturates.
int32_t ParseSettingsNumber(const std::string& line);

// Gives a stored file's next line, without its line end, as TextFile::ReadLine does; false at the end.
// The readers below take their lines from one, so that they can be tried on lines in memory; the forms
// that take no source read the file itself.
using LineSource = std::function<bool(std::string& line)>;

// The settings' five numbers (a missing line reads as 0), then one account per line. False when there are
// more than kMaxNames accounts; the reading stops at the first beyond it.
bool ReadSettings(const LineSource& lines, Settings& settings, std::vector<std::string>& accounts);
// The user name and the character; a missing line reads as empty.
void ReadLastUsed(const LineSource& lines, std::string& username, std::string& character);
// False when there are more than kMaxNames characters; the reading stops at the first beyond it.
bool ReadCharacterList(const LineSource& lines, std::vector<std::string>& characters);

// Found, missing, or there but unreadable (a file the user may not read, a folder, a pipe, a device, a
// file too large or of more names than kMaxNames); what they read into is changed only when found. An account
// whose name cannot be a file name has a missing list, and nothing is appended for it.
ReadResult ReadSettings(Settings& settings, std::vector<std::string>& accounts);
// Rewrites the settings file as it is told, leaving it readable and writable by its owner. No write
// operation here throws: a file that could not be written whole is a WriteResult with the reason, and
// keeps what it held. None writes a list of more names than kMaxNames, which would not read back.
WriteResult WriteSettings(const Settings& settings, const std::vector<std::string>& accounts);

// A save of the settings file by a program that read it earlier, while another ORVELIN on the folder may
// have rewritten it since.
struct SettingsSave {
    Settings settings;
    // An account change keeps the numbers the file holds now, which another ORVELIN may have saved; only
    // SETTINGS writes this program's own.
    bool keepFileNumbers = false;
    // The account list as this program last read or wrote the file, and as it stands in this program.
    std::vector<std::string> readAccounts;
    std::vector<std::string> accounts;
    // The player's own OK over a file that cannot be read: it is replaced, not merged.
    bool replaceUnreadable = false;
    // Given the merged list before it is written, gives it in the order to write (the dialog's sorted
    // list, which takes it in); none keeps the merge's order.
    std::function<std::vector<std::string>(const std::vector<std::string>&)> arrange;
};

struct SettingsSaved {
    WriteResult write;
    // The list that was written, or would have been: this program's changes merged into the file's.
    std::vector<std::string> accounts;
};

// Reads the settings file again and rewrites it with this program's account changes merged into what it
// holds now (MergeAccounts), all while holding the folder's save lock. A missing file is written from
// this program's list alone; one that is there but cannot be read is left alone unless replaceUnreadable.
SettingsSaved SaveSettings(const SettingsSave& save);

ReadResult ReadLastUsed(std::string& username, std::string& character);
WriteResult WriteLastUsed(const std::string& username, const std::string& character);

ReadResult ReadCharacterList(const std::string& account, std::vector<std::string>& characters);
// Appends the character's line, creating the file when needed; under the folder's save lock, so that
// another ORVELIN's RemoveCharacter does not drop it.
WriteResult AppendCharacter(const std::string& account, const std::string& character);
// Rewrites the account's character list without every line that is exactly the character, keeping the
// other lines in their order; the file stays, even when no line is left. Not written when missing.
WriteResult RemoveCharacter(const std::string& account, const std::string& character);

std::string TemplateName(const std::string& character);
// Whether the character's prefs template opens for reading.
bool TemplateExists(const std::string& character);
// Whether the character's prefs template can be read: found, missing, or there but unreadable.
ReadResult ReadTemplateState(const std::string& character);

}  // namespace store
