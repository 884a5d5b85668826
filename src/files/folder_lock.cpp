#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace files {

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait) {
    m_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_reason = strerror(errno);
        return;
    }
    // Polled rather than waited on, so that a program stopped while it holds the lock stops nobody for good.
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_reason = strerror(errno);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_busy = true;
            m_reason = "another program kept the folder locked";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock() {
    // Closing the folder lets the lock go.
    if (m_fd >= 0) {
        close(m_fd);
    }
}

}  // namespace files
