#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/page_channel.h"
#include "platform/chromium/pipe_transport.h"
#include "platform/chromium/request_limits.h"
#include "platform/wait_hook.h"

namespace {

using namespace std::chrono_literals;
using chromium::Connection;
using chromium::PipeTransport;
using chromium::SteadyClock;

std::chrono::milliseconds Since(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
}

// The far end of a pipe pair: a thread that reads each request and answers it as the rule says, or writes
// what the writer gives until told to stop. An empty answer is "not now": the request is asked of the rule
// again every 10 ms, as a stopped browser or a hung page answers what it was sent once it runs again.
class Peer {
public:
    using Rule = std::function<std::string(const nlohmann::json& request)>;

    Peer() {
        int toPeer[2];
        int fromPeer[2];
        EXPECT_EQ(pipe(toPeer), 0);
        EXPECT_EQ(pipe(fromPeer), 0);
        m_in = toPeer[0];
        m_out = fromPeer[1];
        m_transport = std::make_unique<PipeTransport>(fromPeer[0], toPeer[1]);
    }
    // The connection goes first: its end closing ends the thread's read.
    ~Peer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        close(m_in);
        close(m_out);
    }

    std::unique_ptr<PipeTransport> TakeTransport() { return std::move(m_transport); }

    void Answer(Rule rule) {
        m_thread = std::thread([this, rule] {
            chromium::FrameParser parser;
            std::vector<nlohmann::json> waiting;
            char chunk[65536];
            while (!m_stop) {
                pollfd in{m_in, POLLIN, 0};
                if (poll(&in, 1, 10) > 0) {
                    ssize_t got = read(m_in, chunk, sizeof chunk);
                    if (got <= 0) {
                        return;
                    }
                    parser.Feed(chunk, static_cast<std::size_t>(got));
                    std::string text;
                    while (parser.Next(text)) {
                        waiting.push_back(nlohmann::json::parse(text));
                    }
                }
                for (auto request = waiting.begin(); request != waiting.end();) {
                    std::string answer = rule(*request);
                    if (answer.empty()) {
                        ++request;
                        continue;
                    }
                    if (write(m_out, answer.c_str(), answer.size() + 1) < 0) {
                        return;
                    }
                    request = waiting.erase(request);
                }
            }
        });
    }

private:
    int m_in = -1;
    int m_out = -1;
    std::unique_ptr<PipeTransport> m_transport;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

std::string ReplyTo(const nlohmann::json& request) {
    nlohmann::json reply = {{"id", request["id"]}, {"result", nlohmann::json::object()}};
    if (request.contains("sessionId")) {
        reply["sessionId"] = request["sessionId"];
    }
    return reply.dump();
}

// A browser whose page "hung" stops answering, as a page whose script loops does, while the browser
// itself answers; the page's requests then fail fast after the first, and a reply clears the mark.
TEST(Connection, AnUnansweredSessionFailsFastAfterItsFirstTimeoutAndRecoversOnAReply) {
    Peer peer;
    std::atomic<bool> hung{true};
    peer.Answer([&](const nlohmann::json& request) {
        return hung && request.value("sessionId", "") == "page" ? std::string() : ReplyTo(request);
    });
    Connection connection(peer.TakeTransport());
    const auto limit = 400ms;

    auto start = SteadyClock::now();
    chromium::Reply first = connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + limit);
    EXPECT_FALSE(first.Ok());
    EXPECT_GE(Since(start), limit);
    EXPECT_FALSE(connection.Answering("page"));

