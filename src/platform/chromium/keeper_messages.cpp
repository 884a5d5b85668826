/*
 * Builds the text lines that pass over the keeper's status pipe and reads them back, and also
 * finds the port in the browser's own output. The builders end each number with a space or a
 * newline, and the readers insist on that character, so a line cut short in its digits is refused
 * rather than read as a smaller number. The readers share two helpers, one that finds a message at
 * a line start and one that takes a number off the front of a view. Output arguments are written
 * once the whole line has passed.
 */
#include "platform/chromium/keeper_messages.h"

#include <charconv>

namespace chromium {

namespace {

constexpr std::string_view kStarted = "started ";
constexpr std::string_view kStopped = "stopped ";
constexpr std::string_view kEnded = "ended ";
constexpr std::string_view kListening = "listening ";
constexpr std::string_view kBidiAnnouncement = "WebDriver BiDi listening on ws://";
constexpr std::string_view kLoopbackHost = "127.0.0.1:";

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

std::string ListeningMessage(int port) { return std::string(kListening) + std::to_string(port) + "\n"; }

bool ReadListeningMessage(std::string_view line, int& port) {
    if (line.substr(0, kListening.size()) != kListening) {
        return false;
    }
    line.remove_prefix(kListening.size());
    int number = 0;
    if (!TakeNumber(line, number) || line != "\n" || number <= 0 || number > 65535) {
        return false;
    }
    port = number;
    return true;
}

int AnnouncedBidiPort(std::string_view output) {
    const std::size_t at = FindMessage(output, kBidiAnnouncement);
    if (at == std::string_view::npos) {
        return 0;
    }
    std::string_view rest = output.substr(at + kBidiAnnouncement.size());
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
        return 0;
    }
    rest = rest.substr(0, end);
    if (rest.substr(0, kLoopbackHost.size()) != kLoopbackHost) {
        return 0;
    }
    rest.remove_prefix(kLoopbackHost.size());
    int port = 0;
    // Nothing may follow the digits, so a port with a path after it gives 0.
    if (!TakeNumber(rest, port) || !rest.empty() || port <= 0 || port > 65535) {
        return 0;
    }
    return port;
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
    // With no ended message endedAt is npos and this takes the whole report, so a stop is still
    // told. Otherwise a line "stopped 9" in the browser's own text cannot pass for the keeper's.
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
    // For "stopped 15\nended 15\noops" the number taken is 15, the newline ends it, and "oops" is
    // left as the tail.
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
