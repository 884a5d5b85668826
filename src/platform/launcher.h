#pragma once

#include <string>
#include <vector>

namespace platform {

// Changing the process's directory and starting a program without waiting for it.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool ChangeDirectory(const std::string& path) = 0;
    // Looks for file in the current directory first, then along PATH; arguments[0] is argument zero.
    virtual bool SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments) = 0;
};

}  // namespace platform
