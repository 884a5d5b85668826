/*
 * Follows the main frame by feeding its events and our own navigation replies into the ready state
 * machine, while keeping the shown address, loader and counters here. A committed document raises
 * the generation, whereas a navigation that merely starts raises the start count. ExpectNavigation
 * bridges the gap between a click and the browser's first event, and the expectation is lapsed by
 * later state queries, not by a timer.
 */
#include "platform/chromium/document_state.h"

#include <chrono>

namespace chromium {

namespace {

// A navigation a click caused that has not begun by then never will (the page stopped it).
constexpr std::chrono::milliseconds kExpectedNavigationLimit{2000};

// Uses the numeric ready states of the interface: 4 complete, 3 interactive, 1 loading, and 0 for
// any other text.
int32_t StateOfDocument(const std::string& readyState) {
    if (readyState == "complete") {
        return 4;
    }
    if (readyState == "interactive") {
        return 3;
    }
    return readyState == "loading" ? 1 : 0;
}

}  // namespace

void DocumentState::Attached(const FrameInfo& frame, const std::string& readyState) {
    Shown(frame);
    m_ready.Attached(frame.loaderId, StateOfDocument(readyState));
}

bool DocumentState::OnEvent(const std::string& method, const nlohmann::json& params) {
    using Kind = FrameEvent::Kind;
    std::optional<FrameEvent> event = ReadFrameEvent(method, params);
    if (!event) {
        return false;
    }
    // Handled ahead of the frame id check below, because this event carries the frame itself,
    // which says whether it is the main one.
    if (event->kind == Kind::Navigated) {
        if (event->frame && event->frame->isMain) {
            m_ready.Committed(event->frame->loaderId);
            Shown(*event->frame);
            ++m_generation;
        }
        return true;
    }
    // Events of other frames count as taken in but change nothing, so a subframe cannot disturb
    // the page's ready state.
    if (event->frameId != m_mainFrameId) {
        return true;
    }
    switch (event->kind) {
        case Kind::Lifecycle:
            m_ready.Lifecycle(event->name, event->loaderId);
            break;
        case Kind::NavigationStarted:
            if (!event->sameDocument) {
                // A jump within the document is left out, since callers compare this count to
                // learn whether the page is leaving for another document.
                ++m_navigationStarts;
            }
            m_ready.NavigationStarted(event->loaderId, event->sameDocument, event->url);
            break;
        case Kind::LoadingStarted:
            m_ready.LoadingStarted();
            break;
        case Kind::WithinDocument:
            // The address changes within the same origin; the document stays.
            if (!event->url.empty()) {
                m_shownUrl = event->url;
            }
            break;
        case Kind::LoadingStopped:
            m_ready.LoadingStopped();
            break;
        case Kind::Navigated:
            break;
    }
    return true;
}

void DocumentState::Shown(const FrameInfo& frame) {
    m_shownLoader = frame.loaderId;
    m_shownUrl = frame.url;
    m_shownUnreachable = frame.unreachableUrl;
}

void DocumentState::NavigationReplied(const Navigated& navigated) {
    m_ready.NavigationReplied(navigated.loaderId);
    if (!navigated.errorText.empty()) {
        // A later success does not clear these; LoadFailure uses the error only while the failed
        // loader is the one shown.
        m_failedLoader = navigated.loaderId;
        m_failedError = navigated.errorText;
    }
}

bool DocumentState::LoadFailure(std::string& address, std::string& error) const {
    if (m_shownUnreachable.empty()) {
        return false;
    }
    address = m_shownUnreachable;
    // The reply names the error page it led to by that page's loader.
    error = m_failedLoader == m_shownLoader ? m_failedError : std::string();
    return true;
}

void DocumentState::ExpectNavigation(uint64_t startsBefore) {
    if (m_navigationStarts != startsBefore) {
        return;  // it has begun already, and the events tell the rest
    }
    m_ready.NavigationExpected();
    m_expectedSince = SteadyClock::now();
}

void DocumentState::LapseExpectation() {
    // With the limit of 2000 ms, a query 1500 ms after the click still waits for the navigation,
    // while one at 2100 ms gives it up.
    if (m_expectedSince && SteadyClock::now() - *m_expectedSince > kExpectedNavigationLimit) {
        m_ready.ExpectationLapsed();  // nothing changes once the navigation has begun
        m_expectedSince.reset();
    }
}

int32_t DocumentState::ReadyState() {
    // Must come before the state is read, or a click whose navigation never began would hold the
    // page short of complete.
    LapseExpectation();
    return m_ready.State();
}

bool DocumentState::Busy() {
    LapseExpectation();
    return m_ready.Busy();
}

}  // namespace chromium
