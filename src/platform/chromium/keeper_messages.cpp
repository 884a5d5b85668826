#include "platform/chromium/keeper_messages.h"

#include <sys/wait.h>

#include <charconv>

namespace chromium {

namespace {

constexpr std::string_view kStarted = "started ";
constexpr std::string_view kEnded = "ended ";
// The lines of stderr a description keeps.
constexpr int kLastLines = 12;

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

std::string_view LastLines(std::string_view text, int count) {
    std::size_t begin = text.size();
    for (int lines = 0; begin > 0 && lines < count;) {
        --begin;
        if (text[begin] == '\n' && begin + 1 < text.size()) {
            ++lines;
        }
    }
    if (begin < text.size() && text[begin] == '\n') {
        ++begin;
    }
    return text.substr(begin);
}

}  // namespace

std::string StartedMessage(pid_t browser, pid_t keeper) {
    return std::string(kStarted) + std::to_string(browser) + " " + std::to_string(keeper) + "\n";
}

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

std::string DescribeEnd(std::string_view report) {
    std::size_t at = report.find(kEnded);
    if (at == std::string_view::npos || (at > 0 && report[at - 1] != '\n')) {
        return "the browser did not answer in time";
    }
    std::string_view rest = report.substr(at + kEnded.size());
    int status = 0;
    if (!TakeNumber(rest, status) || rest.empty() || rest.front() != '\n') {
        return "the browser did not answer in time";
    }
    rest.remove_prefix(1);
    std::string text;
    if (WIFEXITED(status)) {
        text = "the browser exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        text = "the browser was ended by signal " + std::to_string(WTERMSIG(status));
    } else {
        text = "the browser ended";
    }
    std::string_view lastLines = LastLines(rest, kLastLines);
    if (!lastLines.empty()) {
        text += ":\n" + std::string(lastLines);
    }
    return text;
}

}  // namespace chromium
