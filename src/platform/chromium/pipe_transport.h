#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/chromium/deadline.h"
#include "platform/chromium/message_transport.h"

// The lowest layer of the DevTools connection: JSON messages, each ended by a NUL byte, over a pair of
// pipes. Nothing above this file sees a NUL.
namespace chromium {

// The most one message may hold. The largest honest reply, the markup of a 300,000-element page with the
// places of its elements, is about 18 MiB; a stream that never ends its message fails beyond this.
constexpr std::size_t kMessageLimit = std::size_t{256} << 20;

// Cuts a byte stream into NUL-ended messages, however the reads split or merge them.
class FrameParser {
public:
    // bound: the most its caller lets it hold at once, which its buffer then never grows past.
    explicit FrameParser(std::size_t bound = kMessageLimit + 1) : m_bound(bound) {}
    void Feed(const char* data, std::size_t size);
    // Takes out the next complete message; false when none is complete yet.
    bool Next(std::string& message);
    std::size_t Buffered() const { return m_buffer.size() - m_start; }

private:
    std::size_t m_bound;
    std::string m_buffer;
    std::size_t m_start = 0;  // first byte not yet handed out
    std::size_t m_scan = 0;   // bytes before this hold no NUL
};

class PipeTransport : public MessageTransport {
public:
    // Takes ownership of both descriptors.
    PipeTransport(int readFd, int writeFd, std::size_t messageLimit = kMessageLimit);
    ~PipeTransport() override;
    PipeTransport(const PipeTransport&) = delete;
    PipeTransport& operator=(const PipeTransport&) = delete;

    // Writes one message and its NUL; false when the pipe is closed, broken or stays full past the deadline.
    // A message not begun by then is dropped and the transport stays open; one cut off partway closes it,
    // as the framing is lost.
    bool Send(const std::string& message, Deadline deadline) override;
    // The next message, waiting no later than the deadline. Bytes that keep coming hold it a little past
    // a deadline already passed, never longer.
    ReadResult Read(std::string& message, Deadline deadline) override;
    bool IsClosed() const override { return m_readFd < 0; }
    void Close() override;
    uint64_t BytesRead() const override { return m_bytesRead; }

private:
    // False when not all was written; written says how much was.
    bool WriteAll(const char* data, std::size_t size, Deadline deadline, std::size_t& written);

    int m_readFd;
    int m_writeFd;
    std::size_t m_messageLimit;
    FrameParser m_parser;
    uint64_t m_bytesRead = 0;
};

// Writes without letting a broken pipe raise SIGPIPE in this process; false on EPIPE or another error.
// Blocking the signal for the call, rather than ignoring it process-wide, keeps the disposition that
// children such as the game client inherit untouched.
long WriteWithoutSigpipe(int fd, const void* data, std::size_t size);

}  // namespace chromium
