/*
 * Carries whole text messages over a WebSocket to a port on this computer, giving blocking calls
 * with deadlines on top of asynchronous operations. Each call starts its operation and runs the
 * event loop until the handler sets a flag or time runs out, so nothing moves between calls. A
 * read that times out stays under way and is taken up by the next one, whereas a write that times
 * out closes the connection. Handlers that refer to a call's local variables must have run or been
 * destroyed before those variables are used again.
 */
#include "platform/firefox/websocket_transport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace firefox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// One connection and the event loop that only ever runs inside our calls, until their deadline.
struct WebSocketTransport::Socket {
    // Declared before the stream, which is built on it and must be destroyed first.
    asio::io_context loop;
    websocket::stream<beast::tcp_stream> stream{loop};
    beast::flat_buffer incoming;
    bool reading = false;  // a read is under way, begun by an earlier call that ran out of time
    bool readDone = false;
    beast::error_code readError;
    bool closed = false;
    uint64_t bytesRead = 0;

    // Runs the loop until done is set or the deadline passes; false on the deadline. A deadline already
    // passed still takes what has arrived.
    bool RunUntil(const bool& done, Deadline deadline) {
        // A loop that has run out of work stays stopped and would return at once from later runs
        // until it is restarted.
        loop.restart();
        while (!done && chromium::SteadyClock::now() < deadline) {
            // Zero means that no handler ran: the deadline came or no work is left. One handler is
            // run at a time, so that done is checked after each.
            if (loop.run_one_until(deadline) == 0) {
                break;
            }
        }
        // Takes the handlers that are ready without waiting. This is what lets a caller with a
        // deadline of now collect a message that has already arrived.
        if (!done) {
            loop.restart();
            while (!done && loop.poll_one() > 0) {
            }
        }
        return done;
    }
    // Closes the TCP socket without the WebSocket closing handshake, so it does not wait for the
    // browser. Pending operations are cancelled, but their handlers run later, when the loop next
    // does.
    void Shut() {
        if (closed) {
            return;
        }
        closed = true;
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(stream).socket().close(ignored);
    }
};

WebSocketTransport::WebSocketTransport(std::unique_ptr<Socket> socket) : m_socket(std::move(socket)) {}

WebSocketTransport::~WebSocketTransport() { Close(); }

std::unique_ptr<WebSocketTransport> WebSocketTransport::Connect(int port, const std::string& path,
                                                                Deadline deadline, std::string& error,
                                                                std::size_t messageLimit) {
    auto socket = std::make_unique<Socket>();
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"),
                                     static_cast<unsigned short>(port));
    bool done = false;
    beast::error_code failure;
    beast::get_lowest_layer(socket->stream).async_connect(endpoint, [&](beast::error_code code) {
        failure = code;
        done = true;
    });
    // On a timeout the handler has not run and still refers to done and failure. Returning
    // destroys the socket and its loop, which drops the handler without calling it.
    if (!socket->RunUntil(done, deadline) || failure) {
        error = "cannot connect to the browser's WebDriver BiDi port " + std::to_string(port) + ": " +
                (done ? failure.message() : std::string("it did not accept in time"));
        return nullptr;
    }
    // Requests are small and each waits for an answer, so they are sent at once and not held back
    // to be joined with later data.
    beast::get_lowest_layer(socket->stream).socket().set_option(asio::ip::tcp::no_delay(true), failure);
    socket->stream.read_message_max(messageLimit);
    // Each message goes out as a single frame.
    socket->stream.auto_fragment(false);
    socket->stream.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.erase(beast::http::field::origin);
        request.set(beast::http::field::user_agent, "ORVELIN");
    }));
    // The flag is still true from the connect, and RunUntil would return before the handshake had
    // begun.
    done = false;
    socket->stream.async_handshake("127.0.0.1:" + std::to_string(port), path, [&](beast::error_code code) {
        failure = code;
        done = true;
    });
    if (!socket->RunUntil(done, deadline) || failure) {
        error = "the browser refused the WebDriver BiDi connection: " +
                (done ? failure.message() : std::string("it did not answer in time"));
        return nullptr;
    }
    socket->stream.text(true);
    return std::unique_ptr<WebSocketTransport>(new WebSocketTransport(std::move(socket)));
}

// The buffer refers to the message without copying it, so the handler must have run before this
// returns. A read left pending may also finish while the loop runs here; its result waits in the
// socket for the next Read.
bool WebSocketTransport::Send(const std::string& message, Deadline deadline) {
    Socket& socket = *m_socket;
    if (socket.closed) {
        return false;
    }
    bool done = false;
    beast::error_code failure;
    socket.stream.async_write(asio::buffer(message), [&](beast::error_code code, std::size_t) {
        failure = code;
        done = true;
    });
    // A write cut off partway leaves the stream unusable, so one not done by the deadline closes it.
    if (!socket.RunUntil(done, deadline) || failure) {
        socket.Shut();
        if (!done) {
            // Its handler refers to this frame: let it run, cancelled, before the frame goes.
            socket.loop.restart();
            // The socket is closed by now, so this ends as soon as the cancelled handlers have
            // run, including that of a pending read.
            socket.loop.run();
        }
        return false;
    }
    return true;
}

WebSocketTransport::ReadResult WebSocketTransport::Read(std::string& message, Deadline deadline) {
    Socket& socket = *m_socket;
    if (socket.closed) {
        return ReadResult::Closed;
    }
    // A second read must not start while one is pending. After a timeout the earlier one is waited
    // for again, and if it finished during a Send its result is returned at once.
    if (!socket.reading) {
        socket.reading = true;
        socket.readDone = false;
        // The handler captures the socket and none of this call's variables, because it may run
        // after this call has returned with a timeout.
        socket.stream.async_read(socket.incoming, [&socket](beast::error_code code, std::size_t) {
            socket.readError = code;
            socket.readDone = true;
        });
    }
    if (!socket.RunUntil(socket.readDone, deadline)) {
        return ReadResult::Timeout;
    }
    socket.reading = false;
    if (socket.readError) {
        // The error is sorted before closing, so that the caller can tell a message over the limit
        // from an ordinary end. Both close the connection.
        const bool tooLarge = socket.readError == websocket::error::message_too_big ||
                              socket.readError == beast::http::error::buffer_overflow;
        socket.Shut();
        return tooLarge ? ReadResult::TooLarge : ReadResult::Closed;
    }
    message = beast::buffers_to_string(socket.incoming.data());
    // Empties the buffer, as the next read appends to what it holds and would return this message
    // again in front of the new one.
    socket.incoming.consume(socket.incoming.size());
    // Counts the content of complete messages, without frame headers or a message still partly
    // read.
    socket.bytesRead += message.size();
    return ReadResult::Message;
}

bool WebSocketTransport::IsClosed() const { return m_socket->closed; }

// May be called more than once: Shut then does nothing, and the loop has no work left. The
// destructor relies on this after an explicit Close.
void WebSocketTransport::Close() {
    m_socket->Shut();
    // Whatever is under way ends now, cancelled; its handlers touch only the socket.
    m_socket->loop.restart();
    m_socket->loop.run();
}

uint64_t WebSocketTransport::BytesRead() const { return m_socket->bytesRead; }

}  // namespace firefox
