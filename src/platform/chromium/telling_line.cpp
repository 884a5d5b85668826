#include "platform/chromium/telling_line.h"

#include <array>
#include <vector>

namespace chromium {

namespace {

// Chromium's own words (and X's, Wayland's) for a display it cannot use.
constexpr std::array<std::string_view, 4> kNoDisplay = {
    "Missing X server",                      // Chromium on X11 without DISPLAY
    "cannot open display",                   // X clients
    "Can't open display",                    //
    "Failed to connect to Wayland display",  // Chromium on Wayland without a compositor
};
// Other causes that are named outright: the dynamic loader's, and a shell's report of a crashed child.
constexpr std::array<std::string_view, 4> kOtherCauses = {
    "error while loading shared libraries",
    "Segmentation fault",
    "Illegal instruction",
    "Bus error",
};
// Chromium's log of a failed check or a fatal error, which ends it.
constexpr std::array<std::string_view, 2> kFatal = {":FATAL:", "Check failed"};
// What every start writes, or every end, whatever the cause: the system bus it may not reach, the GPU
// process it does without, its zygote's helpers writing to the browser that has just gone, and the crash
// reporter's own troubles as it writes up any crash.
constexpr std::array<std::string_view, 4> kNoise = {"dbus/", "gpu_init", "zygote_linux.cc", "crashpad"};

// A shell's complaint about a line of the script that runs the browser, "/usr/bin/chromium: 9: ...":
// Debian's script has one on many machines, and the browser starts all the same.
bool IsScriptComplaint(std::string_view line) {
    std::size_t colon = line.find(": ");
    if (line.empty() || line.front() != '/' || colon == std::string_view::npos) {
        return false;
    }
    std::size_t digits = colon + 2;
    std::size_t end = digits;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
        ++end;
    }
    return end > digits && line.substr(end, 2) == ": ";
}

template <std::size_t N>
bool HasAny(std::string_view line, const std::array<std::string_view, N>& parts) {
    for (std::string_view part : parts) {
        if (line.find(part) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        if (!line.empty()) {
            lines.push_back(line);
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Chromium's log lines open with "[pid:thread:time:LEVEL:file:line] "; the player needs only the words
// after it, and the whole line goes to the program's log.
std::string_view WithoutLogPrefix(std::string_view line) {
    std::size_t end = line.find("] ");
    if (line.empty() || line.front() != '[' || end == std::string_view::npos) {
        return line;
    }
    return line.substr(end + 2);
}

}  // namespace

bool SaysNoDisplay(std::string_view line) { return HasAny(line, kNoDisplay); }

std::string TellingLine(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    // Each kind in turn, the latest line of it first.
    auto latest = [&](auto fits) -> std::string_view {
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (fits(*line)) {
                return *line;
            }
        }
        return {};
    };
    std::string_view found =
        latest([](std::string_view line) { return HasAny(line, kNoDisplay) || HasAny(line, kOtherCauses); });
    if (found.empty()) {
        found = latest([](std::string_view line) { return HasAny(line, kFatal); });
    }
    if (found.empty()) {
        found = latest([](std::string_view line) {
            return line.find(":ERROR:") != std::string_view::npos && !HasAny(line, kNoise);
        });
    }
    if (found.empty()) {
        found =
            latest([](std::string_view line) { return !HasAny(line, kNoise) && !IsScriptComplaint(line); });
    }
    return std::string(WithoutLogPrefix(found));
}

}  // namespace chromium
