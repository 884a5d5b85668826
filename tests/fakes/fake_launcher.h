#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace fakes {

// Records every change of directory and every start, in order, without doing either. A start and a
// check give what the test put in spawnResult and checkResult; with the program left empty, the file
// as it was asked for is filled in. The checks are kept apart from the calls, as they change nothing.
class FakeLauncher : public platform::Launcher {
public:
    struct Call {
        std::string what;  // "chdir" or "spawn"
        std::string path;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;  // what a start adds
    };
    bool ChangeDirectory(const std::string& path) override {
        calls.push_back({"chdir", path, {}, {}});
        if (chdirSucceeds) {
            currentDirectory = path;
        }
        return chdirSucceeds;
    }
    std::string CurrentDirectory() const override { return currentDirectory; }
    platform::StartResult SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment) override {
        calls.push_back({"spawn", file, arguments, environment});
        if (onSpawn) {
            onSpawn();
        }
        return Filled(spawnResult, file);
    }
    platform::StartResult CheckStart(const std::string& folder, const std::string& file) const override {
        checks.push_back(folder + "|" + file);
        return Filled(checkResult, folder + "/" + file);
    }

    static platform::StartResult Failure(platform::StartResult::Cause cause, std::string program = {},
                                         std::string errorText = {}) {
        platform::StartResult result;
        result.cause = cause;
        result.program = std::move(program);
        result.errorText = std::move(errorText);
        return result;
    }

    std::vector<Call> calls;
    mutable std::vector<std::string> checks;  // "folder|file"
    std::string currentDirectory = "/home/player/orvelin";
    bool chdirSucceeds = true;
    platform::StartResult spawnResult;
    platform::StartResult checkResult;
    std::function<void()> onSpawn;

private:
    static platform::StartResult Filled(platform::StartResult result, const std::string& program) {
        if (result.program.empty() && result.cause != platform::StartResult::Cause::NotFound) {
            result.program = program;
        }
        return result;
    }
};

}  // namespace fakes
