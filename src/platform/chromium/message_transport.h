#pragma once

#include <cstdint>
#include <string>

#include "platform/chromium/deadline.h"

// Whole protocol messages to and from a browser, whatever carries them: Chromium's pipe or Firefox's
// WebSocket. The connection above sees only messages.
namespace chromium {

class MessageTransport {
public:
    // TooLarge: a message grew past the limit, and the transport has closed.
    enum class ReadResult { Message, Timeout, Closed, TooLarge };

    virtual ~MessageTransport() = default;
    // Writes one message; false when the transport is closed, broken or cannot take it by the deadline.
    virtual bool Send(const std::string& message, Deadline deadline) = 0;
    // The next message, waiting no later than the deadline.
    virtual ReadResult Read(std::string& message, Deadline deadline) = 0;
    virtual bool IsClosed() const = 0;
    virtual void Close() = 0;
    // Every byte read so far, messages whole or not: a sign that the other side runs.
    virtual uint64_t BytesRead() const = 0;
};

}  // namespace chromium
