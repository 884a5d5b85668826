/*
 * Starts and ends child programs, and works windows on the X display by running xdotool. Program
 * owns one child through its pid, where -1 means there is none to wait for or signal; WaitForExit
 * is the one place that collects an ended child and records its status, and Running and Stop both
 * go through it. The window and keyboard functions build a command and hand it to CommandOutput,
 * which returns once the command has finished. Waiting is done by polling against a steady clock,
 * so changes to the system time do not matter.
 */
#include "e2e/desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace e2e {

// Each word is put in single quotes so the shell passes it on untouched, as in 'xdotool' 'key'
// 'Tab'. A word must not hold a single quote itself, as that would end the quoting. Error output
// is dropped, and a command that cannot be run gives an empty string.
std::string CommandOutput(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) {
        line += "'" + word + "' ";
    }
    std::string output;
    if (FILE* pipe = popen((line + "2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

Program::Program(const std::string& path, const std::vector<std::string>& arguments,
                 const std::string& directory, const std::map<std::string, std::string>& environment,
                 const std::string& outputFile) {
    // Starts from this process's environment and lets the caller's entries replace those of the
    // same name, so {"PATH", "/nonexistent"} hides the real PATH. The map keeps each name once.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [key, value] : environment) {
        merged[key] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : merged) {
        envStrings.push_back(key + "=" + value);
    }
    std::vector<char*> envp;
    // Pointers are taken only after envStrings is complete, since a later push_back could move the
    // strings. Both vectors must live until posix_spawn returns.
    for (std::string& s : envStrings) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    // By convention the first argument is the program's own path.
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    // The child carries these out in the order added: the folder is changed first, so a relative
    // output path is resolved there, and standard error is then joined to the opened output. With
    // O_APPEND a second run on the same file adds to it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The path is used as given, without a search through PATH.
    if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() { Stop(); }

// The source gives up the pid, so its destructor does not stop the child that now belongs here.
Program::Program(Program&& other) noexcept : m_pid(other.m_pid), m_status(other.m_status) {
    other.m_pid = -1;
}

Program& Program::operator=(Program&& other) noexcept {
    // Without this check, assigning a program to itself would stop it.
    if (this != &other) {
        Stop();
        m_pid = other.m_pid;
        m_status = other.m_status;
        other.m_pid = -1;
    }
    return *this;
}

// The child is looked at before the clock, so a limit of 0 still makes one check. With no child
// the answer is true at once.
bool Program::WaitForExit(std::chrono::milliseconds limit) {
    if (m_pid < 0) {
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // A child ended by a signal gets 128 plus the signal's number, as in a shell: SIGTERM,
            // 15, gives 143.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Once collected, the pid may be given to another process, so it must not be signalled
            // again.
            m_pid = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Not a pure query: if the child has ended, this collects it and sets the status.
bool Program::Running() { return m_pid >= 0 && !WaitForExit(0ms); }

// Asks first and kills after 3 s. The second wait collects the killed child so that it does not
// stay behind as a zombie.
void Program::Stop() {
    if (m_pid < 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    if (!WaitForExit(3s)) {
        kill(m_pid, SIGKILL);
        WaitForExit(3s);
    }
}

// The title goes into a regular expression anchored at both ends, so special characters in it act
// as a pattern. When several windows match, the first line printed wins; id stays empty if none
// does.
std::string WaitForWindow(const std::string& title, std::chrono::milliseconds limit) {
    std::string id;
    WaitUntil(
        [&] {
            std::istringstream found(
                CommandOutput({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}));
            return static_cast<bool>(std::getline(found, id)) && !id.empty();
        },
        limit);
    return id;
}

// A limit of 0 makes WaitUntil look exactly once.
bool WindowExists(const std::string& title) { return !WaitForWindow(title, 0ms).empty(); }

void Focus(const std::string& window) {
    CommandOutput({"xdotool", "windowfocus", "--sync", window});
    std::this_thread::sleep_for(200ms);
}

void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> command{"xdotool", "key", "--delay", "60"};
    command.insert(command.end(), keys.begin(), keys.end());
    CommandOutput(command);
    std::this_thread::sleep_for(150ms);
}

void Type(const std::string& text) {
    CommandOutput({"xdotool", "type", "--delay", "40", text});
    std::this_thread::sleep_for(150ms);
}

std::vector<pid_t> ProcessesWith(const std::string& text) {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the entries in /proc whose names are all digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string cmdline;
        try {
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue;  // it ended while being read
        }
        // The kernel separates the arguments with zero bytes, not spaces, so text that spans two
        // arguments does not match.
        if (cmdline.find(text) != std::string::npos) {
            pids.push_back(std::stoi(name));
        }
    }
    return pids;
}

// The condition is tried at least once. The limit is checked only between tries, so a slow
// condition can overrun it.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
}

}  // namespace e2e
