// A request holding a string that is no UTF-8 cannot be written as JSON: it is refused, in either
// protocol, and nothing is thrown past it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/pipe_transport.h"
#include "platform/firefox/bidi_dialect.h"

namespace {

using chromium::SteadyClock;

const std::string kNoUtf8 = "caf\xe9";

TEST(RequestText, EitherDialectRefusesAStringThatIsNoUtf8WhereverItStands) {
    const chromium::Dialect devTools;
    const firefox::BidiDialect bidi;
    struct Case {
        const char* where;
        std::string method;
        std::string sessionId;
        nlohmann::json params;
        bool bidiCarriesNoSession;
    };
    const nlohmann::json deep = {{"arguments", {{{"value", {1, {{"k", kNoUtf8}}}}}}}};
    for (const Case& c : std::vector<Case>{
             {"a value", "Runtime.callFunctionOn", "s", {{"value", kNoUtf8}}, false},
             {"a key", "Runtime.callFunctionOn", "s", {{kNoUtf8, 1}}, false},
             {"deep in the arguments", "Runtime.callFunctionOn", "s", deep, false},
             {"the method", "Page." + kNoUtf8, "s", nlohmann::json::object(), false},
             // BiDi writes no session id, so one it cannot write does not stop it.
             {"the session id", "Page.enable", kNoUtf8, nlohmann::json::object(), true},
         }) {
        EXPECT_FALSE(devTools.Request(1, c.sessionId, c.method, c.params)) << c.where;
        EXPECT_EQ(bidi.Request(1, c.sessionId, c.method, c.params).has_value(), c.bidiCarriesNoSession)
            << c.where;
    }
    // The same request with the text the bytes stand for goes out.
    EXPECT_EQ(nlohmann::json::parse(
                  devTools.Request(2, "s", "Input.insertText", {{"text", "caf\xc3\xa9"}}).value()),
              nlohmann::json::parse(
                  R"({"id":2,"sessionId":"s","method":"Input.insertText","params":{"text":"café"}})"));
}

// The connection fails that request alone: nothing reaches the browser, no id is used up, and the next
// request is sent and answered as usual.
TEST(RequestText, TheConnectionFailsTheRequestAloneAndSendsNothing) {
    int toBrowser[2];
    int fromBrowser[2];
    ASSERT_EQ(pipe(toBrowser), 0);
    ASSERT_EQ(pipe(fromBrowser), 0);
    chromium::Connection connection(std::make_unique<chromium::PipeTransport>(fromBrowser[0], toBrowser[1]));

    chromium::Reply refused = connection.Call("", "Runtime.evaluate", {{"expression", kNoUtf8}},
                                              SteadyClock::now() + std::chrono::seconds(5));
    EXPECT_EQ(refused.status, chromium::ReplyStatus::Unwritable);
    EXPECT_EQ(chromium::FailureOf(refused.status), platform::RequestFailure::Unwritable);
    EXPECT_FALSE(connection.Post("", "Runtime.evaluate", {{"expression", kNoUtf8}}, {}, SteadyClock::now()));
    EXPECT_EQ(connection.BytesSent(), 0u);
    EXPECT_TRUE(connection.Answering(""));

    // The browser's answer is written before the call, so the call finds it waiting.
    const std::string answer = R"({"id":1,"result":{"ok":true}})";
    ASSERT_EQ(write(fromBrowser[1], answer.c_str(), answer.size() + 1),
              static_cast<ssize_t>(answer.size() + 1));
    chromium::Reply next = connection.Call("", "Runtime.evaluate", {{"expression", "1"}},
                                           SteadyClock::now() + std::chrono::seconds(5));
    EXPECT_TRUE(next.Ok()) << chromium::Describe(next.status);
    char sent[256] = {};
    ASSERT_GT(read(toBrowser[0], sent, sizeof sent - 1), 0);
    EXPECT_EQ(nlohmann::json::parse(std::string(sent))["id"], 1);
    connection.Close();
    for (int fd : {toBrowser[0], fromBrowser[1]}) {
        close(fd);
    }
}

}  // namespace
