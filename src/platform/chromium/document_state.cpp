#include "platform/chromium/document_state.h"

#include <chrono>

namespace chromium {

namespace {

// A navigation a click caused that has not begun by then never will (the page stopped it).
constexpr std::chrono::milliseconds kExpectedNavigationLimit{2000};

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
    const bool mainFrame = params.value("frameId", std::string()) == m_mainFrameId;
    if (method == "Page.lifecycleEvent") {
        if (mainFrame) {
            m_ready.Lifecycle(params.value("name", std::string()), params.value("loaderId", std::string()));
        }
    } else if (method == "Page.frameStartedNavigating") {
        if (mainFrame) {
            std::string type = params.value("navigationType", std::string());
            if (type != "sameDocument") {
                ++m_navigationStarts;
            }
            m_ready.NavigationStarted(params.value("loaderId", std::string()), type == "sameDocument",
                                      params.value("url", std::string()));
        }
    } else if (method == "Page.frameStartedLoading") {
        if (mainFrame) {
            m_ready.LoadingStarted();
        }
    } else if (method == "Page.frameNavigated") {
        if (std::optional<FrameInfo> frame = ReadEventFrame(params); frame && frame->isMain) {
            m_ready.Committed(frame->loaderId);
            Shown(*frame);
            ++m_generation;
        }
    } else if (method == "Page.navigatedWithinDocument") {
        // The address changes within the same origin; the document stays.
        if (mainFrame) {
            m_shownUrl = params.value("url", m_shownUrl);
        }
    } else if (method == "Page.frameStoppedLoading") {
        if (mainFrame) {
            m_ready.LoadingStopped();
        }
    } else {
        return false;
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
    if (m_expectedSince && SteadyClock::now() - *m_expectedSince > kExpectedNavigationLimit) {
        m_ready.ExpectationLapsed();  // nothing changes once the navigation has begun
        m_expectedSince.reset();
    }
}

int32_t DocumentState::ReadyState() {
    LapseExpectation();
    return m_ready.State();
}

bool DocumentState::Busy() {
    LapseExpectation();
    return m_ready.Busy();
}

}  // namespace chromium
