#include "platform/chromium/browser_launch.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/chromium/pipe_transport.h"
#include "platform/chromium/profile_owner.h"

extern char** environ;

namespace chromium {

namespace {

const char* const kBrowserNames[] = {"chromium",          "chromium-browser",      "google-chrome-stable",
                                     "google-chrome",     "microsoft-edge-stable", "brave-browser"};

// The keeper's status records: the pids once the browser runs, then its exit followed by its stderr tail.
constexpr char kStartedRecord = 'P';
constexpr char kExitRecord = 'X';

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Everything the keeper needs, built before the fork: after it only async-signal-safe calls are made.
struct KeeperPlan {
    std::vector<char*> browserArgv;
    std::vector<char*> removeArgv;
    std::string singletonLink;    // the profile's SingletonSocket
    std::string temporaryFolder;  // the folder that holds the profile
    char** environment = nullptr;
    const char* executable = nullptr;
    int fds[8];  // see the layout below
};

// The keeper's descriptors once moved into place.
enum KeeperFd : int {
    kToBrowserRead = 3,
    kToBrowserWrite = 4,
    kFromBrowserRead = 5,
    kFromBrowserWrite = 6,
    kControlRead = 7,
    kStatusWrite = 8,
    kStderrRead = 9,
    kStderrWrite = 10,
    kFirstFreeFd = 11,
};

void CloseFrom(int first) {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0) {
        return;
    }
#endif
    long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = first; fd < (limit > 0 ? limit : 4096); ++fd) {
        ::close(fd);
    }
}

void ResetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void Ignore(int signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(signal, &ignore, nullptr);
}

void WriteFully(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void RunBrowserChild(const KeeperPlan& plan) {
    ResetSignals();
    ::setpgid(0, 0);
    ::dup2(kStderrWrite, 2);
    ::dup2(kStderrWrite, 1);
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull > 0) {
        ::dup2(devNull, 0);
        ::close(devNull);
    }
    ::dup2(kFromBrowserWrite, 4);  // fd 3 already holds the read end of the pipe to the browser
    CloseFrom(5);
    ::execve(plan.executable, plan.browserArgv.data(), plan.environment);
    static const char message[] = "the browser could not be started (execve failed)\n";
    WriteFully(2, message, sizeof message - 1);
    ::_exit(127);
}

// The last bytes the browser wrote to stderr, for the diagnostic of a failed start.
struct Tail {
    char bytes[16384];
    std::size_t size = 0;

    void Append(const char* data, std::size_t count) {
        if (count >= sizeof bytes) {
            std::memcpy(bytes, data + count - sizeof bytes, sizeof bytes);
            size = sizeof bytes;
            return;
        }
        if (size + count > sizeof bytes) {
            std::size_t drop = size + count - sizeof bytes;
            std::memmove(bytes, bytes + drop, size - drop);
            size -= drop;
        }
        std::memcpy(bytes + size, data, count);
        size += count;
    }
};

void ReapAll(pid_t browser, bool& browserDone, int& browserStatus) {
    for (;;) {
        int status = 0;
        pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended <= 0) {
            return;
        }
        if (ended == browser) {
            browserDone = true;
            browserStatus = status;
        }
    }
}

bool HasChildren() {
    int status = 0;
    pid_t ended = ::waitpid(-1, &status, WNOHANG);
    return !(ended < 0 && errno == ECHILD);
}

// The folder the browser made beside the profile for its singleton socket, as the profile's link names
// it: "<temporary folder>/<one name>/SingletonSocket". A browser that was killed leaves it behind. Null
// when the link names anything else. Cuts the link text in place; only async-signal-safe calls.
char* SingletonFolder(char* link, const std::string& temporaryFolder) {
    static const char kSocket[] = "/SingletonSocket";
    const std::size_t socketLength = sizeof kSocket - 1;
    const std::size_t folderLength = temporaryFolder.size();
    std::size_t length = std::strlen(link);
    if (length <= folderLength + 1 + socketLength ||
        std::memcmp(link, temporaryFolder.data(), folderLength) != 0 || link[folderLength] != '/' ||
        std::memcmp(link + length - socketLength, kSocket, socketLength) != 0) {
        return nullptr;
    }
    link[length - socketLength] = '\0';
    const char* name = link + folderLength + 1;
    if (std::strchr(name, '/') != nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return nullptr;
    }
    return link;
}

