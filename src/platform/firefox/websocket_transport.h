#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/chromium/message_transport.h"
#include "platform/chromium/pipe_transport.h"

// The WebSocket that Firefox's WebDriver BiDi server offers on the loopback interface: one text message
// per protocol message, each within the size limit.
namespace firefox {

using chromium::Deadline;

class WebSocketTransport : public chromium::MessageTransport {
public:
    // Connects to ws://127.0.0.1:<port><path>. The handshake names the host as Firefox wants it
    // (127.0.0.1 with the port; it refuses a bare one) and sends no Origin header, which it refuses too. Null
    // with error saying why.
    static std::unique_ptr<WebSocketTransport> Connect(int port, const std::string& path, Deadline deadline,
                                                       std::string& error,
                                                       std::size_t messageLimit = chromium::kMessageLimit);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    bool Send(const std::string& message, Deadline deadline) override;
    ReadResult Read(std::string& message, Deadline deadline) override;
    bool IsClosed() const override;
    void Close() override;
    uint64_t BytesRead() const override;

private:
    struct Socket;
    explicit WebSocketTransport(std::unique_ptr<Socket> socket);
    std::unique_ptr<Socket> m_socket;
};

}  // namespace firefox
