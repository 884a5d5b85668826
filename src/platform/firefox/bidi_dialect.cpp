#include "platform/firefox/bidi_dialect.h"

namespace firefox {

std::optional<std::string> BidiDialect::Request(int64_t id, const std::string& /*sessionId*/,
                                                const std::string& method,
                                                const nlohmann::json& params) const {
    std::optional<std::string> methodText = chromium::JsonText(method);
    std::optional<std::string> paramsText = params.is_null() ? std::string("{}") : chromium::JsonText(params);
    if (!methodText || !paramsText) {
        return std::nullopt;
    }
    return "{\"id\":" + std::to_string(id) + ",\"method\":" + *methodText + ",\"params\":" + *paramsText +
           "}";
}

// Returns false only for a message that is neither a reply nor an event. The result or params are
// moved out of message, so the caller must not read them there afterwards.
bool BidiDialect::Read(nlohmann::json& message, Incoming& incoming) const {
    const std::string type = message.value("type", std::string());
    if (type == "success" || type == "error") {
        auto id = message.find("id");
        if (id == message.end() || !id->is_number_integer()) {
            return true;  // an error about a message that could not be read at all
        }
        incoming.id = id->get<int64_t>();
        if (type == "error") {
            incoming.reply.status = chromium::ReplyStatus::Refused;
            incoming.reply.detail =
                message.value("error", std::string()) + ": " + message.value("message", std::string());
        } else {
            incoming.reply.status = chromium::ReplyStatus::Ok;
            auto result = message.find("result");
            if (result != message.end()) {
                incoming.reply.result = std::move(*result);
            }
        }
        return true;
    }
    if (type != "event") {
        return false;
    }
    incoming.method = message.value("method", std::string());
    auto params = message.find("params");
    // Params that are absent or not an object become an empty object, because listeners call
    // value() on them and that throws on any other kind.
    incoming.params =
        params != message.end() && params->is_object() ? std::move(*params) : nlohmann::json::object();
    auto context = incoming.params.find("context");
    if (context != incoming.params.end() && context->is_string()) {
        incoming.sessionId = context->get<std::string>();
    }
    return true;
}

// Needs no browsing context and changes nothing in the browser, so it can be sent whatever the
// pages are doing.
chromium::Request BidiDialect::Trivial() const { return {"session.status", nlohmann::json::object()}; }

// Works down recursively, so an unsupported item costs only itself: an array holding the number 1
// and an undefined comes out as [1,null].
nlohmann::json PlainValue(const nlohmann::json& remote) {
    if (!remote.is_object()) {
        return nullptr;
    }
    const std::string type = remote.value("type", std::string());
    auto value = remote.find("value");
    const bool has = value != remote.end();
    if (type == "string" || type == "boolean") {
        return has ? *value : nlohmann::json();
    }
    if (type == "number") {
        if (has && value->is_number()) {
            return *value;
        }
        // "NaN", "-0", "Infinity", "-Infinity": only -0 has a JSON form.
        return has && *value == "-0" ? nlohmann::json(0) : nlohmann::json();
    }
    // BiDi sends a bigint as decimal text, and it stays a string here, so no digits are lost.
    if (type == "bigint") {
        return has ? *value : nlohmann::json();
    }
    // A list sent without its contents, as when a depth limit cuts it off, comes out empty and
    // looks the same as a truly empty one.
    if (type == "array" || type == "set") {
        nlohmann::json list = nlohmann::json::array();
        if (has && value->is_array()) {
            for (const auto& item : *value) {
                list.push_back(PlainValue(item));
            }
        }
        return list;
    }
    if (type == "object" || type == "map") {
        nlohmann::json object = nlohmann::json::object();
        if (has && value->is_array()) {
            for (const auto& pair : *value) {
                if (pair.is_array() && pair.size() == 2) {
                    // A map's key may itself be a typed value, while JSON keys are text: the
                    // number key 1 becomes "1". If a string key "1" is there too, the later pair
                    // wins.
                    const std::string key =
                        pair[0].is_string() ? pair[0].get<std::string>() : PlainValue(pair[0]).dump();
                    object[key] = PlainValue(pair[1]);
                }
            }
        }
        return object;
    }
    return nullptr;
}

nlohmann::json LocalValue(const nlohmann::json& plain) {
    switch (plain.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return {{"type", "null"}};
        case nlohmann::json::value_t::boolean:
            return {{"type", "boolean"}, {"value", plain}};
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return {{"type", "number"}, {"value", plain}};
        case nlohmann::json::value_t::string:
            return {{"type", "string"}, {"value", plain}};
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::binary: {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& item : plain) {
                list.push_back(LocalValue(item));
            }
            return {{"type", "array"}, {"value", std::move(list)}};
        }
        case nlohmann::json::value_t::object: {
            nlohmann::json pairs = nlohmann::json::array();
            for (const auto& [key, item] : plain.items()) {
                // An object travels as a list of key and value pairs, the shape PlainValue reads
                // back: {"a":1} becomes [["a",{"type":"number","value":1}]] under "value".
                pairs.push_back(nlohmann::json::array({key, LocalValue(item)}));
            }
            return {{"type", "object"}, {"value", std::move(pairs)}};
        }
    }
    return {{"type", "null"}};
}

}  // namespace firefox
