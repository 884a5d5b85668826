#pragma once

#include <string>
#include <vector>

#include "platform/launcher.h"

namespace platform {

// chdir, and a start without waiting in the Windows search order: the current directory first, then
// each folder of PATH. A Windows executable (it begins with "MZ") is started through wine, found on
// PATH, with the environment the program would have had, and so in the WINEPREFIX it names. The child
// gets our directory and environment (with the entries a start adds) but none of our descriptors (its
// standard ones read and write /dev/null), runs in a session of its own and is never our child for
// long: it outlives us and leaves no zombie behind (program_start.h).
//
// A start is judged up to the exec of the program (or of wine): a wine that starts and then gives up on
// the Windows program exits on its own, after we have returned.
class PosixLauncher : public Launcher {
public:
    bool ChangeDirectory(const std::string& path) override;
    std::string CurrentDirectory() const override;
    StartResult SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment) override;
    StartResult CheckStart(const std::string& folder, const std::string& file) const override;
};

}  // namespace platform
