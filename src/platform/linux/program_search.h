#pragma once

#include <string>

#include "platform/launcher.h"

namespace platform {

// Which files a start may run: native programs only, or Windows programs (they begin with "MZ") too,
// which then run through the wine found on PATH.
enum class ProgramKinds { NativeOnly, WindowsToo };

// The file a start from folder would run, in the Windows search order: folder first, then each folder of
// PATH, where an empty entry means folder itself; a name with a slash is looked up only as it is.
// Relative names, in file and in PATH, are taken from folder. For a Windows program it also names the
// wine that would run it. When there is none, the result says why.
StartResult FindProgram(const std::string& folder, const std::string& file, ProgramKinds kinds);

// The file a shell would run for a name: a name with a slash as it is, else the first along PATH alone;
// relative names are taken from folder. Empty when there is none that may be run.
std::string FindCommand(const std::string& folder, const std::string& file);

// The process's current directory as a full path; empty when it cannot be told.
std::string CurrentFolder();

}  // namespace platform
