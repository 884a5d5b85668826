#include "platform/chromium/browser_end.h"

#include <sys/wait.h>

#include <csignal>
#include <cstring>

#include "platform/chromium/descriptors.h"
#include "platform/chromium/keeper_messages.h"
#include "platform/chromium/telling_line.h"

namespace chromium {

namespace {

// The lines of stderr the log keeps.
constexpr int kLogLines = 12;

// The signals a program gets for a fault of its own.
bool IsCrash(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
           signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS;
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        return IsCrash(signal) ? "crashed (signal " + SignalName(signal) + ")"
                               : "was ended by signal " + SignalName(signal);
    }
    if (!WIFEXITED(status)) {
        return "ended";
    }
    int code = WEXITSTATUS(status);
    std::string exited = "exited with status " + std::to_string(code);
    // A shell that runs the browser (Debian's chromium is a script) passes on its crash this way.
    if (code > 128 && IsCrash(code - 128)) {
        return "crashed (it " + exited + ", which means signal " + SignalName(code - 128) + ")";
    }
    return exited;
}

}  // namespace

std::string SignalName(int signal) {
    const char* name = ::sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : std::to_string(signal);
}

bool DescribeEnd(std::string_view report, std::string& text) {
    KeeperReport parsed = ParseKeeperReport(report);
    if (!parsed.ended) {
        return false;
    }
    std::string how = HowItEnded(parsed.waitStatus);
    std::string line = TellingLine(parsed.stderrTail);
    text = SaysNoDisplay(line) ? "the browser found no display to open its window on (it " + how + ")"
                               : "the browser " + how;
    if (!line.empty()) {
        text += ":\n" + line;
    }
    return true;
}

std::string LastLinesOnStderr(std::string_view report) {
    std::string_view tail = ParseKeeperReport(report).stderrTail;
    std::size_t begin = tail.size();
    for (int lines = 0; begin > 0 && lines < kLogLines;) {
        --begin;
        if (tail[begin] == '\n' && begin + 1 < tail.size()) {
            ++lines;
        }
    }
    if (begin < tail.size() && tail[begin] == '\n') {
        ++begin;
    }
    return std::string(tail.substr(begin));
}

bool ReadEndFromKeeper(int keeperStatus, std::string& said, std::string& text) {
    bool all = ReadUntilEnd(keeperStatus, SteadyClock::now(), said);
    if (!ParseKeeperReport(said).ended) {
        return false;
    }
    // The browser's last lines follow the ended message, and the keeper closes its end after them.
    if (!all) {
        ReadUntilEnd(keeperStatus, SteadyClock::now() + std::chrono::seconds(1), said);
    }
    DescribeEnd(said, text);
    return true;
}

}  // namespace chromium
