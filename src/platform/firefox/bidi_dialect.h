#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/chromium/cdp_connection.h"

// WebDriver BiDi as the shared connection speaks it: requests without a session id (a connection has one
// session), replies typed "success" or "error", events typed "event". An event is handed to the listener
// of the browsing context it names, the browser's own listener (the empty id) taking the rest.
namespace firefox {

class BidiDialect : public chromium::Dialect {
public:
    std::optional<std::string> Request(int64_t id, const std::string& sessionId, const std::string& method,
                                       const nlohmann::json& params) const override;
    bool Read(nlohmann::json& message, Incoming& incoming) const override;
    chromium::Request Trivial() const override;
};

// A value the page's script gave back (a BiDi remote value) as plain JSON: strings, numbers, booleans,
// arrays and objects as they were, anything else (undefined, a node, a function) as null.
nlohmann::json PlainValue(const nlohmann::json& remote);
// A plain JSON value as an argument of a page function (a BiDi local value).
nlohmann::json LocalValue(const nlohmann::json& plain);

}  // namespace firefox
