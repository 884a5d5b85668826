#pragma once

#include <string>
#include <vector>

namespace platform {

// A snapshot of the programs the player runs: the executable file name of each of the processes of the
// player's own user, without its folder. Another user's processes are not the player's and are left out.
class ProcessList {
public:
    virtual ~ProcessList() = default;
    // False when no snapshot could be taken; otherwise the names in the snapshot's order.
    virtual bool Snapshot(std::vector<std::string>& executableNames) = 0;
};

}  // namespace platform
