#include "platform/chromium/ready_state.h"

#include <algorithm>

namespace chromium {

void ReadyStateMachine::Attached(const std::string& loaderId, int32_t state) {
    m_loaderId = loaderId;
    m_state = state;
    m_awaitingStart = false;
    m_expected = false;
}

void ReadyStateMachine::NavigationRequested(const std::string& url) {
    m_awaitingStart = true;
    m_expected = false;
    m_requestedUrl = url;
    ++m_unanswered;
}

void ReadyStateMachine::NavigationReplied(const std::string& loaderId) {
    if (m_unanswered > 0 && --m_unanswered > 0) {
        // The reply to a request that a later one has replaced.
        return;
    }
    if (!m_awaitingStart || m_expected) {
        // The start event has named the load already, or what is awaited now is not this request's.
        return;
    }
    m_awaitingStart = false;
    if (!loaderId.empty() && loaderId != m_loaderId) {
        // The start event was missed; the reply names the load just as well.
        m_loaderId = loaderId;
        m_state = 1;
    }
}

void ReadyStateMachine::NavigationExpected() {
    if (m_awaitingStart) {
        // A navigation we asked for is still to begin; the wait for it goes on.
        return;
    }
    m_awaitingStart = true;
    m_expected = true;
    m_requestedUrl.clear();
}

void ReadyStateMachine::ExpectationLapsed() {
    if (m_expected) {
        m_awaitingStart = false;
        m_expected = false;
    }
}

void ReadyStateMachine::NavigationStarted(const std::string& loaderId, bool sameDocument,
                                          const std::string& url) {
    if (sameDocument) {
        return;
    }
    // Another navigation, begun before ours (a form the page submitted): ours is still to come. An
    // address the browser has written differently only delays the match until the reply.
    if (m_requestedUrl.empty() || url.empty() || url == m_requestedUrl) {
        m_awaitingStart = false;
        m_expected = false;
    }
    m_loaderId = loaderId;
    m_state = 1;
}

void ReadyStateMachine::LoadingStarted() {
    if (m_state == 4) {
        m_state = 1;
    }
}

void ReadyStateMachine::Committed(const std::string& loaderId) {
    if (loaderId != m_loaderId) {
        m_loaderId = loaderId;
        m_state = 2;
        return;
    }
    m_state = std::max(m_state, 2);
}

void ReadyStateMachine::Lifecycle(const std::string& name, const std::string& loaderId) {
    if (loaderId != m_loaderId || m_awaitingStart) {
        return;
    }
    if (name == "DOMContentLoaded") {
        m_state = std::max(m_state, 3);
    } else if (name == "load") {
        m_state = 4;
    }
}

void ReadyStateMachine::LoadingStopped() {
    if (m_awaitingStart) {
        // The stop of an earlier load; ours has not begun.
        return;
    }
    m_state = 4;
}

}  // namespace chromium
