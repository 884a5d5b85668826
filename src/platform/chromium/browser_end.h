#pragma once

#include <string>
#include <string_view>

// How a browser ended, in words, from what its keeper reported (keeper_messages.h).
namespace chromium {

// "the browser crashed (signal SIGSEGV)", "the browser found no display to open its window on (it exited
// with status 1)" and the like, then, on a line of its own, the most telling of its last lines on stderr
// (telling_line.h). False when the report tells of no end.
bool DescribeEnd(std::string_view report, std::string& text);

// "SIGSEGV"; the bare number for a signal without a name.
std::string SignalName(int signal);

// The last lines the browser wrote to stderr before it ended, for the program's own log.
std::string LastLinesOnStderr(std::string_view report);

}  // namespace chromium
