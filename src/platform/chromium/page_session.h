#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/chromium/cdp_session.h"
#include "platform/chromium/navigation_request.h"
#include "platform/chromium/ready_state.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/runtime_calls.h"
#include "platform/chromium/script_page.h"

// One page target of a browser we started, with what the browser handle and the document model need from
// it: navigation, the ready state, and script calls that fail at once while the page shows a dialog. Each
// operation that takes a deadline shares it among all its requests.
namespace chromium {

class ChromiumProcess;

class PageSession : public ScriptPage {
public:
    static std::shared_ptr<PageSession> Attach(std::shared_ptr<ChromiumProcess> process,
                                               const std::string& targetId, std::string& error);
    ~PageSession() override;
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments);
    bool ReadyState(int32_t& state);
    bool Busy(bool& busy);
    bool Reload();
    bool StopLoading();
    bool GoInHistory(int step);
    bool BringToFront(bool visible);

    ScriptResult CallFunction(const FunctionCall& call, Deadline deadline) override;
    ScriptResult Evaluate(const std::string& expression, Deadline deadline,
                          ResultAs resultAs = ResultAs::Value, bool awaitPromise = false) override;
    bool PostFunction(const FunctionCall& call, std::function<void(const ScriptResult&)> onResult) override;
    void Release(const std::string& objectId) override;
    // With its loader, as every search starts there.
    ScriptResult DocumentObject(Deadline deadline) override;
    std::string DocumentUrl(const std::string& loaderId, Deadline deadline) override;
    // While the main frame shows the browser's error page: the address it could not load and, when our
    // own navigation is what failed, the browser's name for the error (empty otherwise).
    bool LoadFailure(std::string& address, std::string& error);

    uint64_t Generation() override;
    uint64_t NavigationStarts() override;
    // How long FollowNavigation may wait from now on; kNavigationFollowLimit until set.
    void SetFollowLimit(std::chrono::milliseconds limit) { m_followLimit = limit; }
    // The time all pages have spent in FollowNavigation so far, for the benchmark.
    static std::chrono::nanoseconds FollowedTime();
    bool DialogOpen();
    // Answers the open dialog as the user would; for tests, which have no user.
    bool AnswerDialog(bool accept);

    void Detached() { m_detached = true; }
    bool IsDetached() const { return m_detached; }
    bool IsUsable() override;
    bool Answering() const { return !m_detached && m_session->Answering(); }
    const std::string& TargetId() const { return m_targetId; }
    ChromiumProcess& Process() { return *m_process; }

private:
    PageSession(std::shared_ptr<ChromiumProcess> process, std::string targetId, std::string sessionId);
    bool Start(std::string& error);
    void OnEvent(const std::string& method, const nlohmann::json& params);
    void OnRequestPaused(const nlohmann::json& params);
    void LapseExpectation();
    // A click sent the page to another document: unless the browser has begun a navigation since it
    // counted startsBefore, the ready state leaves complete until it does.
    void ExpectNavigation(uint64_t startsBefore);
    // The same, and then waits as ScriptPage says; whatever the site does before it answers (such as
    // starting the game) has been done by then.
    void FollowNavigation(uint64_t startsBefore) override;
    // Remembers the main frame's document and address from a frame of the protocol.
    void Shown(const nlohmann::json& frame);
    // A page request, failing at once as CallFunction does.
    Reply Call(const char* method, const nlohmann::json& params, Deadline deadline);
    // The id of the frame of that name, empty when there is none.
    std::string FindFrame(const std::string& name, Deadline deadline);
    // Pauses the next document request, to continue it with the interception's method, body and headers.
    bool Intercept(Interception interception, Deadline deadline);

    std::shared_ptr<ChromiumProcess> m_process;
    std::string m_targetId;
    std::string m_sessionId;
    std::unique_ptr<Session> m_session;
    ReadyStateMachine m_ready;
    uint64_t m_generation = 0;
    uint64_t m_navigationStarts = 0;
    std::optional<SteadyClock::time_point> m_expectedSince;  // a click's navigation not yet begun
    std::chrono::milliseconds m_followLimit = kNavigationFollowLimit;
    bool m_dialogOpen = false;
    bool m_detached = false;
    std::optional<Interception> m_interception;  // for the next document request
    std::optional<ScriptResult> m_document;      // of the document of m_documentGeneration
    uint64_t m_documentGeneration = 0;
    std::string m_shownLoader;  // the main frame's document, with its address
    std::string m_shownUrl;
    std::string m_shownUnreachable;  // the address its error page stands for
    std::string m_failedLoader;      // a navigation of ours that failed, with the browser's error
    std::string m_failedError;
};

}  // namespace chromium
