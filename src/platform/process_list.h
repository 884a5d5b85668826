#pragma once

#include <string>
#include <vector>

namespace platform {

// A snapshot of the running processes' executable names.
class ProcessList {
public:
    virtual ~ProcessList() = default;
    // False when no snapshot could be taken; otherwise the names in the snapshot's order.
    virtual bool Snapshot(std::vector<std::string>& executableNames) = 0;
};

}  // namespace platform