    for (int i = 0; i < 3; ++i) {
        start = SteadyClock::now();
        chromium::Reply next = connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 10s);
        EXPECT_FALSE(next.Ok());
        EXPECT_EQ(next.status, chromium::ReplyStatus::NotAnswering);
        EXPECT_LT(Since(start), chromium::kAnswerCheckLimit + 200ms);
        // The browser's own requests are not held up by its page.
        start = SteadyClock::now();
        EXPECT_TRUE(connection.Call("", "Target.getTargets", {}, SteadyClock::now() + 10s).Ok());
        EXPECT_LT(Since(start), 100ms);
    }

    hung = false;
    std::this_thread::sleep_for(50ms);  // the page runs again and answers what it was sent
    start = SteadyClock::now();
    EXPECT_TRUE(connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 10s).Ok());
    EXPECT_LT(Since(start), 200ms);
    EXPECT_TRUE(connection.Answering("page"));
}

// A browser that answers nothing: after the first timeout, its own requests and its pages' fail fast.
TEST(Connection, ABrowserThatAnswersNothingFailsEveryScopeFastAfterTheFirstTimeout) {
    Peer peer;
    std::atomic<bool> stopped{true};
    peer.Answer([&](const nlohmann::json& request) { return stopped ? std::string() : ReplyTo(request); });
    Connection connection(peer.TakeTransport());

    EXPECT_FALSE(connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 300ms).Ok());
    for (const char* scope : {"", "page", "other"}) {
        auto start = SteadyClock::now();
        chromium::Reply reply = connection.Call(scope, "Anything.at", {}, SteadyClock::now() + 10s);
        EXPECT_EQ(reply.status, chromium::ReplyStatus::NotAnswering) << scope;
        EXPECT_LT(Since(start), chromium::kAnswerCheckLimit + 200ms) << scope;
    }
    EXPECT_FALSE(connection.Answering(""));

    stopped = false;
    std::this_thread::sleep_for(50ms);
    for (const char* scope : {"", "page", "other"}) {
        EXPECT_TRUE(connection.Call(scope, "Anything.at", {}, SteadyClock::now() + 10s).Ok()) << scope;
    }
}

// A request that waits long on a browser that sends nothing asks the browser's trivial question; a browser
// that answers neither and uses no CPU time hangs, and the request fails within two seconds. One that
// works, or answers while its page does not, keeps the request waiting until its deadline.
TEST(Connection, ARequestToAHungBrowserFailsWithinTwoSecondsAndOnlyThen) {
    struct Case {
        const char* name;
        bool browserAnswers;  // its own requests, while the page's go unanswered
        bool usesCpu;
        bool hung;
    };
    for (const Case& c : {Case{"hung", false, false, true}, Case{"busy", false, true, false},
                          Case{"page hung", true, false, false}}) {
        Peer peer;
        peer.Answer([&](const nlohmann::json& request) {
            return c.browserAnswers && !request.contains("sessionId") ? ReplyTo(request) : std::string();
        });
        Connection connection(peer.TakeTransport());
        std::atomic<unsigned long long> ticks{0};
        connection.WatchBrowser([&] { return Connection::Activity{false, c.usesCpu ? ++ticks : 0}; });
        auto start = SteadyClock::now();
        chromium::Reply reply = connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 3s);
        EXPECT_FALSE(reply.Ok()) << c.name;
        if (c.hung) {
            EXPECT_EQ(reply.status, chromium::ReplyStatus::NotAnswering) << c.name;
            EXPECT_GE(Since(start), 1500ms) << c.name;
            EXPECT_LT(Since(start), 2s) << c.name;
            EXPECT_FALSE(connection.Answering("")) << c.name;
        } else {
            EXPECT_EQ(reply.status, chromium::ReplyStatus::TimedOut) << c.name;
            EXPECT_GE(Since(start), 3s) << c.name;
        }
    }
}

// The wait hook of a run: it notes when the connection lets the windows run, and says cancelled from the
// call the test names on.
class CountingHook : public platform::WaitHook {
public:
    explicit CountingHook(int cancelAt) : m_cancelAt(cancelAt) {}
    void WhileWaiting() override {
        calls.push_back(SteadyClock::now());
        if (static_cast<int>(calls.size()) == m_cancelAt) {
            cancelled = true;
        }
    }
    bool Cancelled() const override { return cancelled; }

