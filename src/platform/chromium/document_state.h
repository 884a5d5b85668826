#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/chromium/deadline.h"
#include "platform/chromium/page_calls.h"
#include "platform/chromium/ready_state.h"

// What the main frame shows, from the page's frame and lifecycle events: the ready state, the documents it
// has shown and begun, the address of the one shown, and the browser's error page with the navigation of
// ours that led to it.
namespace chromium {

class DocumentState {
public:
    explicit DocumentState(std::string mainFrameId) : m_mainFrameId(std::move(mainFrameId)) {}

    // The document present when the page was attached, with its document.readyState.
    void Attached(const FrameInfo& frame, const std::string& readyState);
    // Takes in a frame or lifecycle event of the page; false for any other event.
    bool OnEvent(const std::string& method, const nlohmann::json& params);
    // The main frame as the browser reports it when asked.
    void Shown(const FrameInfo& frame);

    // A navigation we asked for, and its reply.
    void NavigationRequested(const std::string& url = std::string()) { m_ready.NavigationRequested(url); }
    void NavigationReplied(const Navigated& navigated);
    // An action of ours sent the page to another document: unless the browser has begun a navigation since
    // it counted startsBefore, the ready state leaves complete until it does, or until that lapses.
    void ExpectNavigation(uint64_t startsBefore);

    int32_t ReadyState();
    bool Busy();
    // Counts the documents the main frame has shown; an object of an earlier document is stale.
    uint64_t Generation() const { return m_generation; }
    // Counts the navigations to another document that the browser has begun in the main frame.
    uint64_t NavigationStarts() const { return m_navigationStarts; }
    const std::string& ShownLoader() const { return m_shownLoader; }
    const std::string& ShownUrl() const { return m_shownUrl; }
    // While the main frame shows the browser's error page: the address it could not load and, when our
    // own navigation is what failed, the browser's name for the error (empty otherwise).
    bool LoadFailure(std::string& address, std::string& error) const;

private:
    void LapseExpectation();

    std::string m_mainFrameId;
    ReadyStateMachine m_ready;
    uint64_t m_generation = 0;
    uint64_t m_navigationStarts = 0;
    std::optional<SteadyClock::time_point> m_expectedSince;  // a click's navigation not yet begun
    std::string m_shownLoader;                               // the main frame's document, with its address
    std::string m_shownUrl;
    std::string m_shownUnreachable;  // the address its error page stands for
    std::string m_failedLoader;      // a navigation of ours that failed, with the browser's error
    std::string m_failedError;
};

}  // namespace chromium
