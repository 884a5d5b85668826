// The element searches of the login sequence on a real Chromium, on generated pages of growing size with
// the target near the start or at the end, and the time from starting the browser to its first complete
// page. Each search is measured three ways, round by round on the same pages and the same browser binary:
// ours through BrowserAutomation, Playwright's locators doing the same job, and the floor, one Playwright
// evaluate running our own page scripts. Prints median times, their ratios and the requests each of our
// calls sent over the DevTools pipe. Arguments, when given, replace the page sizes.
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_automation.h"
#include "platform/chromium/browser_discovery.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/page_scripts.h"
#include "platform/firefox/firefox_automation.h"
#include "platform/services.h"

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;
using nlohmann::json;

// Time comes from the steady clock, so a change of the system's date during a run cannot bend a
// wait.
class RealClock : public platform::Clock {
public:
    // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days. Only an
    // unsigned difference of two ticks means anything across the wrap.
    uint32_t GetTickCount() override {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
                .count());
    }
    void Sleep(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// Reports a successful snapshot but adds no process to the list, so a browser already running on
// the machine does not show up through this service.
class NoProcesses : public platform::ProcessList {
public:
    bool Snapshot(std::vector<platform::RunningProcess>&) override { return true; }
    platform::ProcessInstall InstallOf(const platform::RunningProcess&, const std::string&,
                                       const std::string&) override {
        return platform::ProcessInstall::Other;
    }
};

// Each start is refused as NotFound and each folder change fails, so nothing can be launched
// through this service during a benchmark.
class NoLauncher : public platform::Launcher {
public:
    bool ChangeDirectory(const std::string&) override { return false; }
    std::string CurrentDirectory() const override { return {}; }
    platform::StartResult SpawnNoWait(const std::string&, const std::vector<std::string>&,
                                      const std::vector<std::string>&) override {
        return {platform::StartResult::Cause::NotFound, {}, {}, 0, {}};
    }
    platform::StartResult CheckStart(const std::string&, const std::string&) const override {
        return {platform::StartResult::Cause::NotFound, {}, {}, 0, {}};
    }
};

// There are no drive mappings here, so a path resolves to itself.
class NoDrives : public platform::DriveMap {
public:
    std::string Resolve(const std::string& path) const override { return path; }
};

// Sends the text to stderr and returns at once, dropping the title and the icon. No dialog can
// halt the run, and the results on stdout stay free of messages.
class PrintedMessages : public platform::MessageBox {
public:
    void Show(const std::string& text, const std::string&, platform::MessageIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

// A page of exactly count elements in document.all: inputs scattered among text blocks, and the target
// pair, an input named "lastinput" and a <span>zz-last</span>, either first in the form or last.
std::string GeneratedPage(int count, bool targetFirst) {
    const std::string target = "<input name=\"lastinput\"><span>zz-last</span>";
    std::string page = "<!doctype html><html><head><title>Generated</title></head><body><form>";
    // A guess at 48 bytes an element, to spare most regrowth while appending. A page that needs
    // more still grows as usual.
    page.reserve(static_cast<size_t>(count) * 48);
    if (targetFirst) {
        page += target;
    }
    // With count 1000 this leaves 995. The loop makes 993 rows and the target pair adds 2, so with
    // the 5 fixed elements the total is 1000 again. Any element added to the fixed markup must be
    // taken off here too. A count below 7 skips the loop and still gives 7 elements.
    int remaining = count - 5;  // html, head, title, body, form
    for (int i = 0; i < remaining - 2; ++i) {
        // One row in 25 is an input, starting with row 0, so 993 rows hold 40 inputs named field0
        // to field975. None of them carries the target's name.
        if (i % 25 == 0) {
            page += "<input name=\"field" + std::to_string(i) + "\" value=\"v" + std::to_string(i) + "\">";
        } else {
            page += "<div class=\"row\" title=\"row " + std::to_string(i) + "\">Row " + std::to_string(i) +
                    " text</div>";
        }
    }
    if (!targetFirst) {
        page += target;
    }
    page += "</form></body></html>";
    return page;
}

// Takes its own copy, since sorting would otherwise reorder the caller's times. An empty list
// gives 0, and an even count gives the upper of the two middle values: 1, 2, 3, 4 yields 3.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// Polls every 2 ms, so a load time measured through it can be late by about that much plus one
// GetReadyState call. Gives up with false after 120 seconds.
bool WaitComplete(browser::BrowserAutomation& automation) {
    auto end = SteadyClock::now() + std::chrono::seconds(120);
    while (SteadyClock::now() < end) {
        if (automation.GetReadyState() == platform::kReadyStateComplete) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The first executable match wins, in PATH order. Empty PATH entries are skipped, so the current
// directory is not searched through them, and an unset PATH finds nothing.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) {
            continue;
        }
        std::string candidate = folder + "/" + name;
        if (chromium::IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

// The Playwright side: bench/peer/search_peer.mjs as a child, one JSON request a line on its stdin and
// one answer a line on its stdout.
class Peer {
public:
    // Ends the child on every way out of the scope, early returns included. Stop may have run
    // before, which does no harm.
    ~Peer() { Stop(); }

    // Empty on success, else the one line saying why there is no peer.
    std::string Start(const char* scriptName = "search_peer.mjs") {
        std::string node = FindOnPath("node");
        if (node.empty()) {
            return "peer: node not found";
        }
        const std::filesystem::path folder = ORVELIN_BENCH_PEER_DIR;
        // Looks for the installed package before anything is spawned, so a missing install gives a
        // useful line instead of a child that dies at once.
        if (!std::filesystem::exists(folder / "node_modules" / "playwright-core" / "package.json")) {
            return "peer: run npm ci --prefix bench/peer";
        }
        int toPeer[2];
        int fromPeer[2];
        // Close-on-exec keeps these descriptors out of other programs this process starts. A
        // browser holding a copy of the write end would keep the child's input open after Stop
        // closes ours, and the child would not see its end.
        if (::pipe2(toPeer, O_CLOEXEC) != 0) {
            return std::string("peer: pipe: ") + std::strerror(errno);
        }
        if (::pipe2(fromPeer, O_CLOEXEC) != 0) {
            ::close(toPeer[0]);
            ::close(toPeer[1]);
            return std::string("peer: pipe: ") + std::strerror(errno);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 do not carry the close-on-exec flag, so the child is left with
        // just its stdin and stdout ends. Its stderr stays the benchmark's own.
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
        std::string script = (folder / scriptName).string();
        // These pointers reach into node and script, so both strings have to live until
        // posix_spawn returns.
        char* argv[] = {node.data(), script.data(), nullptr};
        int failed = ::posix_spawn(&m_pid, node.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        // Stored before the result is looked at, so that Stop can close both ends when the spawn
        // failed.
        m_toPeer = toPeer[1];
        m_fromPeer = fromPeer[0];
        // posix_spawn returns the error number rather than setting errno. Clearing m_pid first
        // makes Stop skip the quit message and the wait, and only close the pipes.
        if (failed != 0) {
            m_pid = 0;
            Stop();
            return std::string("peer: cannot start node: ") + std::strerror(failed);
        }
        return {};
    }

    bool Running() const { return m_pid != 0; }
    pid_t Pid() const { return m_pid; }

    // The answer, or nothing when the peer failed; a failure is printed once and ends the peer.
    std::optional<json> Ask(const json& request, std::chrono::seconds limit = std::chrono::seconds(300)) {
        if (!Running()) {
            return std::nullopt;
        }
        // Dumping without indentation escapes line breaks inside strings, so the request is sure
        // to take exactly one line.
        std::string line = request.dump() + "\n";
        if (!WriteAll(line)) {
            return Fail("peer: its input closed");
        }
        std::optional<std::string> reply = ReadLine(SteadyClock::now() + limit);
        if (!reply) {
            return Fail("peer: no answer to " + request.value("cmd", std::string()));
        }
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // test catches together with valid JSON that is not an object.
        json answer = json::parse(*reply, nullptr, false);
        if (answer.is_discarded() || !answer.is_object()) {
            return Fail("peer: unreadable answer: " + *reply);
        }
        // An answer without an "ok" field counts as a failure, just like one where it is false.
        if (!answer.value("ok", false)) {
            return Fail("peer: " + request.value("cmd", std::string()) + ": " +
                        answer.value("error", std::string("failed")));
        }
        return answer;
    }

    // Ends the child in growing steps: a quit request with up to 10 seconds for a reply, closed
    // pipes with 10 more, SIGTERM with 5, then SIGKILL with 5. Safe to repeat, because it leaves
    // both descriptors at -1 and m_pid at 0, and each step tests those.
    void Stop() {
        if (m_pid != 0 && m_toPeer >= 0) {
            WriteAll("{\"cmd\":\"quit\"}\n");
            // What the line says does not matter. A reply, the end of the child's output or the
            // time limit each end the wait.
            ReadLine(SteadyClock::now() + std::chrono::seconds(10));
        }
        if (m_toPeer >= 0) {
            ::close(m_toPeer);
        }
        if (m_fromPeer >= 0) {
            ::close(m_fromPeer);
        }
        m_toPeer = m_fromPeer = -1;
        // Closing its input ends it too; Playwright closes its browser on SIGTERM as well.
        if (m_pid != 0 && !Reaped(std::chrono::seconds(10))) {
            ::kill(m_pid, SIGTERM);
            if (!Reaped(std::chrono::seconds(5))) {
                ::kill(m_pid, SIGKILL);
                Reaped(std::chrono::seconds(5));
            }
        }
        m_pid = 0;
    }

private:
    // Returns nullopt_t so that Ask can report the problem, shut the peer down and return in a
    // single statement.
    std::nullopt_t Fail(const std::string& why) {
        std::printf("%s (the rest without the peer)\n", why.c_str());
        std::fflush(stdout);
        Stop();
        return std::nullopt;
    }

    // Needs a nonzero m_pid, since waitpid takes 0 to mean any child of the process group. A
    // result of 0 means still running. Both the pid and an error such as no such child count as
    // gone. Collecting the status also keeps a zombie from staying behind.
    bool Reaped(std::chrono::seconds limit) {
        auto end = SteadyClock::now() + limit;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (SteadyClock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Repeats after short writes and interrupted calls until all the text is out. It relies on
    // main ignoring SIGPIPE: a write to an ended child then returns an error here instead of
    // killing the process.
    bool WriteAll(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(m_toPeer, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // The time limit covers the whole line, not each read, because the time left is worked out
    // anew on every pass. The buffer is looked at first, so a line that has already arrived is
    // returned even when the limit has passed.
    std::optional<std::string> ReadLine(SteadyClock::time_point end) {
        for (;;) {
            size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                // Bytes after the newline stay in the buffer for the next call, as one read may
                // bring more than one line.
                m_buffer.erase(0, newline + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
            if (left.count() <= 0 || m_fromPeer < 0) {
                return std::nullopt;
            }
            pollfd ready{m_fromPeer, POLLIN, 0};
            int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled <= 0) {
                return std::nullopt;
            }
            char chunk[65536];
            ssize_t n = ::read(m_fromPeer, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // End of file or a read error. An unfinished last line is not returned.
            if (n <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t m_pid = 0;
    int m_toPeer = -1;
    int m_fromPeer = -1;
    std::string m_buffer;
};

enum class Operation { Input, Element };
// Left unscoped so that the values index Row::times directly, with kMethods as the array size. A
// new method has to go before kMethods.
enum Method { kOurs, kPlaywright, kFloor, kNative, kMethods };

// The figures of one operation on one page, with one list of times per method. A list stays empty
// when its method did not run, as with native for Operation::Element or all three peer methods
// when there is no peer.
struct Row {
    Row(Operation operation_, int count_, bool targetFirst_)
        : operation(operation_), count(count_), targetFirst(targetFirst_) {}
    Operation operation;
    int count;
    bool targetFirst;
    std::vector<double> times[kMethods];
    // Summed over the measured calls only, as calls is, so the two divide to requests per call.
    // Warm-up calls are in neither.
    int64_t requests = 0;
    int calls = 0;
    int oursMissed = 0;  // our calls, warm-up included, that did not find the target
};

// The criteria of the table's last column that the row's figures allow: "met", the ones not met, or "-".
std::string Needed(const Row& row, const Row* firstAtSmallest) {
    // A miss outranks every timing, since a fast search that finds nothing proves nothing. The 1
    // added is the warm-up call: with 21 rounds, a single miss reads 1 of 22 times.
    if (row.oursMissed > 0) {
        return "not met: ours missed the target " + std::to_string(row.oursMissed) + " of " +
               std::to_string(row.calls + 1) + " times";
    }
    const double ours = Median(row.times[kOurs]);
    bool checked = false;
    std::string missed;
    // Notes that at least one criterion applied and collects the failed ones, separated by commas.
    // A criterion without figures is not called at all, which is how a row can end up with "-".
    auto check = [&](bool met, const std::string& what) {
        checked = true;
        if (!met) {
            missed += (missed.empty() ? "" : ", ") + what;
        }
    };
    if (!row.times[kFloor].empty()) {
        const bool input = row.operation == Operation::Input;
        // With a floor of 10 ms, ours may take up to 30 ms for an input and 15 ms for an element.
        check(ours <= (input ? 3.0 : 1.5) * Median(row.times[kFloor]), input ? "<=3x floor" : "<=1.5x floor");
    }
    if (!row.times[kPlaywright].empty()) {
        check(ours < 0.8 * Median(row.times[kPlaywright]), "<0.8x Playwright");
    }
    // Held only against the last target on pages of 100,000 elements or more. Smaller pages and
    // first targets are printed without being judged on this.
    if (!row.times[kNative].empty() && !row.targetFirst && row.count >= 100000) {
        check(ours <= 1.2 * Median(row.times[kNative]), "<=1.2x native");
    }
    // The smallest page is not compared with itself. The test is on addresses, so row must be the
    // caller's own element and not a copy.
    if (firstAtSmallest != nullptr && firstAtSmallest != &row) {
        // About the same: a millisecond is within the noise of one call on this scale.
        const double smallest = Median(firstAtSmallest->times[kOurs]);
        // The two limits meet at 2 ms, where both give 3 ms. Below that the extra millisecond is
        // the wider one: 0.4 ms allows 1.4, not 0.6. Above it the factor rules: 10 ms allows 15.
        check(ours <= std::max(1.5 * smallest, smallest + 1.0), "<=1.5x or +1 ms of its smallest page");
    }
    if (!checked) {
        return "-";
    }
    return missed.empty() ? "met" : "not met: " + missed;
}

std::string Figure(const std::vector<double>& times) {
    if (times.empty()) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Median(times));
    return text;
}

// Blank when either side was not measured or when the divisor's median is 0, so the table never
// shows a division by zero.
std::string Ratio(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || b.empty() || Median(b) <= 0) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Median(a) / Median(b));
    return text;
}

void PrintRows(const std::vector<Row>& rows) {
    std::printf("%-16s %8s %6s %10s %10s %10s %10s %8s %8s %9s %9s  %s\n", "operation", "elements", "target",
                "ours ms", "PW ms", "floor ms", "native ms", "ours/PW", "ours/fl", "ours/nat", "req/call",
                "needed");
    for (const Row& row : rows) {
        // Stays null for rows with the target last, which drops the growth criterion. A search may
        // take longer there as the page grows, while a target near the start should cost about the
        // same on any size.
        const Row* firstAtSmallest = nullptr;
        if (row.targetFirst) {
            for (const Row& other : rows) {
                if (other.operation == row.operation && other.targetFirst &&
                    (firstAtSmallest == nullptr || other.count < firstAtSmallest->count)) {
                    firstAtSmallest = &other;
                }
            }
        }
        std::printf("%-16s %8d %6s %10s %10s %10s %10s %8s %8s %9s %9.1f  %s\n",
                    row.operation == Operation::Input ? "ApplyToInput" : "ApplyToElement", row.count,
                    row.targetFirst ? "first" : "last", Figure(row.times[kOurs]).c_str(),
                    Figure(row.times[kPlaywright]).c_str(), Figure(row.times[kFloor]).c_str(),
                    Figure(row.times[kNative]).c_str(),
                    Ratio(row.times[kOurs], row.times[kPlaywright]).c_str(),
                    Ratio(row.times[kOurs], row.times[kFloor]).c_str(),
                    Ratio(row.times[kOurs], row.times[kNative]).c_str(),
                    row.calls > 0 ? static_cast<double>(row.requests) / row.calls : 0.0,
                    Needed(row, firstAtSmallest).c_str());
    }
}

double RssMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The number follows the 6 characters of "VmRSS:" and is in kB. Reading stops at the
            // unit, so 204800 kB becomes 200.
            return std::atof(line.c_str() + 6) / 1024;
        }
    }
    return 0;  // ended, or a zombie
}

// The summed VmRSS, in MB, of root and all its descendants but the browser's crash reporters: Playwright's
// leave its tree for init's, so neither side counts them (about 8.5 MB).
double TreeRssMegabytes(pid_t root) {
    // Maps a parent to each of its children, filled in one pass over /proc. The walk below then
    // works on that picture, and a process that ends in between simply adds 0.
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit folder names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The program name stands in parentheses and may itself hold spaces or a closing
        // parenthesis, so the last one marks its end. Two characters further on come the state and
        // then the parent's pid.
        auto close = text.rfind(')');
        if (close == std::string::npos) {
            continue;  // ended while read
        }
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        children.emplace(parent, std::stoi(name));
    }
    double megabytes = 0;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        pid_t pid = pending.back();
        pending.pop_back();
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        // Linux cuts comm to 15 characters, which is exactly the length of this prefix, so a
        // longer name cannot be compared in full. Only the process's own memory is left out, and
        // its children are still visited.
        if (name.rfind("chrome_crashpad", 0) != 0) {
            megabytes += RssMegabytes(pid);
        }
        auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it) {
            pending.push_back(it->second);
        }
    }
    return megabytes;
}

struct Spread {
    double median;
    double worst;
};

// The check for an empty list is needed, as max_element would return the end, which must not be
// dereferenced.
Spread MedianAndWorst(const std::vector<double>& values) {
    return {Median(values), values.empty() ? 0 : *std::max_element(values.begin(), values.end())};
}

// From the start of the browser to its first page complete, ours against Playwright's launch, newPage and
// goto on the same binary, alternating; then the summed memory of each browser's processes a second after
// its page was complete: ours the keeper process the browser runs under and all below it, Playwright's
// all below its Node.js process.
int StartBench(platform::Services& services, const std::function<std::vector<pid_t>()>& keepers,
               const std::string& site, const std::string& executable, bool headless, bool onFirefox,
               int rounds) {
    Peer peer;
    std::string noPeer = onFirefox ? "peer: not run on Firefox" : peer.Start("launch_peer.mjs");
    if (!noPeer.empty()) {
        std::printf("%s\n", noPeer.c_str());
    }
    const std::string url = "http://" + site + "/ready";
    std::vector<double> oursMs, peerMs, oursMb, peerMb;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // Swaps who goes first: round 0 runs ours and then the peer, round 1 the peer and then
            // ours. Neither side always gains from files the other has just brought into the
            // cache.
            const bool ours = (turn == 0) == (round % 2 == 0);
            if (ours) {
                // The clock starts before the BrowserAutomation is built and is read as soon as
                // the page is complete. The one-second pause and the memory count come later and
                // are not part of the time.
                auto start = SteadyClock::now();
                browser::BrowserAutomation automation(services, "bench");
                if (!automation.OpenBrowser()) {
                    return 1;
                }
                automation.Navigate(url.c_str(), 0, nullptr, nullptr, nullptr, 0);
                if (!WaitComplete(automation)) {
                    return 1;
                }
                oursMs.push_back(MillisecondsSince(start));
                std::this_thread::sleep_for(std::chrono::seconds(1));
                double megabytes = 0;
                // Asked for now, not earlier, because the keepers are taken from the browsers the
                // runtime lists at this moment. It must come before Quit.
                for (pid_t keeper : keepers()) {
                    megabytes += TreeRssMegabytes(keeper);
                }
                oursMb.push_back(megabytes);
                automation.Quit();
            } else if (peer.Running()) {
                auto answer = peer.Ask({{"cmd", "launch"},
                                        {"executable", executable},
                                        {"headless", headless},
                                        {"sandbox", ::geteuid() != 0},
                                        {"url", url}},
                                       std::chrono::seconds(90));
                if (!answer) {
                    // The failed peer is already stopped, so its later turns only pass the pause
                    // at the end of the loop.
                    continue;
                }
                peerMs.push_back((*answer)["ms"].get<double>());
                std::this_thread::sleep_for(std::chrono::seconds(1));
                // Takes the Node.js process itself off again, leaving what runs below it. It has
                // to be read before the close request ends that browser.
                peerMb.push_back(TreeRssMegabytes(peer.Pid()) - RssMegabytes(peer.Pid()));
                peer.Ask({{"cmd", "close"}});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    peer.Stop();
    Spread om = MedianAndWorst(oursMs), pm = MedianAndWorst(peerMs);
    Spread ob = MedianAndWorst(oursMb), pb = MedianAndWorst(peerMb);
    std::printf("\nStart to first complete page, %d rounds alternating (median, worst)\n\n", rounds);
    std::printf("| | ours | Playwright | ours / Playwright |\n|---|---:|---:|---:|\n");
    std::printf("| start to page, ms | %.0f (%.0f) | %.0f (%.0f) | %.2f (%.2f) |\n", om.median, om.worst,
                pm.median, pm.worst, om.median / pm.median, om.worst / pm.worst);
    std::printf("| summed VmRSS, MB | %.0f (%.0f) | %.0f (%.0f) | %.2f (%.2f) |\n", ob.median, ob.worst,
                pb.median, pb.worst, ob.median / pb.median, ob.worst / pb.worst);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A peer that ends early must not end the benchmark with it.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<int> sizes = {1000, 10000, 100000, 300000};
    const bool startOnly = argc > 1 && std::strcmp(argv[1], "start") == 0;
    if (argc > 1 && !startOnly) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            sizes.push_back(std::atoi(argv[i]));
        }
    }

    // Each browser loads each page, so it is made once. It goes out with its length given and unpacked:
    // the library would otherwise compress the body of every response, which for a page of 300,000
    // elements takes far longer than the browser takes to load it.
    std::mutex pagesLock;
    // Pointers into a std::map stay good when other entries are added, and nothing is erased here.
    // That lets a handler go on sending a page after it has let go of the lock. The map is
    // declared before the server, so it also outlives it.
    std::map<std::pair<int, bool>, std::string> pages;
    httplib::Server server;
    server.Get(
        R"(/page/(\d+)/(first|last))", [&](const httplib::Request& request, httplib::Response& response) {
            std::pair<int, bool> key{std::stoi(request.matches[1]), request.matches[2] == "first"};
            const std::string* page = nullptr;
            {
                // Held while the page is generated too, so two browsers asking for a new page at
                // once get one page built, with the second waiting for it.
                std::lock_guard<std::mutex> hold(pagesLock);
                auto found = pages.find(key);
                if (found == pages.end()) {
                    found = pages.emplace(key, GeneratedPage(key.first, key.second)).first;
                }
                page = &found->second;
            }
            // The library may ask for the body in several pieces, each given by offset and length,
            // and the lambda hands them out of the stored page without copying it first.
            response.set_content_provider(page->size(), "text/html",
                                          [page](size_t offset, size_t length, httplib::DataSink& sink) {
                                              return sink.write(page->data() + offset, length);
                                          });
        });
    server.Get("/ready", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<html><head><title>Ready</title></head><body><form><input name=user>"
            "<input name=pass type=password><input type=submit></form></body></html>",
            "text/html");
    });
    // Binding before the thread starts makes the port known here, and letting the system choose it
    // avoids a clash with another program.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // No browser may be sent to the site before the server accepts connections.
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string site = "127.0.0.1:" + std::to_string(port);

    RealClock clock;
    NoProcesses processes;
    NoLauncher launcher;
    NoDrives drives;
    PrintedMessages messages;
    // ORVELIN_BENCH_BROWSER=firefox: ours on Firefox over WebDriver BiDi (FIREFOX_PATH, else on PATH).
    const char* family = std::getenv("ORVELIN_BENCH_BROWSER");
    const bool onFirefox = family != nullptr && std::strcmp(family, "firefox") == 0;
    chromium::ChromiumAutomation chromiumRuntime;
    firefox::FirefoxAutomation firefoxRuntime;
    // Both runtimes are built, but only the chosen one is handed to the services. The cast gives
    // the two branches a common type.
    platform::AutomationRuntime& runtime =
        onFirefox ? static_cast<platform::AutomationRuntime&>(firefoxRuntime) : chromiumRuntime;
    auto requestCount = [&] {
        return onFirefox ? firefoxRuntime.RequestCount() : chromiumRuntime.RequestCount();
    };
    auto keepers = [&] {
        std::vector<pid_t> pids;
        if (onFirefox) {
            for (const auto& browser : firefoxRuntime.Browsers()) {
                pids.push_back(browser->KeeperPid());
            }
        } else {
            for (const auto& browser : chromiumRuntime.Browsers()) {
                pids.push_back(browser->KeeperPid());
            }
        }
        return pids;
    };
    platform::Services services{clock, processes, launcher, drives, runtime, messages};

    // The peer gets the browser ours would start, started as ours starts it.
    const char* firefoxPath = std::getenv("FIREFOX_PATH");
    const std::string executable =
        onFirefox ? (firefoxPath != nullptr
                         ? std::string(firefoxPath)
                         : platform::FindOnPath(platform::BrowserNames(platform::BrowserFamily::Firefox),
                                                std::getenv("PATH")))
                  : chromium::FindBrowserExecutable(std::getenv("CHROME_PATH"), std::getenv("PATH"));
    // Headless as soon as neither an X nor a Wayland display is named in the environment. Both
    // sides must run in the same mode for their times to be comparable.
    const bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    std::printf("browser: %s, %s%s\n", executable.c_str(), headless ? "headless" : "headed",
                ::geteuid() == 0 ? ", --no-sandbox (root)" : "");
    if (startOnly) {
        int status = StartBench(services, keepers, site, executable, headless, onFirefox,
                                argc > 2 ? std::atoi(argv[2]) : 7);
        server.stop();
        serving.join();
        return status;
    }
    Peer peer;
    // Playwright drives only its own build of Firefox; Debian's answers it nothing (bench/README.md).
    std::string noPeer = onFirefox ? "peer: not run on Firefox" : peer.Start();
    if (!noPeer.empty()) {
        std::printf("%s\n", noPeer.c_str());
    } else {
        json scripts = {{"findInput", chromium::scripts::kFindInput},
                        {"findElement", chromium::scripts::kFindElement},
                        {"htmlPrefix", chromium::scripts::kHtmlPrefix},
                        {"wildcardMatch", chromium::scripts::kWildcardMatch},
                        {"act", chromium::scripts::kAct}};
        // When this fails, Ask has printed why and stopped the peer. The load, run and check
        // requests further down then return nothing, and only our own columns are filled.
        auto started = peer.Ask({{"cmd", "start"},
                                 {"executable", executable},
                                 {"headless", headless},
                                 {"sandbox", ::geteuid() != 0},
                                 {"scripts", scripts}},
                                std::chrono::seconds(90));
        if (started) {
            std::printf("peer: playwright-core on Chromium %s\n",
                        started->value("version", std::string("?")).c_str());
        }
    }
    std::fflush(stdout);

    std::vector<Row> rows;
    {
        // One browser serves every page size, so its start is not part of any search time. The
        // enclosing block ends the object before the starts are timed below.
        browser::BrowserAutomation automation(services, "bench");
        if (!automation.OpenBrowser()) {
            std::fprintf(stderr, "no browser\n");
            return 1;
        }
        for (int count : sizes) {
            for (bool targetFirst : {true, false}) {
                const std::string url =
                    "http://" + site + "/page/" + std::to_string(count) + (targetFirst ? "/first" : "/last");
                const auto pageStart = SteadyClock::now();
                automation.Navigate(url.c_str(), 0, nullptr, nullptr, nullptr, 0);
                if (!WaitComplete(automation)) {
                    std::fprintf(stderr, "page of %d did not load\n", count);
                    return 1;
                }
                const double oursLoad = MillisecondsSince(pageStart) / 1000;
                peer.Ask({{"cmd", "load"}, {"url", url}});
                // The clock runs on from our load, so that part is taken off: 3.0 s in all with
                // 1.2 s for ours leaves 1.8 s for the peer.
                const double peerLoad = MillisecondsSince(pageStart) / 1000 - oursLoad;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));

                Row input{Operation::Input, count, targetFirst};
                Row element{Operation::Element, count, targetFirst};
                // One call of one method, its time kept when measured; ours also counts its misses.
                auto call = [&](Row& row, Method method, bool measured) {
                    if (method == kOurs) {
                        // The counter only grows over the session, so a call's requests are the
                        // difference around it.
                        int64_t before = requestCount();
                        auto start = SteadyClock::now();
                        bool found;
                        if (row.operation == Operation::Input) {
                            found = automation.ApplyToInput(0, 0, 1, 0, 0, 1, 0, nullptr, "lastinput",
                                                            nullptr, 0, "typed");
                        } else {
                            std::string tag, outer, inner, title;
                            found = automation.ApplyToElement(0, 1, 0, 1, 0, 0, 1, 0, nullptr, nullptr,
                                                              "zz-last", nullptr, tag, outer, inner, title);
                        }
                        // Read right after the search, before any bookkeeping can add to it.
                        double ms = MillisecondsSince(start);
                        if (!found) {
                            ++row.oursMissed;
                        }
                        if (measured) {
                            row.times[kOurs].push_back(ms);
                            row.requests += requestCount() - before;
                            ++row.calls;
                        }
                        return;
                    }
                    // The selector engine alone can only look for the input.
                    if (method == kNative && row.operation != Operation::Input) {
                        return;
                    }
                    auto answer = peer.Ask({{"cmd", "run"},
                                            {"op", row.operation == Operation::Input ? "input" : "element"},
                                            {"how", method == kPlaywright ? "playwright"
                                                    : method == kFloor    ? "floor"
                                                                          : "native"},
                                            {"times", 1}});
                    if (answer && measured) {
                        // One run was asked for, so the list has one entry. It is the time the
                        // peer reports, not the round trip over its pipes, so the JSON exchange
                        // does not count against it.
                        row.times[method].push_back((*answer)["ms"][0].get<double>());
                    }
                };

                // Warm each method once, and check that each lands where ours does.
                for (Row* row : {&input, &element}) {
                    for (int method = 0; method < kMethods; ++method) {
                        call(*row, Method(method), false);
                    }
                }
                // Looks at what the warm-up calls left behind, so it must follow them. A mismatch
                // is only printed, and the measuring goes on.
                if (auto check = peer.Ask({{"cmd", "check"}})) {
                    if ((*check)["input"] != "<input name=\"lastinput\">" ||
                        (*check)["element"] != "<span>zz-last</span>" || (*check)["inputFloor"] != true ||
                        (*check)["elementFloor"] != true || (*check)["value"] != "typed") {
                        std::printf("peer: a locator or floor missed its target: %s\n",
                                    check->dump().c_str());
                    }
                }

                // Fewer rounds as single calls get slower. All three counts are odd, so the median
                // is a time that was really measured in the middle.
                const int rounds = count >= 300000 ? 7 : count >= 100000 ? 11 : 21;
                const auto roundsStart = SteadyClock::now();
                for (int round = 0; round < rounds; ++round) {
                    // The order turns each round, so no method always runs right after another.
                    for (Row* row : {&input, &element}) {
                        for (int k = 0; k < kMethods; ++k) {
                            // Round 0 starts with ours, round 1 with Playwright, then floor,
                            // native and ours last. After four rounds each method has held each
                            // place once.
                            call(*row, Method((round + k) % kMethods), true);
                        }
                    }
                }
                std::fprintf(stderr, "%d elements, target %s: loaded in %.1f s", count,
                             targetFirst ? "first" : "last", oursLoad);
                if (peer.Running()) {
                    std::fprintf(stderr, " (the peer's two pages %.1f s)", peerLoad);
                }
                std::fprintf(stderr, ", %d rounds in %.1f s\n", rounds,
                             MillisecondsSince(roundsStart) / 1000);
                // The rows are moved out, so nothing may use input or element after this. The next
                // page makes new ones.
                rows.push_back(std::move(input));
                rows.push_back(std::move(element));
            }
        }
        automation.Quit();
    }
    // Ends the peer before the starts below are timed, so that its processes do not compete with
    // them.
    peer.Stop();
    // Groups the table by operation, inputs first, then targets at the start before those at the
    // end, then by growing page size. Pages were measured size by size, so the rows arrive in
    // another order.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.operation != b.operation) {
            return a.operation < b.operation;
        }
        if (a.targetFirst != b.targetFirst) {
            return a.targetFirst;
        }
        return a.count < b.count;
    });
    PrintRows(rows);

    std::vector<double> startTimes;
    for (int round = 0; round < 5; ++round) {
        // Each round starts a fresh browser, and the time is taken before Quit, so shutting down
        // is not counted.
        auto start = SteadyClock::now();
        browser::BrowserAutomation automation(services, "bench");
        if (!automation.OpenBrowser()) {
            return 1;
        }
        automation.Navigate((site + "/ready").c_str(), 0, nullptr, nullptr, nullptr, 0);
        if (!WaitComplete(automation)) {
            return 1;
        }
        startTimes.push_back(MillisecondsSince(start));
        automation.Quit();
    }
    std::printf("start to first ready page: %.1f ms (median of 5)\n", Median(startTimes));

    // Stopping makes the listening call return. The join would wait forever without it, and a
    // thread still joinable at the end of main would terminate the program.
    server.stop();
    serving.join();
    return 0;
}
