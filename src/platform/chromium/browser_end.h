#pragma once

#include <string>
#include <string_view>

// How a browser ended, in words, from what its keeper reported (keeper_messages.h).
namespace chromium {

// "the browser crashed (signal SIGSEGV)", "the browser found no display to open its window on (it exited
// with status 1)" and the like, then, on a line of its own, the most telling of its last lines on stderr
// (telling_line.h). False when the report tells of no end.
bool DescribeEnd(std::string_view report, std::string& text);

// Once the keeper has told on its status pipe that the browser ended: how, as DescribeEnd says it. It
// adds what the keeper said so far to said without waiting, and waits a moment only for the lines
// that follow the end. False while the browser runs.
bool ReadEndFromKeeper(int keeperStatus, std::string& said, std::string& text);

// "SIGSEGV"; the bare number for a signal without a name.
std::string SignalName(int signal);

// The last lines the browser wrote to stderr before it ended, for the program's own log.
std::string LastLinesOnStderr(std::string_view report);

}  // namespace chromium
