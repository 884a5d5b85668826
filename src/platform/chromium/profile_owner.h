#pragma once

#include <sys/types.h>

#include <string>

// The record, inside each browser profile we make, of the processes that use it: the keeper and the
// browser, each with its start time so that a reused pid does not pass for them. A profile whose keeper
// was killed outlives its browser; the next browser start removes it once the profile's lock
// (profile_lock.h) is free and the record names no process that runs.
namespace chromium {

// The name every profile folder of ours begins with, in the temporary folder.
inline constexpr const char* kProfilePrefix = "orvelin-browser-";

// Writes the record into the profile; false when it could not be written whole.
bool WriteProfileOwner(const std::string& profile, pid_t keeper, pid_t browser);

// Removes the profile and, first, the folder the browser made beside it for its singleton socket, which a
// killed browser leaves behind: the profile last, so that once it has gone all has.
void RemoveProfile(const std::string& profile, const std::string& temporaryFolder);

// Removes the profiles of ours in the folder that no one uses any more, with the folder of the browser's
// singleton socket: those whose lock no one holds, unless their record names a keeper or browser that
// runs, and those without a lock file whose record names a keeper and a browser that have both ended.
// Only real folders with our prefix, owned by us, are touched, and no link is followed.
void RemoveStaleProfiles(const std::string& temporaryFolder);

}  // namespace chromium
