#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/chromium/reply.h"

// The page's script runtime as the document model uses it: a page function (page_scripts/) called on a
// remote object with plain values as its arguments, an expression evaluated, an object released. Each
// request is built and each answer read here only; a function that threw fails as ScriptFailed, whatever
// was asked of it, and one whose object (or the document that held it) is no longer there as Stale.
namespace chromium {

// What the call answers with: the value itself, a handle on the object in the page, or a handle on a node
// with the loader of the document it belongs to, which only the browser can say (a page may make its own
// document claim any address).
enum class ResultAs { Value, Object, Node };

struct FunctionCall {
    const char* function = nullptr;                      // one of page_scripts.h, or of scripts::name
    std::string thisObject;                              // the object id the function runs on
    nlohmann::json arguments = nlohmann::json::array();  // plain values, never pasted into script text
    ResultAs resultAs = ResultAs::Value;
    bool awaitPromise = false;
    // As a person's click: the page may then navigate or open what only a user may.
    bool userGesture = false;
    // A handle on the page library (PageLibrary): the function is then the name of one of its functions,
    // and the call sends that name instead of the function.
    std::string library = {};
};

struct ScriptResult {
    ReplyStatus status = ReplyStatus::Closed;
    nlohmann::json value;  // by value; null for undefined
    std::string objectId;  // by object
    std::string className;
    std::string description;
    std::string loaderId;  // Node: of the node's document

    // A request that failed before any answer came: its status alone.
    static ScriptResult Failed(ReplyStatus status) {
        ScriptResult result;
        result.status = status;
        return result;
    }
    bool Ok() const { return status == ReplyStatus::Ok; }
    const std::string* String() const {
        return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
    }
};

struct Request {
    const char* method;
    nlohmann::json params;
};

Request CallFunctionRequest(const FunctionCall& call);
// In the context of that id, or the main world's when none is given.
Request EvaluateRequest(const std::string& expression, ResultAs resultAs, bool awaitPromise = false,
                        std::optional<int64_t> contextId = std::nullopt);
Request ReleaseRequest(const std::string& objectId);
ScriptResult ReadScriptResult(Reply reply);

}  // namespace chromium
