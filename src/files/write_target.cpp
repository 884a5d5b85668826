#include "files/write_target.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace files {

namespace {

// As many links as the system follows in one name before it gives ELOOP.
constexpr int kMostLinks = 40;

WriteTarget Refused(WriteTarget::Refusal refusal, int error, std::string culprit = {}) {
    WriteTarget target;
    target.refusal = refusal;
    target.error = error;
    target.culprit = std::move(culprit);
    return target;
}

// The parts of a name between its slashes, last first, so that the next one is at the back.
void PushParts(const std::string& name, std::vector<std::string>& parts) {
    std::vector<std::string> forward;
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t slash = name.find('/', begin);
        if (slash == std::string::npos) {
            slash = name.size();
        }
        if (slash > begin) {
            forward.push_back(name.substr(begin, slash - begin));
        }
        begin = slash + 1;
    }
    parts.insert(parts.end(), forward.rbegin(), forward.rend());
}

bool ReadLink(const std::string& link, std::string& to) {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            to.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Runs one of the re-entrant user and group look-ups with a buffer that grows until the entry fits.
template <typename Entry, typename Lookup>
bool LookUp(Lookup lookup, Entry& entry, std::vector<char>& buffer) {
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr;
    }
}

// A user private group, as a umask of 002 presumes: the writer's primary group, named as the writer,
// with no one else among its members.
bool IsOwnPrivateGroup(gid_t gid) {
    passwd user{};
    std::vector<char> userBuffer;
    if (!LookUp([](passwd* entry, char* buffer, size_t size,
                   passwd** found) { return getpwuid_r(geteuid(), entry, buffer, size, found); },
                user, userBuffer)) {
        return false;
    }
    if (user.pw_gid != gid) {
        return false;
    }
    group owners{};
    std::vector<char> groupBuffer;
    if (!LookUp([gid](group* entry, char* buffer, size_t size,
                      group** found) { return getgrgid_r(gid, entry, buffer, size, found); },
                owners, groupBuffer)) {
        return false;
    }
    const std::string name = user.pw_name;
    if (name != owners.gr_name) {
        return false;
    }
    for (char** member = owners.gr_mem; *member; ++member) {
        if (name != *member) {
            return false;
        }
    }
    return true;
}

bool OthersMayAddFiles(const struct stat& folder) {
    if (folder.st_mode & S_ISVTX) {
        return false;
    }
    if (folder.st_mode & S_IWOTH) {
        return true;
    }
    return (folder.st_mode & S_IWGRP) && !IsOwnPrivateGroup(folder.st_gid);
}

bool OwnedByWriterOrRoot(const struct stat& st) { return st.st_uid == geteuid() || st.st_uid == 0; }

// The folder above one reached without links, where ".." of it leads; the root's is the root.
std::string Parent(const std::string& folder) {
    if (folder.empty()) {
        return folder;
    }
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder.compare(slash + 1, std::string::npos, "..") == 0) {
        return folder + "/..";
    }
    return folder.substr(0, slash);
}

// A link or a folder as the player finds it: from the root.
std::string Shown(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char* here = getcwd(nullptr, 0);
    if (!here) {
        return path;
    }
    std::string shown = here;
    free(here);
    if (path == ".") {
        return shown;
    }
    return (shown == "/" ? "" : shown) + path.substr(1);
}

}  // namespace

WriteTarget FindWriteTarget(const std::string& name) {
    // Resolved one part at a time, as the system resolves a name, so that every link on the way is seen.
    // A relative name stays relative, so that a folder above the current one need not be open to search.
    std::string done =
        !name.empty() && name[0] == '/' ? "" : ".";  // reached so far, without links; empty for the root
    std::vector<std::string> parts;
    PushParts(name, parts);
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.back());
        parts.pop_back();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            done = Parent(done);
            continue;
        }
        std::string next = done + "/" + part;
        struct stat st {};
        if (lstat(next.c_str(), &st) != 0) {
            // A file yet to be made; a folder that is missing on the way fails here.
            if (errno == ENOENT && parts.empty()) {
                done = next;
                break;
            }
            return Refused(WriteTarget::Refusal::SystemError, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (!OwnedByWriterOrRoot(st)) {
            return Refused(WriteTarget::Refusal::ForeignLink, 0, Shown(next));
        }
        std::string to;
        if (++links > kMostLinks) {
            return Refused(WriteTarget::Refusal::SystemError, ELOOP);
        }
        if (!ReadLink(next, to)) {
            return Refused(WriteTarget::Refusal::SystemError, errno);
        }
        if (!to.empty() && to[0] == '/') {
            done.clear();
        }
        PushParts(to, parts);
    }
    WriteTarget target;
    target.path = done.empty() ? "/" : done;
    std::string folder = Parent(done);
    if (folder.empty()) {
        folder = '/';
    }
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        return Refused(WriteTarget::Refusal::SystemError, errno);
    }
    if (OthersMayAddFiles(st)) {
        return Refused(WriteTarget::Refusal::OpenFolder, 0, Shown(folder));
    }
    return target;
}

}  // namespace files
