// Longer than our other files: every file of ORVELIN's folder (OV.ini, the last-used file, the
// character lists, the templates) is read and written here, each a reader on lines and a writer, so
// that they share one way of opening, of naming bad names and of telling a failed write.

#include "store/store.h"

#include <chrono>
#include <climits>
#include <string_view>

#include "files/folder_lock.h"
#include "files/text_file.h"
#include "store/account_merge.h"
#include "text/ascii_case.h"

namespace store {

using files::TextFile;

namespace {

ReadResult OpenToRead(TextFile& file, const std::string& name) {
    if (file.Open(name, TextFile::Mode::Read)) {
        return {ReadResult::Outcome::Found, {}};
    }
    if (file.OpenFoundNoFile()) {
        return {};
    }
    return {ReadResult::Outcome::Unreadable, file.OpenErrorText()};
}

// The settings file's first five lines, in their order: the one place that ties a line to a setting.
constexpr int32_t Settings::*kSettingsLines[] = {&Settings::timingDelay, &Settings::retries,
                                                 &Settings::discoveryMode, &Settings::expressMode,
                                                 &Settings::closeBrowser};

LineSource LinesOf(TextFile& file) {
    return [&file](std::string& line) { return file.ReadLine(line); };
}

// The stored files' saves take turns with other ORVELINs on the folder: a save that reads a file again
// and rewrites it must not lose what another wrote in between. The lock is held for milliseconds.
constexpr std::chrono::seconds kSaveLockWait{3};

// Held for the length of one save. A folder or file system that takes no lock does not stop the save;
// only a lock that another program kept does.
class SaveLock {
public:
    SaveLock() : m_lock(".", kSaveLockWait) {}
    bool Refused() const { return m_lock.Busy(); }
    static WriteResult Refusal() {
        return {false, "another ORVELIN in this folder was saving and did not finish within " +
                           std::to_string(kSaveLockWait.count()) + " seconds"};
    }

private:
    files::FolderLock m_lock;
};

// Said of a file with more names than the bound, in the words the text file uses for one too large.
ReadResult BeyondTheBound(const char* names) {
    return {ReadResult::Outcome::Unreadable,
            "Lists more than " + MaxNamesText() + " " + names + ", far more than such a file ever holds"};
}

WriteResult BoundReached(const char* names, const char* where) {
    return {false, "it would list more than " + MaxNamesText() + " " + names +
                       ", the most ORVELIN keeps; remove some you no longer use (Shift+Delete in the " +
                       where + " list)"};
}

// Takes names up to the bound; false at the first beyond it.
bool ReadNames(const LineSource& lines, std::vector<std::string>& names) {
    std::string line;
    while (lines(line)) {
        if (names.size() == kMaxNames) {
            return false;
        }
        names.push_back(line);
    }
    return true;
}

// How many lines the file holds, up to one beyond the bound; false when it cannot be read.
bool CountLines(const std::string& name, size_t& count) {
    TextFile file;
    if (!file.Open(name, TextFile::Mode::Read)) {
        return false;
    }
    std::string line;
    count = 0;
    while (count <= kMaxNames && file.ReadLine(line)) {
        ++count;
    }
    return true;
}

// Runs a write, turning a write error after the open into its WriteResult; the file keeps what it held.
template <typename Write>
WriteResult Written(Write write) {
    try {
        return write();
    } catch (const files::FileError& error) {
        return {false, error.reason()};
    }
}

}  // namespace

std::string MaxNamesText() {
    std::string digits = std::to_string(kMaxNames);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string WhyNotFileName(const std::string& name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (name == "." || name == "..") {
        return "\".\" and \"..\" stand for folders";
    }
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') {
            return "a name with / or \\ in it would be a file in another folder";
        }
        if (c < 0x20 || c == 0x7F) {
            return "it holds a control character, such as a tab";
        }
    }
    return {};
}

