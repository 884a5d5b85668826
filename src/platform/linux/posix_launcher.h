#pragma once

#include <string>
#include <vector>

#include "platform/launcher.h"

namespace platform {

// chdir, and a start without waiting in the Windows search order: the current directory first, then
// each folder of PATH. A Windows executable (it begins with "MZ") is started through wine, found on
// PATH, with the same environment and so the same prefix. The child gets our directory and environment
// but none of our descriptors (its standard ones read and write /dev/null), runs in a session of its
// own and is never our child for long: it outlives us and leaves no zombie behind.
class PosixLauncher : public Launcher {
public:
    bool ChangeDirectory(const std::string& path) override;
    // True when the program was found and its exec succeeded.
    bool SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments) override;

    // The file the search would start, or empty when there is none.
    static std::string FindProgram(const std::string& file, bool currentDirectoryFirst);
};

}  // namespace platform
