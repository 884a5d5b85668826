#include "platform/chromium/runtime_calls.h"

#include <utility>

#include "platform/chromium/page_scripts.h"

namespace chromium {

namespace {

// The node alone, without its children; it overrides returnByValue, and the handle still comes.
const nlohmann::json kNodeSerialization = {
    {"serialization", "deep"}, {"maxDepth", 0}, {"additionalParameters", {{"maxNodeDepth", 0}}}};

}  // namespace

Request CallFunctionRequest(const FunctionCall& call) {
    nlohmann::json arguments = nlohmann::json::array();
    const char* function = call.function;
    // With a library handle, the declaration sent is a fixed one, and the handle and the
    // function's name go ahead of the caller's arguments: a lone argument 7 is sent as handle,
    // name, 7. That order must match what the fixed function expects.
    if (!call.library.empty()) {
        function = scripts::kCallInLibrary;
        arguments.push_back({{"objectId", call.library}});
        arguments.push_back({{"value", call.function}});
    }
    for (const auto& argument : call.arguments) {
        arguments.push_back({{"value", argument}});
    }
    nlohmann::json params = {{"functionDeclaration", function},
                             {"objectId", call.thisObject},
                             {"arguments", std::move(arguments)},
                             {"returnByValue", call.resultAs == ResultAs::Value},
                             {"silent", true}};
    if (call.resultAs == ResultAs::Node) {
        params["serializationOptions"] = kNodeSerialization;
    }
    if (call.awaitPromise) {
        params["awaitPromise"] = true;
    }
    if (call.userGesture) {
        params["userGesture"] = true;
    }
    return {"Runtime.callFunctionOn", std::move(params)};
}

Request EvaluateRequest(const std::string& expression, ResultAs resultAs, bool awaitPromise,
                        std::optional<int64_t> contextId) {
    nlohmann::json params = {
        {"expression", expression}, {"returnByValue", resultAs == ResultAs::Value}, {"silent", true}};
    if (contextId) {
        params["contextId"] = *contextId;
    }
    if (resultAs == ResultAs::Node) {
        params["serializationOptions"] = kNodeSerialization;
    }
    if (awaitPromise) {
        params["awaitPromise"] = true;
    }
    return {"Runtime.evaluate", std::move(params)};
}

Request ReleaseRequest(const std::string& objectId) {
    return {"Runtime.releaseObject", {{"objectId", objectId}}};
}

// Works from the outside in: the request's own failure first, then a throw, then the shape of the
// result. Fields that the answer lacks stay null or empty.
ScriptResult ReadScriptResult(Reply reply) {
    ScriptResult result;
    result.status = reply.status;
    // Said before anything runs, of an object id (or its document's context) that has gone with its
    // document; nothing of the call was done.
    if (reply.status == ReplyStatus::Refused && (reply.detail == "Could not find object with given id" ||
                                                 reply.detail == "Cannot find context with specified id")) {
        result.status = ReplyStatus::Stale;
    }
    if (!reply.Ok()) {
        return result;
    }
    // A throw still comes as a successful reply, with the thrown value under "result", so this
    // test must precede the reading of that object or the exception would pass for an answer.
    if (reply.result.contains("exceptionDetails")) {
        result.status = ReplyStatus::ScriptFailed;
        return result;
    }
    auto object = reply.result.find("result");
    if (object == reply.result.end() || !object->is_object()) {
        result.status = ReplyStatus::ScriptFailed;
        return result;
    }
    // An undefined result has no "value" member; the status stays Ok and the value null.
    if (auto value = object->find("value"); value != object->end()) {
        result.value = std::move(*value);
    }
    result.objectId = object->value("objectId", std::string());
    result.className = object->value("className", std::string());
    result.description = object->value("description", std::string());
    // The loader is there only when a node was asked for and the object is one; any other object
    // leaves loaderId empty with the status still Ok.
    if (auto deep = object->find("deepSerializedValue"); deep != object->end() && deep->is_object()) {
        auto node = deep->find("value");
        if (deep->value("type", std::string()) == "node" && node != deep->end() && node->is_object()) {
            result.loaderId = node->value("loaderId", std::string());
        }
    }
    return result;
}

}  // namespace chromium
