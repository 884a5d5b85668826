#pragma once

#include <chrono>
#include <string>

namespace files {

// An advisory lock on a folder, held while a program reads one of the folder's files again and rewrites
// it, so that two programs on one folder take turns instead of writing over each other. The folder
// itself is locked, not a file in it: a rewrite replaces its file, and a folder that takes no new file
// can still be locked. Only programs that take this lock wait for it.
class FolderLock {
public:
    // Waits up to `wait` for the lock; Locked() tells whether it was had.
    FolderLock(const std::string& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Locked() const { return m_locked; }
    // Not had because another program held it all the while, rather than because the folder or its file
    // system takes no lock.
    bool Busy() const { return m_busy; }
    // Why it was not had, in the system's words or as busy.
    const std::string& reason() const { return m_reason; }

private:
    int m_fd = -1;
    bool m_locked = false;
    bool m_busy = false;
    std::string m_reason;
};

}  // namespace files
