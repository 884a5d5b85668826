#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What an end-to-end test needs of the desktop: programs it starts and watches, and a keyboard on the
// X display that it types on as a person would.
namespace e2e {

using namespace std::chrono_literals;

class Program {
public:
    Program() = default;
    Program(const std::string& path, const std::vector<std::string>& arguments, const std::string& directory,
            const std::map<std::string, std::string>& environment, const std::string& outputFile);
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;

    // True when it ended within the time; its exit status is then in status().
    bool WaitForExit(std::chrono::milliseconds limit);
    bool Running();
    void Stop();
    int status() const { return m_status; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// The id of the first top-level window whose title is exactly title, waiting for it up to limit; empty
// when none appeared.
std::string WaitForWindow(const std::string& title, std::chrono::milliseconds limit = 15s);
bool WindowExists(const std::string& title);
// Gives the window the keyboard focus.
void Focus(const std::string& window);
// Key names as xdotool knows them: "Tab", "Return", "space", "shift+Tab", "ctrl+a".
void Keys(const std::vector<std::string>& keys);
void Type(const std::string& text);

// What the command (its words, each passed as one argument) prints on standard output.
std::string CommandOutput(const std::vector<std::string>& command);

// Processes whose command line holds text, with their pids.
std::vector<pid_t> ProcessesWith(const std::string& text);

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace e2e
