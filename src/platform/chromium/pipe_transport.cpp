#include "platform/chromium/pipe_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace chromium {

namespace {

// How long a read goes on taking bytes that keep coming once its deadline has passed, so that a caller
// that only looks at what has arrived still takes in a big reply, and a flood cannot hold it.
constexpr std::chrono::milliseconds kReadSlice{100};

int MillisecondsUntil(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > 1000000 ? 1000000 : static_cast<int>(left) + 1;
}

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

}  // namespace

void FrameParser::Feed(const char* data, std::size_t size) {
    const bool full = m_buffer.size() + size > m_buffer.capacity();
    if (m_start > 0 && (full || m_start >= m_buffer.size() / 2)) {
        m_buffer.erase(0, m_start);
        m_scan -= m_start;
        m_start = 0;
    }
    const std::size_t needed = m_buffer.size() + size;
    if (needed > m_buffer.capacity()) {
        // Doubling, but straight to the bound once a doubling would pass half of it: so the copy that
        // growing makes never holds more than the bound, and no room is taken beyond it.
        std::size_t grown = std::max<std::size_t>(m_buffer.capacity() * 2, 4096);
        if (grown > m_bound / 2) {
            grown = m_bound;
        }
        m_buffer.reserve(std::max(needed, grown));
    }
    m_buffer.append(data, size);
}

bool FrameParser::Next(std::string& message) {
    const void* found = std::memchr(m_buffer.data() + m_scan, '\0', m_buffer.size() - m_scan);
    if (found == nullptr) {
        m_scan = m_buffer.size();
        return false;
    }
    std::size_t end = static_cast<const char*>(found) - m_buffer.data();
    message.assign(m_buffer, m_start, end - m_start);
    m_start = end + 1;
    m_scan = m_start;
    return true;
}

long WriteWithoutSigpipe(int fd, const void* data, std::size_t size) {
    sigset_t pipeSet;
    sigset_t oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    sigset_t pending;
    sigpending(&pending);
    bool wasPending = sigismember(&pending, SIGPIPE) == 1;

    long written = ::write(fd, data, size);
    int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        timespec zero{};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    errno = error;
    return written;
}

PipeTransport::PipeTransport(int readFd, int writeFd, std::size_t messageLimit)
    : m_readFd(readFd), m_writeFd(writeFd), m_messageLimit(messageLimit), m_parser(messageLimit + 1) {
    SetNonBlocking(m_readFd);
    SetNonBlocking(m_writeFd);
}

PipeTransport::~PipeTransport() { Close(); }

void PipeTransport::Close() {
    if (m_readFd >= 0) {
        ::close(m_readFd);
        m_readFd = -1;
    }
    if (m_writeFd >= 0) {
        ::close(m_writeFd);
        m_writeFd = -1;
    }
}

bool PipeTransport::WriteAll(const char* data, std::size_t size, Deadline deadline, std::size_t& done) {
    done = 0;
    while (size > 0) {
        long written = WriteWithoutSigpipe(m_writeFd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{m_writeFd, POLLOUT, 0};
            int timeout = MillisecondsUntil(deadline);
            if (timeout == 0 || (::poll(&ready, 1, timeout) == 0 && SteadyClock::now() >= deadline)) {
                return false;
            }
            if (ready.revents & (POLLERR | POLLHUP)) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool PipeTransport::Send(const std::string& message, Deadline deadline) {
    if (IsClosed()) {
        return false;
    }
    // One buffer with its NUL, so a message never goes out in two writes that another writer could split.
    std::string framed;
    framed.reserve(message.size() + 1);
    framed.append(message);
    framed.push_back('\0');
    std::size_t written = 0;
    if (!WriteAll(framed.data(), framed.size(), deadline, written)) {
        // A broken pipe means the browser is gone; a message cut off leaves the stream unreadable.
        if (written > 0 || SteadyClock::now() < deadline) {
            Close();
        }
        return false;
    }
    return true;
}

PipeTransport::ReadResult PipeTransport::Read(std::string& message, Deadline deadline) {
    static thread_local char chunk[256 * 1024];
    const Deadline readLimit = std::max(deadline, SteadyClock::now() + kReadSlice);
    bool gotSome = false;
    for (;;) {
        bool complete = m_parser.Next(message);
        if (complete && message.size() <= m_messageLimit) {
            return ReadResult::Message;
        }
        if (!complete && IsClosed()) {
            return ReadResult::Closed;
        }
        if (complete || m_parser.Buffered() > m_messageLimit) {
            // A message that never ends would have us hold everything the other side writes.
            Close();
            m_parser = FrameParser(m_messageLimit + 1);
            message.clear();
            return ReadResult::TooLarge;
        }
        if (gotSome && SteadyClock::now() >= readLimit) {
            return ReadResult::Timeout;  // what has come so far stays for the next read
        }
        // No more than a message and its NUL is ever held.
        std::size_t room = m_messageLimit + 1 - m_parser.Buffered();
        long got = ::read(m_readFd, chunk, std::min(sizeof chunk, room));
        if (got > 0) {
            m_bytesRead += static_cast<uint64_t>(got);
            m_parser.Feed(chunk, static_cast<std::size_t>(got));
            gotSome = true;
            continue;
        }
        if (got == 0) {
            Close();
            return ReadResult::Closed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Close();
            return ReadResult::Closed;
        }
        int timeout = MillisecondsUntil(deadline);
        if (timeout == 0) {
            return ReadResult::Timeout;
        }
        pollfd ready{m_readFd, POLLIN, 0};
        int polled = ::poll(&ready, 1, timeout);
        if (polled == 0 && SteadyClock::now() >= deadline) {
            return ReadResult::Timeout;
        }
    }
}

}  // namespace chromium
