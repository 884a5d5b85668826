#pragma once

#include <string>

#include "platform/chromium/deadline.h"

// Small helpers for file descriptors, shared by the browser launch and the keeper program.
namespace chromium {

// Owns one descriptor and closes it when destroyed.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release();
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// A pipe whose both ends close on exec; false (with errno set) when none could be made.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd);

// Waits until the descriptor can be read (or has reached its end); false once the deadline has passed
// first.
bool WaitReadable(int fd, Deadline deadline);

// Reads what the descriptor gives until its end or the deadline, appending to text; false at the deadline
// or when the text would pass limit bytes.
bool ReadUntilEnd(int fd, Deadline deadline, std::string& text, std::size_t limit = std::size_t{1} << 20);

// Reads one line, its newline included, a byte at a time so that nothing after it is taken; false at
// the deadline, the end or past limit bytes.
bool ReadLine(int fd, Deadline deadline, std::string& line, std::size_t limit = 256);

// Writes all of it, going on after interruptions; false on an error.
bool WriteFully(int fd, const std::string& bytes);

}  // namespace chromium
