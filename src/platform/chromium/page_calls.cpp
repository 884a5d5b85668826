/*
 * Builds the parameters of Page and Fetch requests and turns replies and events into plain
 * structs, keeping no state between calls. A caller sends a request, then hands the reply to the
 * matching reader. Events are told apart by method name, and each event reader answers nullopt for
 * a method it does not handle, so a caller can try one after another. Absent fields become empty
 * or default values instead of errors.
 */
#include "platform/chromium/page_calls.h"

#include <vector>

namespace chromium {

namespace {

// Serves both as the parameters of a request that takes none and as what Field gives for an absent
// member.
const nlohmann::json kNothing = nlohmann::json::object();

// Returns a reference into object or to kNothing, so object must outlive the result. As kNothing
// is itself an object, lookups can be chained: Field(Field(x, "a"), "b") gives kNothing when
// either member is absent.
const nlohmann::json& Field(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) {
        return kNothing;
    }
    auto found = object.find(name);
    return found != object.end() ? *found : kNothing;
}

// Needs a JSON object, since value() throws on anything else; the callers check that first.
FrameInfo ReadFrame(const nlohmann::json& frame) {
    FrameInfo info;
    info.id = frame.value("id", std::string());
    info.loaderId = frame.value("loaderId", std::string());
    // The protocol gives the fragment apart and with its '#', so "/a" and "#b" become "/a#b".
    info.url = frame.value("url", std::string()) + frame.value("urlFragment", std::string());
    info.unreachableUrl = frame.value("unreachableUrl", std::string());
    info.isMain = !frame.contains("parentId");
    return info;
}

}  // namespace

Request PageEventsRequest() { return {"Page.enable", kNothing}; }

Request LifecycleEventsRequest() { return {"Page.setLifecycleEventsEnabled", {{"enabled", true}}}; }

Request FrameTreeRequest() { return {"Page.getFrameTree", kNothing}; }

std::optional<FrameInfo> ReadMainFrame(const Reply& tree) {
    // Field accepts a result of any type, so this lookup may come before the Ok() check. An absent
    // frame shows up as an empty object, hence the empty() test.
    const nlohmann::json& frame = Field(Field(tree.result, "frameTree"), "frame");
    if (!tree.Ok() || !frame.is_object() || frame.empty()) {
        return std::nullopt;
    }
    return ReadFrame(frame);
}

std::string ReadFrameNamed(const Reply& tree, const std::string& name) {
    if (!tree.Ok()) {
        return {};
    }
    // Pointers into tree.result, so no subtree is copied. The explicit stack takes the place of
    // recursion, and a parent is tested before its children.
    std::vector<const nlohmann::json*> nodes = {&Field(tree.result, "frameTree")};
    while (!nodes.empty()) {
        const nlohmann::json& node = *nodes.back();
        nodes.pop_back();
        const nlohmann::json& frame = Field(node, "frame");
        // A frame without a name reads as having an empty one, so an empty name matches the first
        // unnamed frame met.
        if (frame.is_object() && frame.value("name", std::string()) == name) {
            return frame.value("id", std::string());
        }
        const nlohmann::json& children = Field(node, "childFrames");
        if (children.is_array()) {
            for (const auto& child : children) {
                nodes.push_back(&child);
            }
        }
    }
    return {};
}

std::optional<FrameEvent> ReadFrameEvent(const std::string& method, const nlohmann::json& params) {
    using Kind = FrameEvent::Kind;
    FrameEvent event;
    // Read before the method is known, so params must be an object for any event, or value()
    // throws. Page.frameNavigated carries the id inside its frame, which leaves frameId empty
    // there.
    event.frameId = params.value("frameId", std::string());
    if (method == "Page.lifecycleEvent") {
        event.kind = Kind::Lifecycle;
        event.name = params.value("name", std::string());
        event.loaderId = params.value("loaderId", std::string());
    } else if (method == "Page.frameStartedNavigating") {
        event.kind = Kind::NavigationStarted;
        event.loaderId = params.value("loaderId", std::string());
        event.url = params.value("url", std::string());
        event.sameDocument = params.value("navigationType", std::string()) == "sameDocument";
    } else if (method == "Page.frameStartedLoading") {
        event.kind = Kind::LoadingStarted;
    } else if (method == "Page.frameNavigated") {
        event.kind = Kind::Navigated;
        if (const nlohmann::json& frame = Field(params, "frame"); frame.is_object() && !frame.empty()) {
            event.frame = ReadFrame(frame);
        }
    } else if (method == "Page.navigatedWithinDocument") {
        event.kind = Kind::WithinDocument;
        event.url = params.value("url", std::string());
    } else if (method == "Page.frameStoppedLoading") {
        event.kind = Kind::LoadingStopped;
    } else {
        return std::nullopt;
    }
    return event;
}

