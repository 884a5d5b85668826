// The substitute game client. Started with arguments (as the account site starts it) it stays up for a
// while so that the launcher's process detection can see it. Started with no arguments (as express
// login starts it) it reads ClientPrefs.def from its current directory, checks the account in it
// against accounts.txt beside the executable, and exits. Either way it records what it did in
// client.log beside the executable, with its working folder and arguments; it never records a password.
// The same source builds as a native program and as a Windows one, for Wine.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::string ExecutablePath() {
    char buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

std::string WorkingFolder() {
    char buffer[MAX_PATH * 4];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

// FILE_APPEND_DATA alone makes every write an append, as O_APPEND does.
void AppendLine(const std::string& path, const std::string& line) {
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

// The thread model of the cross compiler may have no std::this_thread.
void SleepSeconds(int seconds) { Sleep(static_cast<DWORD>(seconds) * 1000); }
#else
constexpr char kSeparator = '/';

std::string ExecutablePath() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length <= 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

std::string WorkingFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

void AppendLine(const std::string& path, const std::string& line) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

void SleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }
#endif

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t separator = path.rfind(kSeparator);
    if (separator == std::string::npos) {
        return ".";
    }
    return path.substr(0, separator == 0 ? 1 : separator);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == kSeparator ? folder + name : folder + kSeparator + name;
}

void Log(const std::string& message) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
    // One append per line, so concurrent clients do not interleave within a line.
    AppendLine(InFolder(ExecutableFolder(), "client.log"),
               std::string(stamp) + " pid=" + std::to_string(ProcessId()) + " " + message + "\n");
}

// Where it runs and how it was called: the launcher's part of the hand-off.
std::string Circumstances(int argc, char** argv) {
    std::string text = "folder=\"" + WorkingFolder() + "\" arguments=" + std::to_string(argc - 1);
    for (int i = 1; i < argc; ++i) {
        text += std::string(" \"") + argv[i] + "\"";
    }
    return text;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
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
    if (equals == std::string::npos) {
        return false;
    }
    size_t end = equals;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    size_t begin = end;
    while (begin > 0 && IsIdentifierCharacter(line[begin - 1])) {
        --begin;
    }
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
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        size_t second = line.find('\t', tab + 1);
        accounts.push_back(
            {line.substr(0, tab),
             line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1)});
    }
    return accounts;
}

int RunFromPrefs(const std::string& circumstances) {
    const std::string prefsPath = InFolder(WorkingFolder(), "ClientPrefs.def");
    auto lines = ReadLines("ClientPrefs.def");
    if (!lines) {
        Log(circumstances + " prefs=missing file=\"" + prefsPath + "\" login=rejected reason=no-prefs-file");
        return 1;
    }
    std::optional<std::string> userName, password, requireParams, netEnabled;
    for (const std::string& line : *lines) {
        std::string key, value;
        if (!SplitSetting(line, key, value)) {
            continue;
        }
        // The first of several lines with one key wins.
        if (key == "userName" && !userName) {
            userName = value;
        }
        if (key == "password" && !password) {
            password = value;
        }
        if (key == "requireCommandLineParams" && !requireParams) {
            requireParams = value;
        }
        if (key == "netEnabled" && !netEnabled) {
            netEnabled = value;
        }
    }

    std::string report = circumstances + " prefs=read file=\"" + prefsPath + "\"";
    report += " lines=" + std::to_string(lines->size());
    report += " requireCommandLineParams=" + requireParams.value_or("missing");
    report += " netEnabled=" + netEnabled.value_or("missing");
    report += " account=" + (userName ? "\"" + *userName + "\"" : std::string("missing"));
    // Whether the file held a password at all, never what it was.
    report += std::string(" password=") + (!password ? "missing" : password->empty() ? "empty" : "present");

    std::string verdict = "accepted";
    if (requireParams.value_or("true") != "false") {
        verdict = "rejected reason=command-line-params-required";
    } else if (!userName || !password) {
        verdict = "rejected reason=no-credentials";
    } else {
        verdict = "rejected reason=unknown-account";
        for (const Account& account : ReadAccounts(ExecutableFolder() + "/accounts.txt")) {
            if (account.name != *userName) {
                continue;
            }
            verdict = account.password == *password ? "accepted" : "rejected reason=wrong-password";
            break;
        }
    }
    Log(report + " login=" + verdict);
    return verdict == "accepted" ? 0 : 1;
}

int RunFromLauncher(int argc, char** argv, const std::string& circumstances) {
    int stay = kDefaultStaySeconds;
    if (const char* value = std::getenv(kStayVariable); value && *value) {
        stay = std::atoi(value);
    }
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind(kStayOption, 0) == 0) {
            stay = std::atoi(argument.c_str() + std::string(kStayOption).size());
        }
    }
    Log("started " + circumstances + " stay-seconds=" + std::to_string(stay));
    SleepSeconds(stay > 0 ? stay : 0);
    Log("ended");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string circumstances = Circumstances(argc, argv);
    return argc > 1 ? RunFromLauncher(argc, argv, circumstances) : RunFromPrefs(circumstances);
}