bool CanBeFileName(const std::string& name) { return WhyNotFileName(name).empty(); }

bool CanBeAccountFileName(const std::string& name) { return WhyNotAccountFileName(name).empty(); }

std::string WhyNotAccountFileName(const std::string& name) {
    if (std::string why = WhyNotFileName(name); !why.empty()) {
        return why;
    }
    std::string_view suffix = kTemplateSuffix;
    if (name.size() >= suffix.size() &&
        text::EqualsNoCase(std::string_view(name).substr(name.size() - suffix.size()), suffix)) {
        return std::string("a name that ends in ") + kTemplateSuffix + " is a character's prefs template";
    }
    for (const char* own : {kSettingsFileName, kLastUsedFileName, kRememberPasswordsFileName}) {
        if (text::EqualsNoCase(name, own)) {
            return std::string(own) + " is one of ORVELIN's own files (letter case aside)";
        }
    }
    return {};
}

int32_t ParseSettingsNumber(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i++] == '-';
    }
    int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) {
            value = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int32_t>(-value);
    }
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

ReadResult ReadSettings(Settings& settings, std::vector<std::string>& accounts) {
    TextFile file;
    ReadResult read = OpenToRead(file, kSettingsFileName);
    if (!read) {
        return read;
    }
    Settings held;
    std::vector<std::string> listed;
    if (!ReadSettings(LinesOf(file), held, listed)) {
        return BeyondTheBound("accounts");
    }
    file.Close();
    settings = held;
    accounts = std::move(listed);
    return read;
}

bool ReadSettings(const LineSource& lines, Settings& settings, std::vector<std::string>& accounts) {
    std::string line;
    for (int32_t Settings::*value : kSettingsLines) {
        // A line that is not there reads as empty, which converts to 0.
        if (!lines(line)) {
            line.clear();
        }
        settings.*value = ParseSettingsNumber(line);
    }
    accounts.clear();
    return ReadNames(lines, accounts);
}

WriteResult WriteSettings(const Settings& settings, const std::vector<std::string>& accounts) {
    if (accounts.size() > kMaxNames) {
        return BoundReached("accounts", "Username");
    }
    return Written([&]() -> WriteResult {
        TextFile file;
        // A file the player could not read back would stop the next start.
        if (!file.Open(kSettingsFileName, TextFile::Mode::Rewrite, TextFile::Access::OwnerReadWrite)) {
            return {false, file.OpenErrorText()};
        }
        for (int32_t Settings::*value : kSettingsLines) {
            file.WriteString(std::to_string(settings.*value) + "\n");
        }
        for (const std::string& account : accounts) {
            file.WriteString(account + "\n");
        }
        file.Close();
        return {true, {}};
    });
}

SettingsSaved SaveSettings(const SettingsSave& save) {
    SaveLock lock;
    if (lock.Refused()) {
        return {SaveLock::Refusal(), save.accounts};
    }
    Settings settings = save.settings;
    Settings held;
    std::vector<std::string> heldAccounts;
    ReadResult now;
    try {
        now = ReadSettings(held, heldAccounts);
    } catch (const files::FileError& error) {
        now = {ReadResult::Outcome::Unreadable, error.reason()};
    }
    if (!now.Found()) {
        if (now.outcome != ReadResult::Outcome::Missing && !save.replaceUnreadable) {
            return {{false,
                     "it could not be read again before saving, to keep what another ORVELIN saved in it: " +
                         now.reason},
                    save.accounts};
        }
        return {WriteSettings(settings, save.accounts), save.accounts};
    }
    if (save.keepFileNumbers) {
        settings = held;
    }
    std::vector<std::string> accounts = MergeAccounts(save.readAccounts, save.accounts, heldAccounts);
    heldAccounts = {};
    if (save.arrange) {
        accounts = save.arrange(accounts);
    }
    return {WriteSettings(settings, accounts), std::move(accounts)};
}