    std::vector<SteadyClock::time_point> calls;
    bool cancelled = false;

private:
    int m_cancelAt;
};

// A request on a browser that does not answer waits in short slices, letting the windows run between
// them; the cancel seen in one ends it there, as Cancelled, with nothing marked against the browser. Later
// requests fail at once without being sent, and once the run is over the browser is asked again.
TEST(Connection, ACancelledWaitEndsWithinOneSliceAndMarksNothing) {
    Peer peer;
    std::atomic<bool> answers{false};
    peer.Answer([&](const nlohmann::json& request) { return answers ? ReplyTo(request) : std::string(); });
    Connection connection(peer.TakeTransport());
    CountingHook hook(5);
    connection.SetWaitHook(&hook);

    auto start = SteadyClock::now();
    chromium::Reply reply = connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 10s);
    EXPECT_EQ(reply.status, chromium::ReplyStatus::Cancelled);
    // Not one slice more after the cancel.
    ASSERT_EQ(hook.calls.size(), 5u);
    EXPECT_LT(SteadyClock::now() - hook.calls.back(), 50ms);
    for (std::size_t i = 0; i < hook.calls.size(); ++i) {
        EXPECT_LT(hook.calls[i] - (i == 0 ? start : hook.calls[i - 1]), 100ms) << i;
    }
    EXPECT_TRUE(connection.Answering("page"));
    EXPECT_TRUE(connection.Answering(""));

    // The next request is not sent at all, nor is a pump held.
    EXPECT_EQ(connection.RequestCount(), 1);
    start = SteadyClock::now();
    EXPECT_EQ(connection.Call("", "Browser.getVersion", {}, SteadyClock::now() + 10s).status,
              chromium::ReplyStatus::Cancelled);
    connection.Pump(SteadyClock::now() + 10s);
    EXPECT_LT(Since(start), 100ms);
    EXPECT_EQ(hook.calls.size(), 5u);
    EXPECT_EQ(connection.RequestCount(), 1);

    hook.cancelled = false;
    answers = true;
    EXPECT_TRUE(connection.Call("page", "Runtime.evaluate", {}, SteadyClock::now() + 10s).Ok());
}

// A page's channel tells the cause of the first of its failures until one of its requests succeeds again,
// and what lasts (the page's end, then the connection's) over whatever came since.
TEST(PageChannel, TellsTheFirstCauseUntilARequestSucceedsAndWhatLastsOverIt) {
    using platform::RequestFailure;
    Peer peer;
    std::atomic<bool> hung{true};
    peer.Answer([&](const nlohmann::json& request) {
        return hung && request.value("sessionId", "") == "page" ? std::string() : ReplyTo(request);
    });
    auto connection = std::make_shared<Connection>(peer.TakeTransport());
    chromium::PageChannel channel(connection, "page");
    const chromium::Request request{"Runtime.evaluate", nlohmann::json::object()};
    EXPECT_EQ(channel.LastFailure(), RequestFailure::None);

    EXPECT_EQ(channel.Call(request, SteadyClock::now() + 300ms).status, chromium::ReplyStatus::TimedOut);
    EXPECT_EQ(channel.Call(request, SteadyClock::now() + 10s).status, chromium::ReplyStatus::NotAnswering);
    EXPECT_EQ(channel.LastFailure(), RequestFailure::TimedOut);

    hung = false;
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(channel.Call(request, SteadyClock::now() + 10s).Ok());
    EXPECT_EQ(channel.LastFailure(), RequestFailure::None);

    channel.DialogOpened();
    EXPECT_EQ(channel.Call(request, SteadyClock::now() + 10s).status, chromium::ReplyStatus::DialogOpen);
    EXPECT_EQ(channel.LastFailure(), RequestFailure::PageDialog);
    channel.Ended(true);
    EXPECT_EQ(channel.LastFailure(), RequestFailure::PageCrashed);
    connection->Close();
    EXPECT_EQ(channel.LastFailure(), RequestFailure::BrowserEnded);
}

