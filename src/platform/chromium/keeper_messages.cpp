#include "platform/chromium/keeper_messages.h"

#include <charconv>

namespace chromium {

namespace {

constexpr std::string_view kStarted = "started ";
constexpr std::string_view kStopped = "stopped ";
constexpr std::string_view kEnded = "ended ";

// A whole decimal number at the front of text, which then starts after it.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// A message is known by its first word at the start of a line.
std::size_t FindMessage(std::string_view report, std::string_view word) {
    for (std::size_t at = report.find(word); at != std::string_view::npos; at = report.find(word, at + 1)) {
        if (at == 0 || report[at - 1] == '\n') {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string StartedMessage(pid_t browser, pid_t keeper) {
    return std::string(kStarted) + std::to_string(browser) + " " + std::to_string(keeper) + "\n";
}

std::string StoppedMessage(int signal) { return std::string(kStopped) + std::to_string(signal) + "\n"; }

std::string EndedMessage(int waitStatus, std::string_view stderrTail) {
    return std::string(kEnded) + std::to_string(waitStatus) + "\n" + std::string(stderrTail);
}

bool ReadStartedMessage(std::string_view line, pid_t& browser, pid_t& keeper) {
    if (line.substr(0, kStarted.size()) != kStarted) {
        return false;
    }
    line.remove_prefix(kStarted.size());
    pid_t first = 0;
    pid_t second = 0;
    if (!TakeNumber(line, first) || line.empty() || line.front() != ' ') {
        return false;
    }
    line.remove_prefix(1);
    if (!TakeNumber(line, second) || line != "\n" || first <= 0 || second <= 0) {
        return false;
    }
    browser = first;
    keeper = second;
    return true;
}

KeeperReport ParseKeeperReport(std::string_view report) {
    KeeperReport parsed;
    // What follows the ended message is the browser's own text, which may hold anything.
    const std::size_t endedAt = FindMessage(report, kEnded);
    std::string_view before = report.substr(0, endedAt);
    if (std::size_t at = FindMessage(before, kStopped); at != std::string_view::npos) {
        std::string_view rest = before.substr(at + kStopped.size());
        int signal = 0;
        if (TakeNumber(rest, signal) && !rest.empty() && rest.front() == '\n') {
            parsed.stopSignal = signal;
        }
    }
    if (endedAt == std::string_view::npos) {
        return parsed;
    }
    std::string_view rest = report.substr(endedAt + kEnded.size());
    int status = 0;
    if (!TakeNumber(rest, status) || rest.empty() || rest.front() != '\n') {
        return parsed;
    }
    parsed.ended = true;
    parsed.waitStatus = status;
    parsed.stderrTail = rest.substr(1);
    return parsed;
}

}  // namespace chromium
