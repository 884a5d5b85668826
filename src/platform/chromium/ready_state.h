#pragma once

#include <cstdint>
#include <string>

// The browser's ready state, 0 to 4 as Internet Explorer counts it, worked out from the main frame's
// loading events. Each load is known by its loader id, so that the late events of an earlier load never
// move the state of the current one.
namespace chromium {

class ReadyStateMachine {
public:
    // The document present when the page was attached, and how far it had got (0 to 4).
    void Attached(const std::string& loaderId, int32_t state);

    // We asked for a navigation: the state leaves complete at once, before the browser says anything.
    void NavigationRequested(const std::string& url = std::string());
    // The reply to that request: the loader id of the new document, none for a navigation within the
    // document or one that never started.
    void NavigationReplied(const std::string& loaderId);
    // An action of ours (a click) sent the page to another document, which the browser has not begun yet:
    // the state leaves complete as it does for a navigation we asked for.
    void NavigationExpected();
    // That navigation never began (the page or the user stopped it): the state is the document's again.
    void ExpectationLapsed();

    // A navigation of the main frame began; the url tells ours from one the page started meanwhile.
    void NavigationStarted(const std::string& loaderId, bool sameDocument,
                           const std::string& url = std::string());
    void LoadingStarted();
    void Committed(const std::string& loaderId);
    void Lifecycle(const std::string& name, const std::string& loaderId);
    // The frame stopped loading: its load finished, failed (its error page loaded) or was stopped.
    void LoadingStopped();

    int32_t State() const { return m_awaitingStart ? 1 : m_state; }
    bool Busy() const { return State() != 4; }

private:
    std::string m_loaderId;  // the load the state describes
    int32_t m_state = 0;
    bool m_awaitingStart = false;  // our request was sent and the browser has not begun it yet
    bool m_expected = false;       // what is awaited is a navigation our click caused, with no reply to come
    int m_unanswered = 0;          // requests whose reply has not come yet
    std::string m_requestedUrl;
};

}  // namespace chromium
