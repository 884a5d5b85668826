/*
 * Owns file descriptors and does blocking reads and writes on them. The two readers wait through
 * WaitReadable before each read, so one deadline bounds the whole operation; WriteFully has no
 * deadline and may block. Interrupted calls are tried again.
 */
#include "platform/chromium/descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace chromium {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // Release empties the other object before the descriptor is taken over, so only one owner
        // ever closes it.
        Reset(other.Release());
    }
    return *this;
}

int UniqueFd::Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return true;
}

bool WaitReadable(int fd, Deadline deadline) {
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        // The time left is worked out anew each turn, so interruptions do not lengthen the wait. A
        // passed deadline gives 0, which still polls once.
        int polled = ::poll(&one, 1, MillisecondsLeft(deadline));
        if (polled > 0) {
            return true;
        }
        if ((polled < 0 && errno != EINTR) || SteadyClock::now() >= deadline) {
            return false;
        }
    }
}

bool ReadUntilEnd(int fd, Deadline deadline, std::string& text, std::size_t limit) {
    char chunk[4096];
    for (;;) {
        if (!WaitReadable(fd, deadline)) {
            return false;
        }
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        // Checked before appending: text keeps what was read earlier, and the chunk that would
        // pass the limit is dropped.
        if (text.size() + static_cast<std::size_t>(got) > limit) {
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

bool ReadLine(int fd, Deadline deadline, std::string& line, std::size_t limit) {
    line.clear();
    // With a limit of 256, a newline as the 256th byte still succeeds; any other byte there ends
    // the loop and fails.
    while (line.size() < limit) {
        if (!WaitReadable(fd, deadline)) {
            return false;
        }
        char byte = 0;
        ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        line.push_back(byte);
        if (byte == '\n') {
            return true;
        }
    }
    return false;
}

bool WriteFully(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // A write may take only part: if 4 of 10 bytes go out, the next turn starts at the fifth
        // with 6 left.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace chromium
