#include "platform/chromium/profile_owner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/chromium/descriptors.h"
#include "platform/chromium/process_stat.h"
#include "platform/chromium/profile_lock.h"

namespace chromium {

namespace {

const char* const kOwnerFile = "orvelin-owner";

// The length of the unique part mkdtemp puts after the prefix.
constexpr std::size_t kUniqueLength = 6;

// The whole of a small file, read without following a link; false when it cannot be.
bool ReadSmallFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    text.clear();
    char chunk[512];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || text.size() > 4096) {
            ::close(fd);
            return got == 0;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

// The process's start time in clock ticks since boot, from /proc; 0 when it has ended (a zombie counts as
// ended) or cannot be read.
unsigned long long StartTime(pid_t pid) {
    ProcessStat stat;
    return ReadProcessStat(pid, stat) && !stat.Ended() ? stat.startTime : 0;
}

bool StillRuns(pid_t pid, unsigned long long start) { return start != 0 && StartTime(pid) == start; }

// A folder of ours: a real folder, not a link to one, owned by this user.
bool OwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// The folder the browser made beside the profile for its singleton socket, as the profile's link names it
// ("<temporary folder>/<one name>/SingletonSocket"); empty when it names anything else.
std::string SingletonFolder(const std::string& profile, const std::string& temporaryFolder) {
    char link[4096];
    ssize_t length = ::readlink((profile + "/SingletonSocket").c_str(), link, sizeof link - 1);
    if (length <= 0) {
        return {};
    }
    std::string target(link, static_cast<std::size_t>(length));
    const std::string socket = "/SingletonSocket";
    if (target.size() <= temporaryFolder.size() + 1 + socket.size() ||
        target.compare(0, temporaryFolder.size(), temporaryFolder) != 0 ||
        target[temporaryFolder.size()] != '/' ||
        target.compare(target.size() - socket.size(), socket.size(), socket) != 0) {
        return {};
    }
    std::string name =
        target.substr(temporaryFolder.size() + 1, target.size() - socket.size() - temporaryFolder.size() - 1);
    // Never another profile of ours, whatever the link says.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.rfind(kProfilePrefix, 0) == 0) {
        return {};
    }
    return temporaryFolder + "/" + name;
}

enum class Record {
    Missing,  // a profile being made, or a record we cannot read
    Garbled,
    Running,  // its keeper or its browser still runs
    Ended,
};

// What the profile's record says of the keeper and the browser it names.
Record ReadRecord(const std::string& profile) {
    std::string text;
    if (!ReadSmallFile(profile + "/" + kOwnerFile, text)) {
        return Record::Missing;
    }
    std::istringstream record(text);
    long keeper = 0;
    long browser = 0;
    unsigned long long keeperStart = 0;
    unsigned long long browserStart = 0;
    if (!(record >> keeper >> keeperStart >> browser >> browserStart) || keeper <= 0 || browser <= 0) {
        return Record::Garbled;
    }
    return StillRuns(static_cast<pid_t>(keeper), keeperStart) ||
                   StillRuns(static_cast<pid_t>(browser), browserStart)
               ? Record::Running
               : Record::Ended;
}

// True when no one uses the profile any more; its lock is then held through holder. The lock is what
// tells, as a program in another process namespace sees none of the processes the record names; the
// record stays a second condition, and is the only one for a profile without a lock file.
bool Abandoned(const std::string& profile, UniqueFd& holder) {
    switch (TakeProfileLock(profile, holder)) {
        case ProfileLock::Held:
            return false;
        case ProfileLock::Free:
            return ReadRecord(profile) != Record::Running;
        case ProfileLock::None:
            break;
    }
    return ReadRecord(profile) == Record::Ended;
}

}  // namespace

bool WriteProfileOwner(const std::string& profile, pid_t keeper, pid_t browser) {
    std::string path = profile + "/" + kOwnerFile;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::string text = std::to_string(keeper) + " " + std::to_string(StartTime(keeper)) + " " +
                       std::to_string(browser) + " " + std::to_string(StartTime(browser)) + "\n";
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

void RemoveStaleProfiles(const std::string& temporaryFolder) {
    DIR* folder = ::opendir(temporaryFolder.c_str());
    if (folder == nullptr) {
        return;
    }
    const std::size_t prefixLength = std::strlen(kProfilePrefix);
    // Each held until it has gone, so that no start takes it meanwhile.
    std::vector<std::pair<std::string, UniqueFd>> stale;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name.size() != prefixLength + kUniqueLength ||
            name.compare(0, prefixLength, kProfilePrefix) != 0) {
            continue;
        }
        std::string profile = temporaryFolder + "/" + name;
        UniqueFd lock;
        if (OwnFolder(profile) && Abandoned(profile, lock)) {
            stale.emplace_back(profile, std::move(lock));
        }
    }
    ::closedir(folder);
    for (const auto& [profile, lock] : stale) {
        RemoveProfile(profile, temporaryFolder);
    }
}

void RemoveProfile(const std::string& profile, const std::string& temporaryFolder) {
    std::error_code ignored;
    // remove_all removes a link itself, never what it points to.
    std::string singleton = SingletonFolder(profile, temporaryFolder);
    if (!singleton.empty() && OwnFolder(singleton)) {
        std::filesystem::remove_all(singleton, ignored);
    }
    std::filesystem::remove_all(profile, ignored);
}

}  // namespace chromium
