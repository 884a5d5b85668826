#pragma once

#include <sys/types.h>

#include <string>

// The record, inside each browser profile we make, of the processes that use it: the keeper and the
// browser, each with its start time so that a reused pid does not pass for them. A profile whose keeper
// was killed outlives its browser; the next browser start removes it.
namespace chromium {

// The name every profile folder of ours begins with, in the temporary folder.
inline constexpr const char* kProfilePrefix = "orvelin-browser-";

// Writes the record into the profile; false when it could not be written whole.
bool WriteProfileOwner(const std::string& profile, pid_t keeper, pid_t browser);

// Removes the profile and, first, the folder the browser made beside it for its singleton socket, which a
// killed browser leaves behind: the profile last, so that once it has gone all has.
void RemoveProfile(const std::string& profile, const std::string& temporaryFolder);

// Removes the profiles of ours in the folder whose keeper and browser have both ended, with the folder of
// the browser's singleton socket. Only real folders with our prefix, owned by us and holding a readable
// record, are touched, and no link is followed.
void RemoveStaleProfiles(const std::string& temporaryFolder);

}  // namespace chromium
