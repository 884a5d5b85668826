#include "platform/chromium/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace chromium {

namespace {

const char* const kLockFile = "orvelin-lock";
const char* const kUnnamedLockFile = "orvelin-lock.new";

bool TryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

UniqueFd LockProfile(const std::string& profile) {
    std::string unnamed = profile + "/" + kUnnamedLockFile;
    UniqueFd lock(::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.Valid()) {
        return {};
    }
    if (!TryLock(lock.Get()) || std::rename(unnamed.c_str(), (profile + "/" + kLockFile).c_str()) != 0) {
        ::unlink(unnamed.c_str());
        return {};
    }
    return lock;
}

ProfileLock TakeProfileLock(const std::string& profile, UniqueFd& holder) {
    UniqueFd lock(::open((profile + "/" + kLockFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.Valid()) {
        // A lock file we may not open, or a link in its place, is no sign that the profile is free.
        return errno == ENOENT ? ProfileLock::None : ProfileLock::Held;
    }
    if (!TryLock(lock.Get())) {
        return ProfileLock::Held;
    }
    holder = std::move(lock);
    return ProfileLock::Free;
}

}  // namespace chromium