std::optional<DialogEvent> ReadDialogEvent(const std::string& method, const nlohmann::json& params) {
    using platform::PageDialog;
    if (method == "Page.javascriptDialogClosed") {
        return DialogEvent{};
    }
    if (method != "Page.javascriptDialogOpening") {
        return std::nullopt;
    }
    const std::string type = params.value("type", std::string());
    // Any type not named here, "alert" included, counts as Alert.
    return DialogEvent{true, type == "beforeunload" ? PageDialog::LeavePage
                             : type == "confirm"    ? PageDialog::Confirm
                             : type == "prompt"     ? PageDialog::Prompt
                                                    : PageDialog::Alert};
}

// A false inside the optional still means that the page ended, so callers must test has_value()
// before the value.
std::optional<bool> ReadPageEndEvent(const std::string& method) {
    if (method == "Inspector.targetCrashed") {
        return true;
    }
    if (method == "Inspector.detached") {
        return false;
    }
    return std::nullopt;
}

Request NavigateRequest(const std::string& url, const std::string& frameId) {
    nlohmann::json params = {{"url", url}, {"transitionType", "typed"}};
    if (!frameId.empty()) {
        params["frameId"] = frameId;
    }
    return {"Page.navigate", std::move(params)};
}

// A failed reply gives two empty strings, as does a successful one with neither field; only the
// reply's own status tells them apart.
Navigated ReadNavigated(const Reply& reply) {
    if (!reply.Ok()) {
        return {};
    }
    return {reply.result.value("loaderId", std::string()), reply.result.value("errorText", std::string())};
}

Request ReloadRequest() { return {"Page.reload", kNothing}; }

Request StopLoadingRequest() { return {"Page.stopLoading", kNothing}; }

Request HistoryRequest() { return {"Page.getNavigationHistory", kNothing}; }

std::optional<int> ReadHistoryEntry(const Reply& history, int step) {
    if (!history.Ok()) {
        return std::nullopt;
    }
    const nlohmann::json& entries = Field(history.result, "entries");
    // With currentIndex 2 of 3 entries, step -1 wants entry 1, while step 1 wants entry 3, which
    // is past the end and gives none.
    int wanted = history.result.value("currentIndex", 0) + step;
    if (!entries.is_array() || wanted < 0 || wanted >= static_cast<int>(entries.size())) {
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(wanted)].value("id", 0);
}

// Takes the entry's id as ReadHistoryEntry returns it, not its position in the list.
Request HistoryEntryRequest(int entryId) { return {"Page.navigateToHistoryEntry", {{"entryId", entryId}}}; }

Request IsolatedWorldRequest(const std::string& frameId) {
    return {"Page.createIsolatedWorld", {{"frameId", frameId}, {"worldName", "orvelin"}}};
}

std::optional<int64_t> ReadIsolatedWorld(const Reply& reply) {
    // An absent id comes back as an empty object, which the integer test turns away.
    const nlohmann::json& context = Field(reply.result, "executionContextId");
    if (!reply.Ok() || !context.is_number_integer()) {
        return std::nullopt;
    }
    return context.get<int64_t>();
}

Request AnswerDialogRequest(bool accept) { return {"Page.handleJavaScriptDialog", {{"accept", accept}}}; }

Request BringToFrontRequest() { return {"Page.bringToFront", kNothing}; }

Request InterceptDocumentsRequest() {
    // The explicit array() makes the outer braces a JSON array, here of one object holding both
    // pairs.
    nlohmann::json patterns = nlohmann::json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}}});
    return {"Fetch.enable", {{"patterns", std::move(patterns)}}};
}

Request StopInterceptingRequest() { return {"Fetch.disable", kNothing}; }

std::optional<PausedRequest> ReadPausedRequest(const std::string& method, const nlohmann::json& params) {
    if (method != "Fetch.requestPaused") {
        return std::nullopt;
    }
    PausedRequest paused;
    paused.requestId = params.value("requestId", std::string());
    paused.isDocument = params.value("resourceType", std::string()) == "Document";
    const nlohmann::json& headers = Field(Field(params, "request"), "headers");
    if (headers.is_object()) {
        paused.headers = headers;
    }
    return paused;
}

// Without an interception only the id is sent, and the browser keeps its own method, headers and
// body. A paused request stays held until it is continued, so those of no interest need this call
// too.
Request ContinueRequest(const PausedRequest& paused, const Interception* interception) {
    if (interception == nullptr) {
        return {"Fetch.continueRequest", {{"requestId", paused.requestId}}};
    }
    return {"Fetch.continueRequest", ContinueWith(*interception, paused.requestId, paused.headers)};
}

}  // namespace chromium
