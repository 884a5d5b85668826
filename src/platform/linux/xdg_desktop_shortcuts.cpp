/*
 * Saves a desktop entry in steps: find the folder, create it, fill a temporary file, flush and
 * close it, then rename it into place. The result's reason steers the steps, as the first
 * failure's text stops the ones that follow and is what the caller gets.
 */
#include "platform/linux/xdg_desktop_shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/linux/user_folder.h"

namespace platform {
namespace {

// Empty on success, else the system's words. A write may take only part: if 6 of 10 bytes went,
// the next starts at byte 6.
std::string WriteWhole(int fd, const std::string& contents) {
    for (size_t done = 0; done < contents.size();) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::strerror(errno);
        }
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that a crash cannot leave the final name on a file whose data
    // never reached the disk.
    if (fsync(fd) != 0) {
        return std::strerror(errno);
    }
    return {};
}

}  // namespace

std::string XdgDesktopShortcuts::ProgramPath() const {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    // readlink adds no terminating NUL, so the length must be given.
    return std::string(path, static_cast<size_t>(length));
}

ShortcutResult XdgDesktopShortcuts::Write(const std::string& fileName, const std::string& contents) {
    ShortcutResult result;
    const std::string folder = UserFolderPath("applications");
    if (folder.empty()) {
        result.reason = "the home folder is not known (HOME is not set to a full path)";
        return result;
    }
    result.path = folder + "/" + fileName;
    result.reason = MakeFolders(folder);
    if (!result.Ok()) {
        return result;
    }
    // In the same folder, because rename cannot cross file systems.
    std::string temporary = folder + "/." + fileName + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    result.reason = WriteWhole(fd, contents);
    if (close(fd) != 0 && result.Ok()) {
        result.reason = std::strerror(errno);
    }
    if (result.Ok() && rename(temporary.c_str(), result.path.c_str()) != 0) {
        result.reason = std::strerror(errno);
    }
    if (!result.Ok()) {
        unlink(temporary.c_str());
    }
    return result;
}

}  // namespace platform
