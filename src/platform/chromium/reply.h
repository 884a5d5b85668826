#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/request_failure.h"

// What a DevTools request gives back: its result, or which of the ways a request fails it met.
namespace chromium {

// How a request ended. Everything but Ok is a failure; each cause is its own, so that a caller can tell a
// browser that has gone from a page that shows a dialog or a script that threw.
enum class ReplyStatus {
    Ok,
    Refused,       // the browser answered with an error
    Closed,        // the connection has closed: the browser has gone, or we let go of it
    Broken,        // the browser broke the pipe's rules (a message past the size limit); it is closed too
    TimedOut,      // no answer before the deadline
    NotAnswering,  // an earlier request went unanswered and the browser or page still does not answer
    DialogOpen,    // the page shows a dialog, which waits for the user
    PageGone,      // the page or its session has ended
    Stale,         // the document the call was for has been replaced by a navigation
    ScriptFailed,  // the page function threw, or gave no answer of the kind asked for
    Cancelled,     // the player cancelled the run while it waited (the connection's wait hook)
    Unwritable,    // a value of the request cannot be written in the protocol; nothing was sent
};

// In words, for a diagnostic.
const char* Describe(ReplyStatus status);
// As the platform interface tells it. A page that has gone is told as closed: only its session knows
// whether it crashed.
platform::RequestFailure FailureOf(ReplyStatus status);

struct Reply {
    ReplyStatus status = ReplyStatus::Closed;
    nlohmann::json result;  // the reply's result when ok
    std::string detail;     // the browser's words for a refusal, the method that timed out

    bool Ok() const { return status == ReplyStatus::Ok; }
    static Reply Failed(ReplyStatus status, std::string detail = {}) {
        return {status, {}, std::move(detail)};
    }
};

}  // namespace chromium
