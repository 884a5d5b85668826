#pragma once

#include <string>
#include <vector>

namespace platform {

// What a start did, or would do: the program found and, when it fails, why.
struct StartResult {
    enum class Cause {
        None,           // started (or, for a check, it can be started)
        NotFound,       // no file of that name in the first folder or along PATH
        NotExecutable,  // a file was found, but it may not be run and is not a Windows program
        NoWine,         // a Windows program (it begins with "MZ") and no wine along PATH
        ExecFailed,     // the system refused to run the program, or wine for it; see error
        ForkFailed,     // no new process could be made; see error
    };
    Cause cause = Cause::None;
    std::string program;  // the file found, as a full path; empty when none was found
    std::string wine;     // the wine that runs program, when it is a Windows program
    int error = 0;        // the system's error number for ExecFailed, ForkFailed and NotExecutable
    std::string errorText;

    bool Ok() const { return cause == Cause::None; }
};

// Changing the process's directory and starting a program without waiting for it.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool ChangeDirectory(const std::string& path) = 0;
    // The process's current directory as a full path, to come back to; empty when it cannot be told.
    virtual std::string CurrentDirectory() const = 0;
    // Looks for file in the current directory first, then along PATH; arguments[0] is argument zero.
    // environment holds "NAME=value" entries the program gets in place of ours of those names.
    virtual StartResult SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment) = 0;
    // What SpawnNoWait would find if folder were the current directory, without starting anything or
    // changing directory. A start can still fail later at exec, which only a start can tell.
    virtual StartResult CheckStart(const std::string& folder, const std::string& file) const = 0;
};

}  // namespace platform