ReadResult ReadLastUsed(std::string& username, std::string& character) {
    TextFile file;
    file.SetSizeLimit(kLastUsedSizeLimit);
    ReadResult read = OpenToRead(file, kLastUsedFileName);
    if (!read) {
        return read;
    }
    ReadLastUsed(LinesOf(file), username, character);
    file.Close();
    return read;
}

void ReadLastUsed(const LineSource& lines, std::string& username, std::string& character) {
    if (!lines(username)) {
        username.clear();
    }
    if (!lines(character)) {
        character.clear();
    }
}

WriteResult WriteLastUsed(const std::string& username, const std::string& character) {
    return Written([&]() -> WriteResult {
        TextFile file;
        file.SetSizeLimit(kLastUsedSizeLimit);
        if (!file.Open(kLastUsedFileName, TextFile::Mode::Rewrite)) {
            return {false, file.OpenErrorText()};
        }
        file.WriteString(username + "\n");
        file.WriteString(character + "\n");
        file.Close();
        return {true, {}};
    });
}

ReadResult ReadCharacterList(const std::string& account, std::vector<std::string>& characters) {
    if (!CanBeAccountFileName(account)) {
        return {};
    }
    TextFile file;
    ReadResult read = OpenToRead(file, account);
    if (!read) {
        return read;
    }
    std::vector<std::string> listed;
    if (!ReadCharacterList(LinesOf(file), listed)) {
        return BeyondTheBound("characters");
    }
    file.Close();
    characters = std::move(listed);
    return read;
}

bool ReadCharacterList(const LineSource& lines, std::vector<std::string>& characters) {
    characters.clear();
    return ReadNames(lines, characters);
}

WriteResult AppendCharacter(const std::string& account, const std::string& character) {
    if (std::string why = WhyNotAccountFileName(account); !why.empty()) {
        return {false, why};
    }
    SaveLock lock;
    if (lock.Refused()) {
        return SaveLock::Refusal();
    }
    return Written([&]() -> WriteResult {
        // Counted under the lock, so that two ORVELINs adding at once cannot pass the bound together.
        if (size_t held = 0; CountLines(account, held) && held >= kMaxNames) {
            return held > kMaxNames ? WriteResult{false, BeyondTheBound("characters").reason}
                                    : BoundReached("characters", "Character");
        }
        TextFile file;
        if (!file.Open(account, TextFile::Mode::Append)) {
            return {false, file.OpenErrorText()};
        }
        file.WriteString(character + "\n");
        file.Close();
        return {true, {}};
    });
}

WriteResult RemoveCharacter(const std::string& account, const std::string& character) {
    if (std::string why = WhyNotAccountFileName(account); !why.empty()) {
        return {false, why};
    }
    SaveLock lock;
    if (lock.Refused()) {
        return SaveLock::Refusal();
    }
    return Written([&]() -> WriteResult {
        std::vector<std::string> lines;
        TextFile list;
        if (!list.Open(account, TextFile::Mode::Read)) {
            return {false, list.OpenErrorText()};
        }
        if (!ReadNames(LinesOf(list), lines)) {
            return {false, BeyondTheBound("characters").reason};
        }
        list.Close();
        TextFile file;
        if (!file.Open(account, TextFile::Mode::Rewrite)) {
            return {false, file.OpenErrorText()};
        }
        for (const std::string& kept : lines) {
            if (kept != character) {
                file.WriteString(kept + "\n");
            }
        }
        file.Close();
        return {true, {}};
    });
}

std::string TemplateName(const std::string& character) { return character + kTemplateSuffix; }

// One that is there but cannot be read, too large ones too, is of no use to express login.
bool TemplateExists(const std::string& character) { return ReadTemplateState(character).Found(); }

ReadResult ReadTemplateState(const std::string& character) {
    if (!CanBeFileName(TemplateName(character))) {
        return {};
    }
    TextFile file;
    return OpenToRead(file, TemplateName(character));
}

}  // namespace store
