// How a page call is sent and its answer read: a call by the library's handle names its function instead
// of sending it, and only a refusal said before anything ran counts as a document gone, since the library
// then asks again.
#include "platform/chromium/runtime_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/chromium/page_scripts.h"

namespace {

using chromium::ReplyStatus;

TEST(RuntimeCalls, ACallByTheLibrarysHandleSendsTheNameThenTheArguments) {
    chromium::FunctionCall call{chromium::scripts::name::kReadSummary, "array-1", {0, 512}};
    call.library = "library-1";
    chromium::Request request = chromium::CallFunctionRequest(call);
    EXPECT_EQ(request.params["functionDeclaration"], chromium::scripts::kCallInLibrary);
    EXPECT_EQ(request.params["objectId"], "array-1");
    EXPECT_EQ(request.params["arguments"],
              nlohmann::json::parse(
                  R"([{"objectId": "library-1"}, {"value": "readSummary"}, {"value": 0}, {"value": 512}])"));

    call.library.clear();
    call.function = chromium::scripts::kReadSummary;
    request = chromium::CallFunctionRequest(call);
    EXPECT_EQ(request.params["functionDeclaration"], chromium::scripts::kReadSummary);
    EXPECT_EQ(request.params["arguments"], nlohmann::json::parse(R"([{"value": 0}, {"value": 512}])"));
}

TEST(RuntimeCalls, OnlyAnObjectOrContextNotFoundIsAStaleDocument) {
    struct Case {
        std::string detail;
        ReplyStatus status;
    };
    const std::vector<Case> cases = {
        {"Could not find object with given id", ReplyStatus::Stale},
        {"Cannot find context with specified id", ReplyStatus::Stale},
        // The call had begun: a click may have been done, so it must not be asked again.
        {"Execution context was destroyed.", ReplyStatus::Refused},
        {"Inspected target navigated or closed", ReplyStatus::Refused},
        {"Invalid parameters", ReplyStatus::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(chromium::ReadScriptResult(chromium::Reply::Failed(ReplyStatus::Refused, c.detail)).status,
                  c.status);
    }
    EXPECT_EQ(chromium::ReadScriptResult(chromium::Reply::Failed(ReplyStatus::TimedOut)).status,
              ReplyStatus::TimedOut);
    chromium::Reply threw{ReplyStatus::Ok, {{"exceptionDetails", {{"text", "Uncaught"}}}}, {}};
    EXPECT_EQ(chromium::ReadScriptResult(threw).status, ReplyStatus::ScriptFailed);
}

}  // namespace
