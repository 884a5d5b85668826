#pragma once

#include <string>

#include "platform/chromium/descriptors.h"

// The lock that says a browser profile of ours is in use. It is a lock on an open file of the profile,
// held through one open file description by the program until the keeper has it, then by the keeper and
// the browser, and let go by the kernel when the last of them ends, however it ends. Unlike a process id,
// every program that shares the temporary folder sees it, whatever process namespace it runs in.
namespace chromium {

// The descriptor that holds the profile's lock, made and locked before it takes its name, so that no one
// ever sees the lock file free while the profile is being made; invalid when it could not be.
UniqueFd LockProfile(const std::string& profile);

enum class ProfileLock {
    None,  // no lock file: a profile being made, or one from before there were locks
    Held,
    Free,  // and now ours, through the descriptor given back
};

// Whether anyone holds the profile's lock; when no one does, it is taken and held through holder, so
// that the profile can be removed before another start would take it for its own. Never follows a link.
ProfileLock TakeProfileLock(const std::string& profile, UniqueFd& holder);

}  // namespace chromium
