#pragma once

#include <string>

namespace platform {

// Maps the game's Windows paths ("c:\...") onto local ones; other names are returned as they are.
class DriveMap {
public:
    virtual ~DriveMap() = default;
    virtual std::string Resolve(const std::string& windowsPath) const = 0;
};

}  // namespace platform