// A value the protocol cannot carry is refused before it is sent, and the channel tells that over the
// requests that succeed after it, as the same value would be refused again on every attempt.
TEST(PageChannel, TellsARefusedValueOverTheRequestsThatSucceedAfterIt) {
    Peer peer;
    peer.Answer(ReplyTo);
    auto connection = std::make_shared<Connection>(peer.TakeTransport());
    chromium::PageChannel channel(connection, "page");
    const chromium::Request unwritable{"Runtime.evaluate", {{"expression", "caf\xe9"}}};
    EXPECT_EQ(channel.Call(unwritable, SteadyClock::now() + 10s).status, chromium::ReplyStatus::Unwritable);
    EXPECT_TRUE(channel.Call({"Runtime.evaluate", {{"expression", "1"}}}, SteadyClock::now() + 10s).Ok());
    EXPECT_EQ(channel.LastFailure(), platform::RequestFailure::Unwritable);
}

// A peer that writes without end holds no call past its deadline and no more memory than the limit.
TEST(Connection, AFloodHoldsNoCallPastItsDeadline) {
    struct Case {
        const char* name;
        std::string chunk;
        bool breaks;  // the connection fails as a whole
    };
    const Case cases[] = {
        {"one endless message", std::string(65536, 'x'), true},
        {"endless events", std::string("{\"method\":\"Page.event\",\"params\":{}}\0", 36), false},
    };
    signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        int toPeer[2];
        int fromPeer[2];
        ASSERT_EQ(pipe(toPeer), 0);
        ASSERT_EQ(pipe(fromPeer), 0);
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            while (!stop && write(fromPeer[1], c.chunk.data(), c.chunk.size()) > 0) {
            }
        });
        bool broken = false;
        {
            Connection connection(std::make_unique<PipeTransport>(fromPeer[0], toPeer[1], 8u << 20));
            connection.OnBroken([&] { broken = true; });
            int events = 0;
            connection.Listen("", [&](const std::string&, const nlohmann::json&) { ++events; });
            auto start = SteadyClock::now();
            connection.Pump(SteadyClock::now());
            EXPECT_LT(Since(start), 400ms) << c.name;
            start = SteadyClock::now();
            chromium::Reply reply = connection.Call("", "Page.slow", {}, SteadyClock::now() + 500ms);
            EXPECT_FALSE(reply.Ok()) << c.name;
            EXPECT_LT(Since(start), 1500ms) << c.name;
            EXPECT_EQ(broken, c.breaks) << c.name;
            EXPECT_EQ(connection.IsClosed(), c.breaks) << c.name;
            EXPECT_EQ(events > 0, !c.breaks) << c.name;
            stop = true;
        }
        // The connection has closed its ends; the writer stops on the broken pipe.
        writer.join();
        close(fromPeer[1]);
        close(toPeer[0]);
    }
}

TEST(PipeTransport, AMessageUpToTheLimitPassesAndOneBeyondItClosesTheTransport) {
    signal(SIGPIPE, SIG_IGN);
    const std::size_t limit = 1u << 20;
    for (std::size_t size : {limit, limit + 1}) {
        int fds[2];
        int unused[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(unused), 0);
        std::string message(size, 'm');
        message.push_back('\0');
        std::thread writer([&] { (void)!write(fds[1], message.data(), message.size()); });
        PipeTransport transport(fds[0], unused[1], limit);
        std::string got;
        auto result = transport.Read(got, SteadyClock::now() + 5s);
        if (size <= limit) {
            EXPECT_EQ(result, PipeTransport::ReadResult::Message);
            EXPECT_EQ(got.size(), size);
        } else {
            EXPECT_EQ(result, PipeTransport::ReadResult::TooLarge);
            EXPECT_TRUE(transport.IsClosed());
        }
        writer.join();
        close(fds[1]);
        close(unused[0]);
    }
}

}  // namespace
