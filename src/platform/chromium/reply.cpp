#include "platform/chromium/reply.h"

namespace chromium {

const char* Describe(ReplyStatus status) {
    switch (status) {
        case ReplyStatus::Ok:
            return "done";
        case ReplyStatus::Refused:
            return "the browser refused the request";
        case ReplyStatus::Closed:
            return "the browser connection is closed";
        case ReplyStatus::Broken:
            return "the browser sent a message past the size limit";
        case ReplyStatus::TimedOut:
            return "the request timed out";
        case ReplyStatus::NotAnswering:
            return "the browser does not answer";
        case ReplyStatus::DialogOpen:
            return "the page shows a dialog";
        case ReplyStatus::PageGone:
            return "the page has gone";
        case ReplyStatus::Stale:
            return "the page has navigated";
        case ReplyStatus::ScriptFailed:
            return "the page script failed";
        case ReplyStatus::Cancelled:
            return "the player cancelled the run while the request waited";
        case ReplyStatus::Unwritable:
            return "a value of the request cannot be sent to the browser";
    }
    return "the request failed";
}

platform::RequestFailure FailureOf(ReplyStatus status) {
    using platform::RequestFailure;
    switch (status) {
        case ReplyStatus::Ok:
            return RequestFailure::None;
        case ReplyStatus::Refused:
            return RequestFailure::Refused;
        case ReplyStatus::Closed:
            return RequestFailure::BrowserEnded;
        case ReplyStatus::Broken:
            return RequestFailure::ConnectionBroken;
        case ReplyStatus::TimedOut:
            return RequestFailure::TimedOut;
        case ReplyStatus::NotAnswering:
            return RequestFailure::NotAnswering;
        case ReplyStatus::DialogOpen:
            return RequestFailure::PageDialog;
        case ReplyStatus::PageGone:
            return RequestFailure::PageClosed;
        case ReplyStatus::Stale:
            return RequestFailure::DocumentGone;
        case ReplyStatus::ScriptFailed:
            return RequestFailure::ScriptFailed;
        case ReplyStatus::Cancelled:
            return RequestFailure::Cancelled;
        case ReplyStatus::Unwritable:
            return RequestFailure::Unwritable;
    }
    return RequestFailure::None;
}

}  // namespace chromium
