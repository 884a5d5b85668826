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
    }
    return "the request failed";
}

}  // namespace chromium
