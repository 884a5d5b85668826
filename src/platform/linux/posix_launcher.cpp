/*
 * Puts the program search and start behind the Launcher interface, with WindowsToo in both so that
 * a check and a start accept the same files. ChangeDirectory moves the whole process, and a later
 * SpawnNoWait searches from there.
 */
#include "platform/linux/posix_launcher.h"

#include <unistd.h>

#include "platform/linux/program_search.h"
#include "platform/linux/program_start.h"

namespace platform {

bool PosixLauncher::ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string PosixLauncher::CurrentDirectory() const { return CurrentFolder(); }

StartResult PosixLauncher::CheckStart(const std::string& folder, const std::string& file) const {
    std::string base = folder.empty() ? std::string(".") : folder;
    std::string current = CurrentDirectory();
    // Keeps the reported path full: from /home/a, the folder games becomes /home/a/games.
    if (base[0] != '/' && !current.empty()) {
        base = current + "/" + base;
    }
    return FindProgram(base, file, ProgramKinds::WindowsToo);
}

StartResult PosixLauncher::SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& environment) {
    // The pid is dropped: with Parent::Nobody the program is not our child to wait for.
    return StartProgram({.file = file,
                         .arguments = arguments,
                         .environment = environment,
                         .kinds = ProgramKinds::WindowsToo,
                         .group = ProgramStart::Group::Session,
                         .parent = ProgramStart::Parent::Nobody})
        .result;
}

}  // namespace platform
