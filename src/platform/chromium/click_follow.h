#pragma once

#include <chrono>
#include <cstdint>

#include "platform/chromium/document_state.h"
#include "platform/chromium/page_channel.h"
#include "platform/chromium/request_limits.h"

// A click that sends the page to another document is followed there, so that a readiness query right
// after finds the page as it will be, and whatever the site does before it answers (such as starting the
// game) has been done.
namespace chromium {

class ClickFollow {
public:
    ClickFollow(PageChannel& channel, DocumentState& document) : m_channel(channel), m_document(document) {}

    // Whether an action script (act.js, or a search that acts) did what it was asked, from its answer; the
    // navigation count startsBefore was read before it was sent. A click that sent the page to another
    // document answers "navigates" and is followed there; a page that went away before the answer came
    // was left by that click.
    bool ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore);
    // How long a click is followed from now on; kNavigationFollowLimit until set.
    void SetLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // The time all pages have spent following clicks so far, for the benchmark.
    static std::chrono::nanoseconds FollowedTime();

private:
    // Waits until the new document is complete, a dialog opens or the page goes, for no longer than the
    // limit: a wait of its own that the player's settings choose, not a request's.
    void Follow(uint64_t startsBefore);

    PageChannel& m_channel;
    DocumentState& m_document;
    std::chrono::milliseconds m_limit = kNavigationFollowLimit;
};

}  // namespace chromium
