#include "store/store.h"

#include <climits>
#include <string_view>

#include "framework/text_file.h"

namespace store {

using framework::TextFile;

namespace {

bool OpenToRead(TextFile& file, const std::string& name) {
    return CanBeFileName(name) && file.Open(name, TextFile::Mode::Read);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

LineSource LinesOf(TextFile& file) {
    return [&file](std::string& line) { return file.ReadLine(line); };
}

}  // namespace

bool CanBeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool CanBeAccountFileName(const std::string& name) {
    if (!CanBeFileName(name)) return false;
    std::string_view suffix = kTemplateSuffix;
    bool isTemplate = name.size() >= suffix.size() &&
                      EqualsNoCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
    return !isTemplate && !EqualsNoCase(name, kSettingsFileName) && !EqualsNoCase(name, kLastUsedFileName) &&
           !EqualsNoCase(name, kRememberPasswordsFileName);
}

int32_t ParseSettingsNumber(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) return static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

ReadResult ReadSettings(Settings& settings, std::vector<std::string>& accounts) {
    TextFile file;
    if (!file.Open(kSettingsFileName, TextFile::Mode::Read)) {
        if (file.OpenFoundNoFile()) return {};
        return {ReadResult::Outcome::Unreadable, file.OpenErrorText()};
    }
    ReadSettings(LinesOf(file), settings, accounts);
    file.Close();
    return {ReadResult::Outcome::Found, {}};
}

void ReadSettings(const LineSource& lines, Settings& settings, std::vector<std::string>& accounts) {
    int32_t* values[] = {&settings.timingDelay, &settings.retries, &settings.discoveryMode,
                         &settings.expressMode, &settings.closeBrowser};
    std::string line;
    for (int32_t* value : values) {
        // A line that is not there reads as empty, which converts to 0.
        if (!lines(line)) line.clear();
        *value = ParseSettingsNumber(line);
    }
    accounts.clear();
    while (lines(line)) accounts.push_back(line);
}

WriteResult WriteSettings(const Settings& settings, const std::vector<std::string>& accounts) {
    TextFile file;
    if (!file.Open(kSettingsFileName, TextFile::Mode::Rewrite)) return {false, file.OpenErrorText()};
    for (int32_t value : {settings.timingDelay, settings.retries, settings.discoveryMode,
                          settings.expressMode, settings.closeBrowser}) {
        file.WriteString(std::to_string(value) + "\n");
    }
    for (const std::string& account : accounts) file.WriteString(account + "\n");
    file.Close();
    return {true, {}};
}

bool ReadLastUsed(std::string& username, std::string& character) {
    TextFile file;
    if (!file.Open(kLastUsedFileName, TextFile::Mode::Read)) return false;
    ReadLastUsed(LinesOf(file), username, character);
    file.Close();
    return true;
}

void ReadLastUsed(const LineSource& lines, std::string& username, std::string& character) {
    if (!lines(username)) username.clear();
    if (!lines(character)) character.clear();
}

void WriteLastUsed(const std::string& username, const std::string& character) {
    TextFile file;
    if (!file.Open(kLastUsedFileName, TextFile::Mode::Rewrite)) return;
    file.WriteString(username + "\n");
    file.WriteString(character + "\n");
    file.Close();
}

bool ReadCharacterList(const std::string& account, std::vector<std::string>& characters) {
    TextFile file;
    if (!CanBeAccountFileName(account) || !file.Open(account, TextFile::Mode::Read)) return false;
    ReadCharacterList(LinesOf(file), characters);
    file.Close();
    return true;
}

void ReadCharacterList(const LineSource& lines, std::vector<std::string>& characters) {
    characters.clear();
    std::string line;
    while (lines(line)) characters.push_back(line);
}

void AppendCharacter(const std::string& account, const std::string& character) {
    if (!CanBeAccountFileName(account)) return;
    TextFile file;
    if (!file.Open(account, TextFile::Mode::Append)) return;
    file.WriteString(character + "\n");
    file.Close();
}

WriteResult RemoveCharacter(const std::string& account, const std::string& character) {
    if (!CanBeAccountFileName(account)) return {false, "it cannot be a file name"};
    std::vector<std::string> lines;
    TextFile list;
    if (!list.Open(account, TextFile::Mode::Read)) return {false, list.OpenErrorText()};
    std::string line;
    while (list.ReadLine(line)) lines.push_back(line);
    list.Close();
    TextFile file;
    if (!file.Open(account, TextFile::Mode::Rewrite)) return {false, file.OpenErrorText()};
    for (const std::string& kept : lines)
        if (kept != character) file.WriteString(kept + "\n");
    file.Close();
    return {true, {}};
}

std::string TemplateName(const std::string& character) { return character + kTemplateSuffix; }

bool TemplateExists(const std::string& character) {
    TextFile file;
    return OpenToRead(file, TemplateName(character));
}

ReadResult ReadTemplateState(const std::string& character) {
    TextFile file;
    if (OpenToRead(file, TemplateName(character))) return {ReadResult::Outcome::Found, {}};
    if (!CanBeFileName(TemplateName(character)) || file.OpenFoundNoFile()) return {};
    return {ReadResult::Outcome::Unreadable, file.OpenErrorText()};
}

}  // namespace store
