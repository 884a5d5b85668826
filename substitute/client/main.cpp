// The substitute game client. Started with arguments (as the account site starts it) it stays up for a
// while so that the launcher's process detection can see it. Started with no arguments (as express
// login starts it) it reads ClientPrefs.def from its current directory, checks the account in it
// against accounts.txt beside the executable, and exits. Either way it records what it did in
// client.log beside the executable; it never records a password.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDefaultStaySeconds = 30;
constexpr const char* kStayVariable = "HORIZONS_CLIENT_STAY_SECONDS";
constexpr const char* kStayOption = "--stay-seconds=";

std::string ExecutableFolder() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

void Log(const std::string& message) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
    std::string line = std::string(stamp) + " pid=" + std::to_string(getpid()) + " " + message + "\n";
    // One append per line, so concurrent clients do not interleave within a line.
    int fd =
        open((ExecutableFolder() + "/client.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool IsIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The game's own reading of a line "<type> <key> = <value>": the key before the first '=', the value
// after it; a quoted value runs from the first to the last double quote, so it may hold quotes itself.
bool SplitSetting(const std::string& line, std::string& key, std::string& value) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    size_t end = equals;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    size_t begin = end;
    while (begin > 0 && IsIdentifierCharacter(line[begin - 1])) --begin;
    key = line.substr(begin, end - begin);
    std::string rest = Trim(line.substr(equals + 1));
    size_t open = rest.find('"');
    size_t close = rest.rfind('"');
    value = (open != std::string::npos && close > open) ? rest.substr(open + 1, close - open - 1) : rest;
    return !key.empty();
}

struct Account {
    std::string name;
    std::string password;
};

// accounts.txt: one account a line, "name<TAB>password<TAB>character,character"; '#' starts a comment line.
std::vector<Account> ReadAccounts(const std::string& path) {
    std::vector<Account> accounts;
    for (const std::string& line : ReadLines(path).value_or(std::vector<std::string>{})) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        size_t second = line.find('\t', tab + 1);
        accounts.push_back(
            {line.substr(0, tab),
             line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1)});
    }
    return accounts;
}

int RunFromPrefs() {
    auto lines = ReadLines("ClientPrefs.def");
    if (!lines) {
        Log("prefs=missing login=rejected reason=no-prefs-file");
        return 1;
    }
    std::optional<std::string> userName, password, requireParams, netEnabled;
    for (const std::string& line : *lines) {
        std::string key, value;
        if (!SplitSetting(line, key, value)) continue;
        // The first of several lines with one key wins.
        if (key == "userName" && !userName) userName = value;
        if (key == "password" && !password) password = value;
        if (key == "requireCommandLineParams" && !requireParams) requireParams = value;
        if (key == "netEnabled" && !netEnabled) netEnabled = value;
    }

    std::string report = "prefs=read";
    report += " requireCommandLineParams=" + requireParams.value_or("missing");
    report += " netEnabled=" + netEnabled.value_or("missing");
    report += " account=" + (userName ? "\"" + *userName + "\"" : std::string("missing"));

    std::string verdict = "accepted";
    if (requireParams.value_or("true") != "false") {
        verdict = "rejected reason=command-line-params-required";
    } else if (!userName || !password) {
        verdict = "rejected reason=no-credentials";
    } else {
        verdict = "rejected reason=unknown-account";
        for (const Account& account : ReadAccounts(ExecutableFolder() + "/accounts.txt")) {
            if (account.name != *userName) continue;
            verdict = account.password == *password ? "accepted" : "rejected reason=wrong-password";
            break;
        }
    }
    Log(report + " login=" + verdict);
    return verdict == "accepted" ? 0 : 1;
}

int RunFromLauncher(int argc, char** argv) {
    int stay = kDefaultStaySeconds;
    if (const char* value = std::getenv(kStayVariable); value && *value) stay = std::atoi(value);
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind(kStayOption, 0) == 0)
            stay = std::atoi(argument.c_str() + std::string(kStayOption).size());
    }
    // The arguments may carry a session ticket, so only their number is recorded.
    Log("started arguments=" + std::to_string(argc - 1) + " stay-seconds=" + std::to_string(stay));
    std::this_thread::sleep_for(std::chrono::seconds(stay > 0 ? stay : 0));
    Log("ended");
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return argc > 1 ? RunFromLauncher(argc, argv) : RunFromPrefs(); }
