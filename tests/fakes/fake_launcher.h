#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace fakes {

// Records every change of directory and every start, in order, without doing either.
class FakeLauncher : public platform::Launcher {
public:
    struct Call {
        std::string what;  // "chdir" or "spawn"
        std::string path;
        std::vector<std::string> arguments;
    };
    bool ChangeDirectory(const std::string& path) override {
        calls.push_back({"chdir", path, {}});
        return chdirSucceeds;
    }
    bool SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments) override {
        calls.push_back({"spawn", file, arguments});
        if (onSpawn) onSpawn();
        return spawnSucceeds;
    }
    std::vector<Call> calls;
    bool chdirSucceeds = true;
    bool spawnSucceeds = true;
    std::function<void()> onSpawn;
};

}  // namespace fakes
