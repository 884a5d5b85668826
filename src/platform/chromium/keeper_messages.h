#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// How the program and the browser keeper (browser_keeper_main.cpp) talk. The keeper is started as
// "orvelin-browser-keeper <temporary folder> <profile> <browser command line>", nobody's child and in a
// session of its own, with the descriptors below and no other (its standard ones read and write
// /dev/null): it holds nothing of the program's open, not the terminal or pipe that reads its output,
// which would otherwise stay open until the browser ends. It tells the program over its status pipe, as lines
// of text, "started <browser pid> <keeper pid>" once the browser runs, "stopped <signal>" the first time a
// signal stops it, "listening <port>" once when the browser has announced the loopback port of its
// WebDriver BiDi server on its own output (Firefox does), and "ended <wait status>" when it has ended,
// followed by the last of what the browser wrote to stderr up to the pipe's end.
namespace chromium {

inline constexpr const char* kKeeperProgramName = "orvelin-browser-keeper";

// The keeper's descriptors as it is started. The first two are the browser's own fds 3 and 4.
enum KeeperFd : int {
    kKeeperToBrowserRead = 3,
    kKeeperFromBrowserWrite = 4,
    kKeeperControlRead = 5,  // its end means the program has let go of the pipe
    kKeeperStatusWrite = 6,
    kKeeperFromBrowserRead = 7,  // drained once the program has let go
    kKeeperToBrowserWrite = 8,   // held open once the program has let go: the browser closes with its pipe
    // The profile's lock (profile_lock.h), when the program could take it; the browser gets it too, as its
    // profile is in use while it runs, should the keeper end first.
    kKeeperProfileLock = 9,
    kKeeperFdCount = 7,
};

std::string StartedMessage(pid_t browser, pid_t keeper);
std::string StoppedMessage(int signal);
std::string EndedMessage(int waitStatus, std::string_view stderrTail);
std::string ListeningMessage(int port);
// The port of a listening message; false for any other text.
bool ReadListeningMessage(std::string_view line, int& port);

// The port of the line "WebDriver BiDi listening on ws://127.0.0.1:<port>" when it is the first line of
// the output that begins so; 0 while there is none yet (or it is not whole yet) and when that first one
// is not well formed.
int AnnouncedBidiPort(std::string_view output);

// The pids of a started message; false for any other text.
bool ReadStartedMessage(std::string_view line, pid_t& browser, pid_t& keeper);

// What a report (all the keeper wrote on its status pipe) tells; the tail lies within the report.
struct KeeperReport {
    bool ended = false;
    int waitStatus = 0;
    int stopSignal = 0;  // 0: nothing stopped the browser
    std::string_view stderrTail;
};
KeeperReport ParseKeeperReport(std::string_view report);

}  // namespace chromium
