#pragma once

// Why requests on a browser fail, in words any browser's implementation can tell, so that the login can
// say which of them held it up and what to do about it.
namespace platform {

enum class RequestFailure {
    None,              // nothing failed since the last request that succeeded, or it cannot be told
    BrowserEnded,      // the browser's program has ended or its connection has closed
    ConnectionBroken,  // the browser broke the rules of its connection, which was closed for it
    NotAnswering,      // the browser or its page does not answer at all: it hangs or was stopped
    TimedOut,          // a request ran out its time limit while the browser still worked (a busy page)
    PageCrashed,       // the page's own process crashed; the browser runs on
    PageClosed,        // the page's window or tab was closed; the browser runs on
    DocumentGone,      // the page went on to another document while a request was for the one before
    PageDialog,        // the page shows a dialog of its own that waits for the user
    Refused,           // the browser refused the request
    ScriptFailed,      // the browser's script for the request failed on the page
    Cancelled,         // the player cancelled the run while the request waited
    Unwritable,        // a value of the request cannot be written in the browser's protocol; it was not sent
};

}  // namespace platform
