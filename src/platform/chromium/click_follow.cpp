/*
 * Turns an action script's answer into done or not done, and holds the caller while a clicked
 * navigation loads, adding that wait to a process-wide total.
 */
#include "platform/chromium/click_follow.h"

#include <atomic>

#include "platform/browser.h"

namespace chromium {

namespace {

// Time spent waiting for clicked navigations, by all pages, for the benchmark.
std::atomic<int64_t> g_followedNanoseconds{0};

}  // namespace

bool ClickFollow::ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore) {
    if (!result.Ok()) {
        // Takes in waiting events first, so that the count compared below includes a navigation
        // that cut the answer off.
        m_channel.Pump();
        return result.status != ReplyStatus::ScriptFailed && clicked &&
               m_document.NavigationStarts() != startsBefore;
    }
    if (result.value == "navigates") {
        Follow(startsBefore);
        return true;
    }
    return result.value == true;
}

void ClickFollow::Follow(uint64_t startsBefore) {
    m_channel.Pump();
    // Without this the old document could still read as complete and end the loop on its first
    // pass.
    m_document.ExpectNavigation(startsBefore);
    const auto began = SteadyClock::now();
    const Deadline until = began + m_limit;
    while (m_channel.IsUsable() && !m_channel.DialogShown() && !m_channel.WaitCancelled() &&
           SteadyClock::now() < until) {
        if (m_document.ReadyState() == platform::kReadyStateComplete) {
            break;
        }
        m_channel.Pump(until);
    }
    // Waits ended by a dialog or the limit count too.
    g_followedNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - began).count();
}

std::chrono::nanoseconds ClickFollow::FollowedTime() {
    return std::chrono::nanoseconds(g_followedNanoseconds.load());
}

}  // namespace chromium
