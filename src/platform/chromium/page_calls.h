#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/chromium/navigation_request.h"
#include "platform/chromium/reply.h"
#include "platform/chromium/runtime_calls.h"

// The page's Page, Fetch and Inspector domains as the page session uses them: each request is built and
// each answer or event read here only, so that no other file of the page session spells a method or a
// field.
namespace chromium {

// A frame as the browser reports it in its frame tree and in its navigation events.
struct FrameInfo {
    std::string id;
    std::string loaderId;        // the frame's document
    std::string url;             // with its fragment
    std::string unreachableUrl;  // set while the frame shows the browser's error page for that address
    bool isMain = false;
};

Request PageEventsRequest();
Request LifecycleEventsRequest();
Request FrameTreeRequest();
// The main frame of a frame tree answer; none when the answer has none.
std::optional<FrameInfo> ReadMainFrame(const Reply& tree);
// The id of the first frame of that name in a frame tree answer; empty when there is none.
std::string ReadFrameNamed(const Reply& tree, const std::string& name);

// A frame or lifecycle event of the page, as the document state takes it in.
struct FrameEvent {
    enum class Kind {
        Lifecycle,
        NavigationStarted,
        LoadingStarted,
        Navigated,
        WithinDocument,
        LoadingStopped
    };
    Kind kind = Kind::Lifecycle;
    std::string frameId;
    std::string name;                // Lifecycle: which point of the load
    std::string loaderId;            // Lifecycle, NavigationStarted
    std::string url;                 // NavigationStarted, WithinDocument (empty: not told)
    bool sameDocument = false;       // NavigationStarted
    std::optional<FrameInfo> frame;  // Navigated
};
// The frame event of that method; none for any other event.
std::optional<FrameEvent> ReadFrameEvent(const std::string& method, const nlohmann::json& params);
// A dialog of the page's own opened, of that kind, or closed; none for any other event.
struct DialogEvent {
    bool opened = false;
    platform::PageDialog kind = platform::PageDialog::None;
};
std::optional<DialogEvent> ReadDialogEvent(const std::string& method, const nlohmann::json& params);
// The page's session ended, crashed (true) or otherwise (false); none for any other event.
std::optional<bool> ReadPageEndEvent(const std::string& method);

// A navigation as a typed address; frameId empty: the main frame.
Request NavigateRequest(const std::string& url, const std::string& frameId);
struct Navigated {
    std::string loaderId;   // empty: within the document, or it never began
    std::string errorText;  // the browser's name for the error when the navigation failed
};
Navigated ReadNavigated(const Reply& reply);
Request ReloadRequest();
Request StopLoadingRequest();
Request HistoryRequest();
// The id of the history entry step entries from the current one; none when there is no such entry.
std::optional<int> ReadHistoryEntry(const Reply& history, int step);
Request HistoryEntryRequest(int entryId);

// A world of our own in the frame's document, sharing its nodes but none of its script; none when the
// answer names no context.
Request IsolatedWorldRequest(const std::string& frameId);
std::optional<int64_t> ReadIsolatedWorld(const Reply& reply);

Request AnswerDialogRequest(bool accept);
Request BringToFrontRequest();

// Pauses every document request of the page on its way out, until StopInterceptingRequest.
Request InterceptDocumentsRequest();
Request StopInterceptingRequest();
struct PausedRequest {
    std::string requestId;
    bool isDocument = false;
    nlohmann::json headers = nlohmann::json::object();  // the browser's own, as it would send them
};
// The request the browser paused for us; none for any other event.
std::optional<PausedRequest> ReadPausedRequest(const std::string& method, const nlohmann::json& params);
// Lets the paused request go on as the browser made it, or with the interception's method, body and
// headers.
Request ContinueRequest(const PausedRequest& paused, const Interception* interception = nullptr);

}  // namespace chromium
