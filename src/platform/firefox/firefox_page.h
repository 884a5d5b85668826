#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/script_page.h"

// One top-level browsing context (a tab) of a Firefox we started, with what the browser handle and the
// document model need from it: navigation, the ready state from the context's events, page functions
// through script.callFunction in a sandbox of ours that fail at once while the page shows a dialog, and
// the address as the browser records it (browsingContext.getTree). Requests are scoped to the context's
// id, so that a hung page is told from a hung browser.
namespace firefox {

using chromium::Deadline;
using chromium::FunctionCall;
using chromium::Reply;
using chromium::ReplyStatus;
using chromium::ResultAs;
using chromium::ScriptResult;
using chromium::SteadyClock;

class FirefoxProcess;

class FirefoxPage : public chromium::ScriptPage {
public:
    FirefoxPage(std::shared_ptr<FirefoxProcess> process, std::string context);
    ~FirefoxPage() override;
    FirefoxPage(const FirefoxPage&) = delete;
    FirefoxPage& operator=(const FirefoxPage&) = delete;

    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments);
    bool ReadyState(int32_t& state);
    bool Busy(bool& busy);
    bool Reload();
    bool StopLoading();
    bool GoInHistory(int step);
    bool BringToFront(bool visible);
    // The context's address as the browser records it; empty when it cannot say.
    std::string Address(Deadline deadline);

    bool IsUsable() override;
    ScriptResult CallFunction(const FunctionCall& call, Deadline deadline) override;
    ScriptResult Evaluate(const std::string& expression, Deadline deadline,
                          ResultAs resultAs = ResultAs::Value, bool awaitPromise = false) override;
    bool PostFunction(const FunctionCall& call, Deadline sendBy,
                      std::function<void(const ScriptResult&)> onResult) override;
    // The same as the page's own scripts see it, outside our sandbox; for tests that play the page.
    ScriptResult EvaluateAsPage(const std::string& expression, Deadline deadline);
    void Release(const std::string& objectId) override;
    ScriptResult DocumentObject(Deadline deadline) override;
    std::string DocumentUrl(const std::string& loaderId, Deadline deadline) override;
    uint64_t Generation() override;
    uint64_t NavigationStarts() override;
    bool ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore) override;

    // While the context shows the browser's error page: the address it could not load and the
    // browser's name for the error (empty when it does not say).
    bool LoadFailure(std::string& address, std::string& error);
    void SetFollowLimit(std::chrono::milliseconds limit) { m_followLimit = limit; }
    bool DialogOpen() { return ShownDialog() != platform::PageDialog::None; }
    platform::PageDialog ShownDialog();
    // Answers the open dialog as the user would; for tests, which have no user.
    bool AnswerDialog(bool accept, Deadline deadline);
    // A click of the mouse at that point of the page, as the user's own; for tests, as Firefox lets only a
    // page the user has interacted with ask whether to leave it.
    bool ClickAsUser(int x, int y, Deadline deadline);
    bool Answering() const;
    // Why the page's requests have failed since the last that succeeded; see WebBrowser::LastFailure.
    platform::RequestFailure LastFailure() const;
    const std::string& Context() const { return m_context; }
    FirefoxProcess& Process() { return *m_process; }
    void Start(Deadline deadline);

private:
    void OnEvent(const std::string& method, const nlohmann::json& params);
    // A new document is shown: what was asked of the old one no longer counts.
    void NewDocument(const std::string& navigation);
    Reply Call(const char* method, nlohmann::json params, Deadline deadline);
    bool Post(const char* method, nlohmann::json params, chromium::Connection::ReplyHandler onReply,
              Deadline sendBy);
    nlohmann::json CallParams(const FunctionCall& call) const;
    nlohmann::json Target() const { return {{"context", m_context}}; }
    // Where our scripts run: a sandbox of the context's document, which sees the document's nodes through
    // their own native properties and none of the page's globals or prototypes, so that a page that
    // replaces a built-in changes nothing of what we read or do. A handle made there is good there only.
    nlohmann::json ScriptTarget() const { return {{"context", m_context}, {"sandbox", "orvelin"}}; }
    ScriptResult ReadResult(const Reply& reply, ResultAs resultAs) const;
    void Pump() { m_connection->Pump(SteadyClock::now()); }
    // Keeps the cause of the first failure since the last success.
    void Note(ReplyStatus status);
    // A click sent the page to another document: unless the browser has begun a navigation since it
    // counted startsBefore, the ready state leaves complete until it does; then waits until the new
    // document is complete, a dialog opens or the page goes, for no longer than the follow limit.
    void FollowNavigation(uint64_t startsBefore);
    void LapseExpectation();

    std::shared_ptr<FirefoxProcess> m_process;
    std::shared_ptr<chromium::Connection> m_connection;
    std::string m_context;
    int32_t m_state = 0;
    bool m_awaitingStart = false;  // our navigation was asked for and has not begun yet
    std::optional<SteadyClock::time_point> m_expectedSince;  // a click's navigation not yet begun
    std::string m_navigation;                                // the navigation the state describes
    std::string m_shownNavigation;                           // the navigation whose document is shown
    uint64_t m_generation = 0;
    uint64_t m_navigationStarts = 0;
    std::chrono::milliseconds m_followLimit = chromium::kNavigationFollowLimit;
    bool m_dialogOpen = false;
    platform::PageDialog m_dialog = platform::PageDialog::None;  // the kind of the last one opened
    bool m_gone = false;
    platform::RequestFailure m_failure = platform::RequestFailure::None;
    bool m_unwritable = false;               // a request was refused for a value the protocol cannot carry
    std::optional<ScriptResult> m_document;  // of the document of m_documentGeneration
    uint64_t m_documentGeneration = 0;
    std::string m_failedUrl;  // the address of a navigation that failed, while its error page shows
};

}  // namespace firefox
