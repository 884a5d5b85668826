#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/browser.h"
#include "platform/chromium/click_follow.h"
#include "platform/chromium/document_handle.h"
#include "platform/chromium/document_state.h"
#include "platform/chromium/page_channel.h"
#include "platform/chromium/page_dialogs.h"
#include "platform/chromium/page_navigation.h"
#include "platform/chromium/page_window.h"
#include "platform/chromium/page_world.h"
#include "platform/chromium/runtime_calls.h"
#include "platform/chromium/script_page.h"

// One page target of a browser we started, with what the browser handle and the document model need from
// it, each job in a room of its own: the requests and whether the page takes them (PageChannel), what its
// main frame shows (DocumentState), navigation (PageNavigation), its dialogs (PageDialogs), the world our
// expressions run in (PageWorld), the handle on its document (DocumentHandle), following a click
// (ClickFollow) and its window (PageWindow). Every
// operation takes the deadline its caller made when it started and shares it among all its requests.
namespace chromium {

class ChromiumProcess;

class PageSession : public ScriptPage {
public:
    static std::shared_ptr<PageSession> Attach(std::shared_ptr<ChromiumProcess> process,
                                               const std::string& targetId, Deadline deadline,
                                               std::string& error);
    ~PageSession() override;
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments, Deadline deadline) {
        return m_navigation.Navigate(url, arguments, deadline);
    }
    bool ReadyState(int32_t& state);
    bool Busy(bool& busy);
    bool Reload(Deadline deadline) { return m_navigation.Reload(deadline); }
    bool StopLoading(Deadline deadline) { return m_navigation.StopLoading(deadline); }
    bool GoInHistory(int step, Deadline deadline) { return m_navigation.GoInHistory(step, deadline); }
    bool BringToFront(bool visible, Deadline deadline) { return m_window.Show(visible, deadline); }

    // A page function or an expression. It fails at once while a dialog is open, the page has gone or the
    // browser has, and as ScriptFailed when it threw. A function runs in the world of the object it is
    // called on, an expression in ours (PageWorld), where the page's scripts cannot reach.
    ScriptResult CallFunction(const FunctionCall& call, Deadline deadline) override {
        return m_channel->CallScript(CallFunctionRequest(call), deadline);
    }
    ScriptResult Evaluate(const std::string& expression, Deadline deadline,
                          ResultAs resultAs = ResultAs::Value, bool awaitPromise = false) override {
        return m_world.Evaluate(expression, resultAs, awaitPromise, deadline);
    }
    // The same in the page's own main world, as its scripts see it; for tests that play the page.
    ScriptResult EvaluateAsPage(const std::string& expression, Deadline deadline) {
        return m_channel->CallScript(EvaluateRequest(expression, ResultAs::Value), deadline);
    }
    // A page function not waited for, sent by the deadline of the operation it reads ahead for: its result
    // goes to the handler when it comes, or a failure if the session ends first. False when it could not
    // be sent.
    bool PostFunction(const FunctionCall& call, Deadline sendBy,
                      std::function<void(const ScriptResult&)> onResult) override;
    // Lets go of a page object, not waited for; the release of a handle is an operation of its own.
    void Release(const std::string& objectId) override;
    // A handle on the main frame's document (with its loader); see DocumentHandle.
    ScriptResult DocumentObject(Deadline deadline) override { return m_documentHandle.Get(deadline); }
    // The address of the main frame's document of that loader as the browser reports it, which the page
    // cannot change; empty when that document is not the one shown.
    std::string DocumentUrl(const std::string& loaderId, Deadline deadline) override;
    // While the main frame shows the browser's error page: the address it could not load and, when our
    // own navigation is what failed, the browser's name for the error (empty otherwise).
    bool LoadFailure(std::string& address, std::string& error);

    // The counts of documents shown and of navigations begun; see DocumentState.
    uint64_t Generation() override;
    uint64_t NavigationStarts() override;
    // See ClickFollow.
    bool ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore) override {
        return m_clickFollow.ActionDone(result, clicked, startsBefore);
    }
    void SetFollowLimit(std::chrono::milliseconds limit) { m_clickFollow.SetLimit(limit); }
    static std::chrono::nanoseconds FollowedTime() { return ClickFollow::FollowedTime(); }
    bool DialogOpen() { return m_dialogs.Shown() != platform::PageDialog::None; }
    platform::PageDialog ShownDialog() { return m_dialogs.Shown(); }
    bool AnswerDialog(bool accept, Deadline deadline) { return m_dialogs.Answer(accept, deadline); }

    // The browser said the page's session ended; crashed: its process crashed.
    void Detached(bool crashed) { m_channel->Ended(crashed); }
    bool IsDetached() const { return m_channel->IsEnded(); }
    bool IsUsable() override { return m_channel->IsUsable(); }
    bool Answering() const { return m_channel->Answering(); }
    // Why the page's requests have failed since the last that succeeded; see WebBrowser::LastFailure.
    platform::RequestFailure LastFailure() const { return m_channel->LastFailure(); }
    const std::string& TargetId() const { return m_targetId; }
    ChromiumProcess& Process() { return *m_process; }

private:
    PageSession(std::shared_ptr<ChromiumProcess> process, std::string targetId, std::string sessionId);
    bool Start(Deadline deadline, std::string& error);
    void OnEvent(const std::string& method, const nlohmann::json& params);

    std::shared_ptr<ChromiumProcess> m_process;
    std::string m_targetId;
    std::string m_sessionId;
    // Goes first when the page does: the requests it fails still find the rooms they report to.
    std::unique_ptr<PageChannel> m_channel;
    DocumentState m_document;
    PageNavigation m_navigation;
    PageDialogs m_dialogs;
    PageWorld m_world;
    DocumentHandle m_documentHandle;
    ClickFollow m_clickFollow;
    PageWindow m_window;
};

}  // namespace chromium