[[noreturn]] void RunKeeper(const KeeperPlan& plan) {
    ::setsid();
    ResetSignals();
    Ignore(SIGPIPE);
    Ignore(SIGHUP);
    Ignore(SIGINT);
    Ignore(SIGQUIT);
    // The browser's own helpers are reparented to us when it ends, so we can see them gone.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);

    // Our descriptors into a fixed layout, every other one closed: the keeper must not hold on to the
    // program's display connection or files.
    int moved[8];
    for (int i = 0; i < 8; ++i) {
        moved[i] = ::fcntl(plan.fds[i], F_DUPFD_CLOEXEC, 64);
    }
    for (int i = 0; i < 8; ++i) {
        ::dup2(moved[i], kToBrowserRead + i);
    }
    CloseFrom(kFirstFreeFd);
    // Nor its standard descriptors: a terminal or a pipe reading the program's output would otherwise
    // stay open until the browser ends.
    int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        if (devNull > 2) {
            ::close(devNull);
        }
    }

    pid_t browser = ::fork();
    if (browser == 0) {
        RunBrowserChild(plan);
    }
    ::close(kToBrowserRead);
    ::close(kFromBrowserWrite);
    ::close(kStderrWrite);
    if (browser < 0) {
        char record[1 + 4] = {kExitRecord};
        int32_t status = 127;
        std::memcpy(record + 1, &status, 4);
        WriteFully(kStatusWrite, record, sizeof record);
        ::_exit(1);
    }
    {
        char record[1 + 8] = {kStartedRecord};
        int32_t pids[2] = {static_cast<int32_t>(browser), static_cast<int32_t>(::getpid())};
        std::memcpy(record + 1, pids, 8);
        WriteFully(kStatusWrite, record, sizeof record);
    }

    static Tail tail;
    static char scratch[65536];
    bool controlOpen = true;
    bool stderrOpen = true;
    bool fromBrowserOpen = true;
    bool browserDone = false;
    int browserStatus = 0;
    while (!browserDone) {
        pollfd watched[3];
        int count = 0;
        if (controlOpen) {
            watched[count++] = {kControlRead, POLLIN, 0};
        }
        if (stderrOpen) {
            watched[count++] = {kStderrRead, POLLIN, 0};
        }
        // Only once the program has let go: until then the replies are its to read.
        if (!controlOpen && fromBrowserOpen) {
            watched[count++] = {kFromBrowserRead, POLLIN, 0};
        }
        ::poll(watched, count, 100);
        for (int i = 0; i < count; ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            ssize_t got = ::read(watched[i].fd, scratch, sizeof scratch);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                ::close(watched[i].fd);
                if (watched[i].fd == kControlRead) {
                    controlOpen = false;
                } else if (watched[i].fd == kStderrRead) {
                    stderrOpen = false;
                } else {
                    fromBrowserOpen = false;
                }
            } else if (watched[i].fd == kStderrRead) {
                tail.Append(scratch, static_cast<std::size_t>(got));
            }
        }
        ReapAll(browser, browserDone, browserStatus);
    }
    ::close(kToBrowserWrite);
    if (fromBrowserOpen) {
        ::close(kFromBrowserRead);
    }
    if (controlOpen) {
        ::close(kControlRead);
    }

    // The stderr the browser wrote just before it ended is the useful part of a diagnostic.
    for (int round = 0; stderrOpen && round < 5; ++round) {
        pollfd one{kStderrRead, POLLIN, 0};
        if (::poll(&one, 1, 20) <= 0) {
            break;
        }
        ssize_t got = ::read(kStderrRead, scratch, sizeof scratch);
        if (got <= 0) {
            break;
        }
        tail.Append(scratch, static_cast<std::size_t>(got));
    }
    {
        char record[1 + 4] = {kExitRecord};
        int32_t status = browserStatus;
        std::memcpy(record + 1, &status, 4);
        WriteFully(kStatusWrite, record, sizeof record);
        WriteFully(kStatusWrite, tail.bytes, tail.size);
        ::close(kStatusWrite);
    }
    if (stderrOpen) {
        ::close(kStderrRead);
    }

    // The browser's helper processes end by themselves once it has gone; those that do not are ended.
    for (int round = 0; round < 30 && HasChildren(); ++round) {
        ::usleep(100000);
        ReapAll(browser, browserDone, browserStatus);
    }
    if (HasChildren()) {
        ::kill(-browser, SIGKILL);
        for (int round = 0; round < 20 && HasChildren(); ++round) {
            ::usleep(50000);
            ReapAll(browser, browserDone, browserStatus);
        }
    }

    // rm -rf -- [singleton folder] profile: the profile last, so that once it has gone all has.
    static char link[4096];
    char* removeArgv[8] = {};
    std::size_t removeCount = 0;
    for (std::size_t i = 0; i + 2 < plan.removeArgv.size(); ++i) {
        removeArgv[removeCount++] = plan.removeArgv[i];
    }
    ssize_t linkLength = ::readlink(plan.singletonLink.c_str(), link, sizeof link - 1);
    if (linkLength > 0) {
        link[linkLength] = '\0';
        if (char* folder = SingletonFolder(link, plan.temporaryFolder)) {
            removeArgv[removeCount++] = folder;
        }
    }
    removeArgv[removeCount] = plan.removeArgv[plan.removeArgv.size() - 2];

    pid_t remover = ::fork();
    if (remover == 0) {
        int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execve(removeArgv[0], removeArgv, plan.environment);
        ::_exit(127);
    }
    if (remover > 0) {
        int status = 0;
        while (::waitpid(remover, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::_exit(0);
}

bool MakePipe(int fds[2]) {
    return ::pipe2(fds, O_CLOEXEC) == 0;
}

void CloseAll(std::initializer_list<int*> fds) {
    for (int* fd : fds) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

// Reads exactly size bytes before the deadline.
bool ReadExactly(int fd, char* data, std::size_t size, Deadline deadline) {
    while (size > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The profile's settings that keep the browser from offering to save passwords or to translate. False
// when they could not be written whole: the browser would then offer to save the password.
bool WriteProfilePreferences(const std::string& profile) {
    std::string folder = profile + "/Default";
    ::mkdir(folder.c_str(), 0700);
    std::ofstream preferences(folder + "/Preferences");
    preferences << R"({"credentials_enable_service":false,"credentials_enable_autosignin":false,)"
                << R"("profile":{"password_manager_enabled":false,"password_manager_leak_detection":false},)"
                << R"("autofill":{"profile_enabled":false,"credit_card_enabled":false},)"
                << R"("translate":{"enabled":false},"browser":{"check_default_browser":false},)"
                << R"("session":{"restore_on_startup":5}})";
    preferences.close();
    return !preferences.fail();
}

}  // namespace

std::string FindBrowserExecutable(const char* chromePath, const char* path) {
    if (chromePath != nullptr && IsExecutableFile(chromePath)) {
        return chromePath;
    }
    std::string folders = path != nullptr ? path : "";
    for (const char* name : kBrowserNames) {
        std::size_t begin = 0;
        while (begin <= folders.size()) {
            std::size_t end = folders.find(':', begin);
            if (end == std::string::npos) {
                end = folders.size();
            }
            std::string folder = folders.substr(begin, end - begin);
            if (!folder.empty()) {
                std::string candidate = folder + "/" + name;
                if (IsExecutableFile(candidate)) {
                    return candidate;
                }
            }
            begin = end + 1;
        }
    }
    return {};
}

std::vector<std::string> BrowserArguments(const std::string& executable, const std::string& profile, bool headless,
                                          const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {
        executable,
        "--remote-debugging-pipe",
        "--user-data-dir=" + profile,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--password-store=basic",
        "--use-mock-keychain",
        "--disable-extensions",
        "--disable-client-side-phishing-detection",
        "--disable-domain-reliability",
        "--disable-breakpad",
        "--no-pings",
        "--metrics-recording-only",
        "--no-service-autorun",
        "--disable-search-engine-choice-screen",
        "--disable-session-crashed-bubble",
        "--hide-crash-restore-bubble",
        "--noerrdialogs",
        "--disable-quic",
        "--disable-features=PasswordManagerOnboarding,PasswordLeakDetection,AutofillServerCommunication,"
        "Translate,MediaRouter,OptimizationHints,InterestFeedContentSuggestions,CertificateTransparencyComponentUpdater",
    };
    if (::geteuid() == 0) {
        // Chromium refuses to run as root with its sandbox.
        arguments.push_back("--no-sandbox");
    }
    if (headless) {
        arguments.push_back("--headless=new");
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("about:blank");
    return arguments;
}

bool LaunchBrowser(const LaunchOptions& options, LaunchedBrowser& launched, std::string& error) {
    std::string executable = options.executable;
    if (executable.empty()) {
        executable = FindBrowserExecutable(std::getenv("CHROME_PATH"), std::getenv("PATH"));
    }
    if (executable.empty() || !IsExecutableFile(executable)) {
        error = "no Chromium-family browser was found (set CHROME_PATH or put chromium on PATH)";
        return false;
    }
    bool headless = options.headless.value_or(std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);

    const char* temporary = std::getenv("TMPDIR");
    std::string temporaryFolder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
    // The one place that makes profiles is the one that clears those a killed keeper left.
    RemoveStaleProfiles(temporaryFolder);
    std::string pattern = temporaryFolder + "/" + kProfilePrefix + "XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (::mkdtemp(folder.data()) == nullptr) {
        error = std::string("cannot make a profile folder: ") + std::strerror(errno);
        return false;
    }
    std::string profile = folder.data();
    if (!WriteProfilePreferences(profile)) {
        error = "cannot write the browser profile's preferences in " + profile;
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        return false;
    }

    std::vector<std::string> arguments = BrowserArguments(executable, profile, headless, options.extraArguments);
    std::vector<std::string> removeArguments = {"/bin/rm", "-rf", "--", profile};
    KeeperPlan plan;
    for (std::string& argument : arguments) {
        plan.browserArgv.push_back(argument.data());
    }
    plan.browserArgv.push_back(nullptr);
    for (std::string& argument : removeArguments) {
        plan.removeArgv.push_back(argument.data());
    }
    plan.removeArgv.push_back(nullptr);
    plan.singletonLink = profile + "/SingletonSocket";
    plan.temporaryFolder = temporaryFolder;
    plan.environment = environ;
    plan.executable = executable.c_str();

    int toBrowser[2] = {-1, -1};
    int fromBrowser[2] = {-1, -1};
    int control[2] = {-1, -1};
    int status[2] = {-1, -1};
    int errors[2] = {-1, -1};
    auto closeEverything = [&] {
        CloseAll({&toBrowser[0], &toBrowser[1], &fromBrowser[0], &fromBrowser[1], &control[0], &control[1],
                  &status[0], &status[1], &errors[0], &errors[1]});
    };
    if (!MakePipe(toBrowser) || !MakePipe(fromBrowser) || !MakePipe(control) || !MakePipe(status) ||
        !MakePipe(errors)) {
        error = std::string("cannot make the browser's pipes: ") + std::strerror(errno);
        closeEverything();
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        return false;
    }
    int layout[8] = {toBrowser[0], toBrowser[1], fromBrowser[0], fromBrowser[1],
                     control[0],   status[1],    errors[0],      errors[1]};
    std::memcpy(plan.fds, layout, sizeof layout);

    // Twice forked, so the keeper is nobody's child here and can never become our zombie.
    pid_t middle = ::fork();
    if (middle == 0) {
        pid_t keeper = ::fork();
        if (keeper == 0) {
            RunKeeper(plan);
        }
        ::_exit(keeper < 0 ? 1 : 0);
    }
    CloseAll({&toBrowser[0], &fromBrowser[1], &control[0], &status[1], &errors[0], &errors[1]});
    if (middle < 0) {
        error = std::string("cannot start the browser keeper: ") + std::strerror(errno);
        closeEverything();
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        return false;
    }
    int middleStatus = 0;
    while (::waitpid(middle, &middleStatus, 0) < 0 && errno == EINTR) {
    }

    char record[1 + 8];
    if (!ReadExactly(status[0], record, sizeof record, SteadyClock::now() + std::chrono::seconds(10)) ||
        record[0] != kStartedRecord) {
        error = "the browser keeper did not start the browser";
        closeEverything();
        return false;
    }
    int32_t pids[2];
    std::memcpy(pids, record + 1, 8);
    launched.pid = pids[0];
    launched.keeperPid = pids[1];
    // Without it the profile is only removed by its keeper, as before; the browser runs all the same.
    WriteProfileOwner(profile, launched.keeperPid, launched.pid);
    launched.executable = executable;
    launched.profile = profile;
    launched.toBrowser = toBrowser[1];
    launched.fromBrowser = fromBrowser[0];
    launched.keeperControl = control[1];
    launched.keeperStatus = status[0];
    return true;
}

std::string ReadKeeperReport(int keeperStatus, std::chrono::milliseconds limit) {
    Deadline deadline = SteadyClock::now() + limit;
    std::string report;
    char chunk[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            break;
        }
        pollfd one{keeperStatus, POLLIN, 0};
        if (::poll(&one, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        ssize_t got = ::read(keeperStatus, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        report.append(chunk, static_cast<std::size_t>(got));
    }
    std::size_t exitAt = report.find(kExitRecord);
    if (exitAt == std::string::npos || report.size() < exitAt + 5) {
        return "the browser did not answer in time";
    }
    int32_t status = 0;
    std::memcpy(&status, report.data() + exitAt + 1, 4);
    std::string text;
    if (WIFEXITED(status)) {
        text = "the browser exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        text = "the browser was ended by signal " + std::to_string(WTERMSIG(status));
    } else {
        text = "the browser ended";
    }
    // Its last few lines say why.
    std::string tail = report.substr(exitAt + 5);
    std::size_t begin = tail.size();
    for (int lines = 0; begin > 0 && lines < 12;) {
        --begin;
        if (tail[begin] == '\n' && begin + 1 < tail.size()) {
            ++lines;
        }
    }
    std::string lastLines = tail.substr(begin);
    if (!lastLines.empty()) {
        text += ":\n" + lastLines;
    }
    return text;
}

}  // namespace chromium
