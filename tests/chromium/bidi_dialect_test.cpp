#include "platform/firefox/bidi_dialect.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// What a page function is given and answers crosses WebDriver BiDi's typed values and back unchanged.
TEST(BidiDialect, PlainValuesCrossAsTheyAre) {
    const nlohmann::json plain = nlohmann::json::parse(
        R"([0, -3, 2.5, "a\u0000b", "", true, false, null, [1, [2, []]], {"k": [1, "x"], "": {}}])");
    // What the page would give back for the same value: the local form is the remote one, read back.
    EXPECT_EQ(firefox::PlainValue(firefox::LocalValue(plain)), plain);
    // What only a page has: undefined, NaN, a node, a function.
    for (const char* remote : {R"({"type":"undefined"})", R"({"type":"number","value":"NaN"})",
                               R"({"type":"node","sharedId":"x"})", R"({"type":"function"})", R"(7)"}) {
        EXPECT_TRUE(firefox::PlainValue(nlohmann::json::parse(remote)).is_null()) << remote;
    }
    EXPECT_EQ(firefox::PlainValue(nlohmann::json::parse(R"({"type":"number","value":"-0"})")), 0);
    // An array deeper than it was serialised is an empty one, not a failure.
    EXPECT_EQ(firefox::PlainValue(nlohmann::json::parse(R"({"type":"array"})")), nlohmann::json::array());
}

TEST(BidiDialect, RepliesAndEventsAreTold) {
    firefox::BidiDialect dialect;
    struct Case {
        const char* message;
        bool read;
        int64_t id;
        chromium::ReplyStatus status;
        const char* sessionId;
        const char* method;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"type":"success","id":4,"result":{"a":1}})", true, 4, chromium::ReplyStatus::Ok, "", ""},
             {R"({"type":"error","id":5,"error":"session not created","message":"Maximum number"})", true, 5,
              chromium::ReplyStatus::Refused, "", ""},
             // An error about a message that could not be read names no request.
             {R"({"type":"error","id":null,"error":"invalid argument"})", true, 0,
              chromium::ReplyStatus::Closed, "", ""},
             {R"({"type":"event","method":"browsingContext.load","params":{"context":"c1"}})", true, 0,
              chromium::ReplyStatus::Closed, "c1", "browsingContext.load"},
             {R"({"type":"event","method":"log.entryAdded","params":{}})", true, 0,
              chromium::ReplyStatus::Closed, "", "log.entryAdded"},
             {R"({"id":1,"result":{}})", false, 0, chromium::ReplyStatus::Closed, "", ""},
         }) {
        nlohmann::json message = nlohmann::json::parse(c.message);
        chromium::Dialect::Incoming incoming;
        EXPECT_EQ(dialect.Read(message, incoming), c.read) << c.message;
        EXPECT_EQ(incoming.id, c.id) << c.message;
        if (c.id > 0) {
            EXPECT_EQ(incoming.reply.status, c.status) << c.message;
        }
        EXPECT_EQ(incoming.sessionId, c.sessionId) << c.message;
        EXPECT_EQ(incoming.method, c.method) << c.message;
    }
    nlohmann::json refused = nlohmann::json::parse(R"({"type":"error","id":5,"error":"session not created",
                                                       "message":"Maximum number of active sessions"})");
    chromium::Dialect::Incoming incoming;
    dialect.Read(refused, incoming);
    EXPECT_EQ(incoming.reply.detail, "session not created: Maximum number of active sessions");
    // A request carries no session id, whatever scope it is kept under.
    EXPECT_EQ(nlohmann::json::parse(dialect.Request(3, "c1", "script.evaluate", {{"x", 1}}).value()),
              nlohmann::json::parse(R"({"id":3,"method":"script.evaluate","params":{"x":1}})"));
}

}  // namespace
