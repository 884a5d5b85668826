// Longer than our other files: Firefox's page over WebDriver BiDi, its events, scripts, navigation and
// dialogs in one file, as the Chromium page has them in rooms; to be split the same way.

#include "platform/firefox/firefox_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/chromium/address_fixup.h"
#include "platform/chromium/page_scripts.h"
#include "platform/firefox/bidi_dialect.h"
#include "platform/firefox/firefox_process.h"

namespace firefox {

namespace {

// A navigation a click caused that has not begun by then never will (the page stopped it).
constexpr std::chrono::milliseconds kExpectedNavigationLimit{2000};

// Whether an object id is a handle the page keeps for us until it is disowned, rather than a node's
// shared id, which needs no release.
constexpr const char* kHandle = "handle";

// A value of the query of an error page's address ("e" or "u"), decoded.
std::string QueryValue(const std::string& address, const std::string& name) {
    // With "?e=x&u=a%2Fb", asking for "u" skips the part "e=x" and gives "a/b".
    std::size_t query = address.find('?');
    if (query == std::string::npos) {
        return {};
    }
    std::size_t at = query + 1;
    while (at < address.size()) {
        std::size_t end = address.find('&', at);
        if (end == std::string::npos) {
            end = address.size();
        }
        // The name is compared together with its "=" and only at the start of a part, so "e" finds
        // "e=x" but not "code=x". The first match wins.
        if (address.compare(at, name.size() + 1, name + "=") == 0) {
            std::string value;
            for (std::size_t i = at + name.size() + 1; i < end; ++i) {
                // An escape is decoded only when both of its digits lie inside this value: "%41"
                // becomes "A", while a "%" with fewer digits left, or with other characters after
                // it, stays as it is.
                if (address[i] == '%' && i + 2 < end &&
                    std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(address[i + 2]))) {
                    value.push_back(
                        static_cast<char>(std::strtol(address.substr(i + 1, 2).c_str(), nullptr, 16)));
                    i += 2;
                } else {
                    value.push_back(address[i] == '+' ? ' ' : address[i]);
                }
            }
            return value;
        }
        at = end + 1;
    }
    // A name that is absent and one with an empty value both come back empty; LoadFailure treats
    // them alike.
    return {};
}

// Firefox's own page for an address it could not load, as its address says.
bool IsErrorPage(const std::string& address) {
    // Matched at position 0 only, so an ordinary address that carries such text further along is
    // not taken for an error page.
    return address.rfind("about:neterror?", 0) == 0 || address.rfind("about:certerror?", 0) == 0;
}

}  // namespace

// The connection is fetched through the member m_process, as the parameter has been moved from by
// then; this relies on m_process being declared before m_connection. The page hears no events
// until Start.
FirefoxPage::FirefoxPage(std::shared_ptr<FirefoxProcess> process, std::string context)
    : m_process(std::move(process)),
      m_connection(m_process->SharedConnection()),
      m_context(std::move(context)) {}

// The listener holds a plain pointer to this page, and the shared connection can outlive it, so
// the listening has to end here.
FirefoxPage::~FirefoxPage() { m_connection->StopListening(m_context); }

// Listening comes before the first question, so that events arriving while the answer is awaited
// are not lost. The page must stay at the same place in memory from here on.
void FirefoxPage::Start(Deadline deadline) {
    m_connection->Listen(m_context, [this](const std::string& method, const nlohmann::json& params) {
        OnEvent(method, params);
    });
    // A page that let a request go unanswered shows that it answers again by evaluating 0.
    m_connection->CheckAnsweringWith(m_context, "script.evaluate",
                                     {{"expression", "0"}, {"target", Target()}, {"awaitPromise", false}});
    // Events tell only of changes, so a tab that was already open is asked for the state it is in.
    ScriptResult state = Evaluate("document.readyState", deadline);
    const std::string* text = state.String();
    // "complete" gives 4, "interactive" 3, any other text 1; 0 means that the page gave no text,
    // as when the request failed.
    m_state = text == nullptr ? 0 : *text == "complete" ? 4 : *text == "interactive" ? 3 : 1;
}

// Runs for events of this context as the connection is pumped. A navigation id that is null or
// missing is read as an empty string, so that it can be compared with the ids kept here.
void FirefoxPage::OnEvent(const std::string& method, const nlohmann::json& params) {
    const std::string navigation = params.value("navigation", nlohmann::json()).is_string()
                                       ? params["navigation"].get<std::string>()
                                       : std::string();
    if (method == "browsingContext.navigationStarted") {
        // Counted rather than flagged, so a caller can note the count before a click and see later
        // whether a navigation began in between. The start also ends both kinds of waiting for
        // one, and from here the state follows this navigation.
        ++m_navigationStarts;
        m_awaitingStart = false;
        m_expectedSince.reset();
        m_navigation = navigation;
        m_state = 1;
    } else if (method == "browsingContext.navigationCommitted") {
        // The generation moves at the commit and not at the start: until then the old document is
        // still shown, and what was asked of it still holds.
        NewDocument(navigation);
    } else if (method == "browsingContext.domContentLoaded") {
        // Stands in for a commit that was not seen. After a commit the ids are equal, so the same
        // document is not counted twice.
        if (navigation != m_shownNavigation) {
            NewDocument(navigation);
        }
        // A late event of a navigation that a newer one has replaced must not move the newer one's
        // state. With no navigation known, any event counts. A state already at 4 is not lowered
        // to 3.
        if (navigation == m_navigation || m_navigation.empty()) {
            // The browser's error page is told no load of its own: it is complete once parsed.
            m_state = IsErrorPage(params.value("url", std::string())) ? 4 : std::max(m_state, 3);
        }
    } else if (method == "browsingContext.load") {
        if (navigation != m_shownNavigation) {
            NewDocument(navigation);
        }
        if (navigation == m_navigation || m_navigation.empty()) {
            m_state = 4;
        }
    } else if (method == "browsingContext.navigationFailed" ||
               method == "browsingContext.navigationAborted") {
        // The end of a navigation that has been replaced is ignored; otherwise the newer one would
        // look complete while it still loads.
        if (navigation == m_navigation) {
            // Only a failure leaves an address for LoadFailure to fall back on; an aborted
            // navigation changes the state alone.
            if (method == "browsingContext.navigationFailed") {
                m_failedUrl = params.value("url", std::string());
            }
            // The error page, or the document that stays, is what the state describes now.
            m_awaitingStart = false;
            m_state = 4;
        }
    } else if (method == "browsingContext.userPromptOpened") {
        // Left for the user to answer; whatever waits on the page now would wait for the user.
        const std::string type = params.value("type", std::string());
        // A type not named here, or none at all, counts as an alert.
        m_dialog = type == "beforeunload" ? platform::PageDialog::LeavePage
                   : type == "confirm"    ? platform::PageDialog::Confirm
                   : type == "prompt"     ? platform::PageDialog::Prompt
                                          : platform::PageDialog::Alert;
        // Raised before the pending requests are failed, so that anything which asks the page
        // again as a result is refused at once and does not wait behind the dialog.
        m_dialogOpen = true;
        m_connection->FailPending(m_context, ReplyStatus::DialogOpen);
    } else if (method == "browsingContext.userPromptClosed") {
        // m_dialog keeps its last kind, which is why ShownDialog looks at this flag first.
        m_dialogOpen = false;
    } else if (method == "browsingContext.contextDestroyed") {
        // Nothing sets this back: once its context is destroyed, the page stays unusable.
        m_gone = true;
        m_connection->FailPending(m_context, ReplyStatus::PageGone);
    }
}

// Raising the generation also outdates the loader ids given out so far: an object marked "3" gets
// no address from DocumentUrl once the generation is 4.
void FirefoxPage::NewDocument(const std::string& navigation) {
    m_shownNavigation = navigation;
    ++m_generation;
    m_document.reset();
}

bool FirefoxPage::IsUsable() {
    // Takes in the events that have already arrived, without waiting for more, so that the answer
    // reflects a tab closed a moment ago.
    Pump();
    return !m_gone && !m_connection->IsClosed();
}

// Both the browser (the empty id) and this context must be answering. Nothing is pumped here, so
// the answer is as of the last pump.
bool FirefoxPage::Answering() const {
    return !m_gone && !m_connection->IsClosed() && m_connection->Answering("") &&
           m_connection->Answering(m_context);
}

Reply FirefoxPage::Call(const char* method, nlohmann::json params, Deadline deadline) {
    // The order matters: IsUsable pumps, so m_dialogOpen is up to date when it is read next. In
    // the first two cases nothing is sent.
    Reply reply = !IsUsable()    ? Reply::Failed(ReplyStatus::PageGone)
                  : m_dialogOpen ? Reply::Failed(ReplyStatus::DialogOpen)
                                 : m_connection->Call(m_context, method, params, deadline);
    Note(reply.status);
    return reply;
}

void FirefoxPage::Note(ReplyStatus status) {
    // The same value would fail every attempt again, so it is told over the requests that succeed since.
    m_unwritable = m_unwritable || status == ReplyStatus::Unwritable;
    // A success clears m_failure but leaves m_unwritable set.
    if (status == ReplyStatus::Ok) {
        m_failure = platform::RequestFailure::None;
    } else if (m_failure == platform::RequestFailure::None) {
        m_failure = chromium::FailureOf(status);
    }
}

platform::RequestFailure FirefoxPage::LastFailure() const {
    // What lasts is told over whatever the requests since met.
    if (m_connection->IsClosed()) {
        // A closed connection comes first, then a closed page, then an unwritable value, and only
        // then the failure kept by Note.
        return m_connection->ClosedWith() == ReplyStatus::Broken ? platform::RequestFailure::ConnectionBroken
                                                                 : platform::RequestFailure::BrowserEnded;
    }
    if (m_gone) {
        return platform::RequestFailure::PageClosed;
    }
    return m_unwritable ? platform::RequestFailure::Unwritable : m_failure;
}

bool FirefoxPage::Post(const char* method, nlohmann::json params, chromium::Connection::ReplyHandler onReply,
                       Deadline sendBy) {
    // Refused before the handler is passed on, so onReply is not called for this false.
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    return m_connection->Post(m_context, method, params, std::move(onReply), sendBy);
}

nlohmann::json FirefoxPage::CallParams(const FunctionCall& call) const {
    nlohmann::json arguments = nlohmann::json::array();
    const char* function = call.function;
    // By the library's handle: the call sends the function's name, as Chromium's do.
    if (!call.library.empty()) {
        function = chromium::scripts::kCallInLibrary;
        // The library's reference is JSON text, as ReadResult makes it. Parsing is told not to
        // throw, so malformed text yields a discarded value instead of an exception.
        arguments.push_back(nlohmann::json::parse(call.library, nullptr, false));
        // The helper thus gets the library, the function's name and then the call's own arguments:
        // a call of "f" with 1 and 2 sends the handle, "f", 1, 2.
        arguments.push_back(LocalValue(call.function));
    }
    for (const auto& argument : call.arguments) {
        arguments.push_back(LocalValue(argument));
    }
    nlohmann::json params = {{"functionDeclaration", function},
                             {"target", ScriptTarget()},
                             {"arguments", std::move(arguments)},
                             {"awaitPromise", call.awaitPromise},
                             {"userActivation", call.userGesture}};
    if (!call.thisObject.empty()) {
        params["this"] = nlohmann::json::parse(call.thisObject, nullptr, false);
    }
    // A handle is asked for only when the object itself is wanted; its contents stay in the page.
    if (call.resultAs == ResultAs::Object) {
        // With "root" the browser keeps the object alive under its handle until Release disowns
        // it, so whoever asks for an Object has to release it.
        params["resultOwnership"] = "root";
    }
    // For an Object or a Node only the reference is read from the reply, so a depth of 0 spares
    // sending the contents.
    if (call.resultAs != ResultAs::Value) {
        params["serializationOptions"] = {{"maxObjectDepth", 0}, {"maxDomDepth", 0}};
    }
    return params;
}

ScriptResult FirefoxPage::ReadResult(const Reply& reply, ResultAs resultAs) const {
    ScriptResult result;
    result.status = reply.status;
    if (!reply.Ok()) {
        return result;
    }
    // A script that throws still gets a good reply in BiDi, with the type "exception", so the
    // reply's status alone does not show that the script succeeded.
    if (reply.result.value("type", std::string()) != "success") {
        result.status = ReplyStatus::ScriptFailed;
        return result;
    }
    auto remote = reply.result.find("result");
    if (remote == reply.result.end() || !remote->is_object()) {
        result.status = ReplyStatus::ScriptFailed;
        return result;
    }
    const std::string type = remote->value("type", std::string());
    if (resultAs == ResultAs::Value) {
        result.value = PlainValue(*remote);
    } else if (remote->contains(kHandle)) {
        // Kept as JSON text, such as {"handle":"h1"}, so that it can later be sent back whole as
        // "this" or as the library. The handle is preferred where both ids are present, because
        // Release needs it. A result with neither, such as null, leaves objectId empty with the
        // status still Ok.
        result.objectId = nlohmann::json({{kHandle, (*remote)[kHandle]}}).dump();
    } else if (remote->contains("sharedId")) {
        result.objectId = nlohmann::json({{"sharedId", (*remote)["sharedId"]}}).dump();
    }
    if (type == "array") {
        result.className = "Array";
    }
    return result;
}

ScriptResult FirefoxPage::CallFunction(const FunctionCall& call, Deadline deadline) {
    ScriptResult result = ReadResult(Call("script.callFunction", CallParams(call), deadline), call.resultAs);
    // Call has noted only whether the request was answered; this also records a script that failed
    // inside a good reply.
    Note(result.status);
    return result;
}

ScriptResult FirefoxPage::Evaluate(const std::string& expression, Deadline deadline, ResultAs resultAs,
                                   bool awaitPromise) {
    nlohmann::json params = {
        {"expression", expression}, {"target", ScriptTarget()}, {"awaitPromise", awaitPromise}};
    // A Node needs no owned handle, since its shared id is enough to name it again; so only an
    // Object has something to release.
    if (resultAs == ResultAs::Object) {
        params["resultOwnership"] = "root";
    }
    if (resultAs != ResultAs::Value) {
        params["serializationOptions"] = {{"maxObjectDepth", 0}, {"maxDomDepth", 0}};
    }
    ScriptResult result = ReadResult(Call("script.evaluate", std::move(params), deadline), resultAs);
    Note(result.status);
    return result;
}

ScriptResult FirefoxPage::EvaluateAsPage(const std::string& expression, Deadline deadline) {
    // Target leaves out the sandbox. The result is read by value, so no handle is made outside the
    // sandbox that Release would fail to find.
    nlohmann::json params = {{"expression", expression}, {"target", Target()}, {"awaitPromise", false}};
    ScriptResult result = ReadResult(Call("script.evaluate", std::move(params), deadline), ResultAs::Value);
    Note(result.status);
    return result;
}

bool FirefoxPage::PostFunction(const FunctionCall& call, Deadline sendBy,
                               std::function<void(const ScriptResult&)> onResult) {
    // Copied because the reply comes after this method has returned, when the caller's call may be
    // gone. Results that come this way are not noted, so they leave LastFailure as it was.
    ResultAs resultAs = call.resultAs;
    return Post(
        "script.callFunction", CallParams(call),
        [this, resultAs, onResult = std::move(onResult)](const Reply& reply) {
            onResult(ReadResult(reply, resultAs));
        },
        sendBy);
}

void FirefoxPage::Release(const std::string& objectId) {
    nlohmann::json reference = nlohmann::json::parse(objectId, nullptr, false);
    // Shared ids, empty text and malformed text all end here, so a caller may pass any objectId
    // without knowing its kind.
    if (!reference.is_object() || !reference.contains(kHandle) || m_gone || m_connection->IsClosed()) {
        return;
    }
    // The target must be the sandbox the handle was made in. No reply is awaited or looked at.
    m_connection->Post(m_context, "script.disown",
                       {{"handles", nlohmann::json::array({reference[kHandle]})}, {"target", ScriptTarget()}},
                       {}, chromium::RequestDeadline());
}

ScriptResult FirefoxPage::DocumentObject(Deadline deadline) {
    // Read before the question is sent and compared after the answer, to notice a document that
    // changed in between.
    uint64_t generation = Generation();
    // Both checks come before the kept object is used, so it is not handed out for a page that is
    // gone or is showing a dialog.
    if (!IsUsable()) {
        return ScriptResult::Failed(ReplyStatus::PageGone);
    }
    if (m_dialogOpen) {
        return ScriptResult::Failed(ReplyStatus::DialogOpen);
    }
    if (m_document && m_documentGeneration == generation) {
        return *m_document;
    }
    m_document.reset();
    // Only an HTML document is handed out; any other answers null, and is no HTML document.
    ScriptResult object =
        Evaluate("document instanceof HTMLDocument ? document : null", deadline, ResultAs::Node);
    if (object.Ok() && !object.objectId.empty()) {
        object.className = "HTMLDocument";
        // The generation serves as the loader id, which DocumentUrl compares with the current one.
        // If the document changed meanwhile, the object is still returned, but its id no longer
        // matches.
        object.loaderId = std::to_string(generation);
    }
    // Kept only when no navigation came between the question and its answer.
    if (object.Ok() && !object.objectId.empty() && Generation() == generation) {
        m_document = object;
        m_documentGeneration = generation;
    }
    return object;
}

std::string FirefoxPage::Address(Deadline deadline) {
    // Depth 0 asks for this context alone, without the frames inside it.
    Reply tree = Call("browsingContext.getTree", {{"root", m_context}, {"maxDepth", 0}}, deadline);
    if (!tree.Ok()) {
        return {};
    }
    const auto& contexts = tree.result["contexts"];
    if (!contexts.is_array() || contexts.empty() || !contexts[0].is_object()) {
        return {};
    }
    return contexts[0].value("url", std::string());
}

std::string FirefoxPage::DocumentUrl(const std::string& loaderId, Deadline deadline) {
    // Spares the request when the document is already known to be replaced.
    if (loaderId.empty() || loaderId != std::to_string(Generation())) {
        return {};
    }
    std::string address = Address(deadline);
    // Asked again after the answer: a document shown meanwhile is not the one the address is of.
    return loaderId == std::to_string(Generation()) ? address : std::string();
}

uint64_t FirefoxPage::Generation() {
    // Pumped first, so that a commit which has already arrived is counted.
    Pump();
    return m_generation;
}

uint64_t FirefoxPage::NavigationStarts() {
    Pump();
    return m_navigationStarts;
}

bool FirefoxPage::ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore) {
    // A script that itself failed is never taken as done. Any other failure counts as done only
    // for a click, and only when a navigation has begun since startsBefore.
    if (!result.Ok()) {
        // A page that went away before the answer came was left by that click.
        return result.status != ReplyStatus::ScriptFailed && clicked && NavigationStarts() != startsBefore;
    }
    if (result.value == "navigates") {
        FollowNavigation(startsBefore);
        return true;
    }
    // Only a JSON true counts; null, 1 or the text "true" do not.
    return result.value == true;
}

void FirefoxPage::FollowNavigation(uint64_t startsBefore) {
    Pump();
    // An equal count means the old document's state may still read 4, and the loop below would end
    // at once; the expectation makes ReadyState give 1 instead. A larger count means that the
    // event has already set the state.
    if (m_navigationStarts == startsBefore) {
        // Not begun yet: the state leaves complete until it does.
        m_expectedSince = SteadyClock::now();
    }
    const Deadline until = SteadyClock::now() + m_followLimit;
    int32_t state = 0;
    // ReadyState pumps and lets the expectation lapse on every turn, so a click whose navigation
    // the page stopped falls back to the state the document had.
    while (ReadyState(state) && !m_dialogOpen && !m_connection->WaitCancelled() &&
           SteadyClock::now() < until) {
        if (state == platform::kReadyStateComplete) {
            break;
        }
        m_connection->Pump(until);
    }
}

void FirefoxPage::LapseExpectation() {
    if (m_expectedSince && SteadyClock::now() - *m_expectedSince > kExpectedNavigationLimit) {
        m_expectedSince.reset();
    }
}

bool FirefoxPage::ReadyState(int32_t& state) {
    if (!IsUsable()) {
        return false;
    }
    LapseExpectation();
    // m_state itself is left alone while a start is awaited. With m_state at 4 and a navigation
    // just asked for, this gives 1, and 4 again if the request is refused.
    state = m_awaitingStart || m_expectedSince ? 1 : m_state;
    return true;
}

bool FirefoxPage::Busy(bool& busy) {
    int32_t state = 0;
    if (!ReadyState(state)) {
        return false;
    }
    // On false the caller's busy is left untouched: the page could not tell.
    busy = state != platform::kReadyStateComplete;
    return true;
}

bool FirefoxPage::Navigate(const std::string& url, const platform::NavigateArguments& arguments) {
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    // WebDriver BiDi navigates without a body or headers of ours; such a navigation is refused rather
    // than sent without them.
    if (arguments.postData || !arguments.headers.empty()) {
        return false;
    }
    // What is sent from here on, in either tab, is the fixed-up address and not the text given.
    std::string address = chromium::FixUpAddress(url);
    constexpr int32_t kOpenInNewWindow = 1;
    // The flags are tested by bit, so 3 opens a new tab as 1 does. This page's own state is not
    // touched on that path.
    if ((arguments.flags & kOpenInNewWindow) != 0 || arguments.targetFrame == "_blank") {
        std::string created;
        if (!m_process->CreateContext(created, chromium::RequestDeadline())) {
            return false;
        }
        // Sent under the new context's id, as the request concerns that tab. True means only that
        // it was posted, not that the page loaded.
        return m_connection->Post(created, "browsingContext.navigate",
                                  {{"context", created}, {"url", address}, {"wait", "none"}}, {},
                                  chromium::RequestDeadline());
    }
    // Set before the request goes out, so that a caller who asks for the state straight away does
    // not read the old document's 4.
    m_awaitingStart = true;
    m_failedUrl.clear();
    // The reply comes once the navigation has begun; its events tell the rest.
    return Post(
        "browsingContext.navigate", {{"context", m_context}, {"url", address}, {"wait", "none"}},
        [this](const Reply& reply) {
            if (!reply.Ok()) {
                // A refused navigation sends no start event that would end the wait, so it is
                // ended here.
                m_awaitingStart = false;
            } else if (m_navigation.empty() || m_awaitingStart) {
                // If the start event has not come yet, the id is taken from the reply, so that a
                // failure or load told under that id is matched to this navigation. A reply
                // without an id keeps the one known.
                m_navigation = reply.result.value("navigation", nlohmann::json()).is_string()
                                   ? reply.result["navigation"].get<std::string>()
                                   : m_navigation;
            }
        },
        chromium::RequestDeadline());
}

bool FirefoxPage::Reload() {
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    // Same wait as in Navigate; here the navigation's id comes from the start event alone.
    m_awaitingStart = true;
    return Post(
        "browsingContext.reload", {{"context", m_context}, {"wait", "none"}},
        [this](const Reply& reply) {
            if (!reply.Ok()) {
                m_awaitingStart = false;
            }
        },
        chromium::RequestDeadline());
}

// Goes through Evaluate, so it fails while a dialog is open.
bool FirefoxPage::StopLoading() { return Evaluate("window.stop()", chromium::RequestDeadline()).Ok(); }

bool FirefoxPage::GoInHistory(int step) {
    // A negative step goes back and a positive one forward, so -1 is the previous entry. The state
    // changes only once the events arrive.
    return Call("browsingContext.traverseHistory", {{"context", m_context}, {"delta", step}},
                chromium::RequestDeadline())
        .Ok();
}

bool FirefoxPage::BringToFront(bool visible) {
    if (!IsUsable()) {
        return false;
    }
    // A Firefox window cannot be hidden over the protocol; shown, it comes to the front.
    if (!visible || m_dialogOpen) {
        // Reported as done although nothing is sent; with a dialog open, Call would refuse the
        // request.
        return true;
    }
    return Call("browsingContext.activate", {{"context", m_context}}, chromium::RequestDeadline()).Ok();
}

bool FirefoxPage::LoadFailure(std::string& address, std::string& error) {
    if (!IsUsable()) {
        return false;
    }
    // The error page's own address names the cause and the address it stands for.
    ScriptResult shown = Evaluate("document.documentURI", chromium::RequestDeadline());
    const std::string* uri = shown.String();
    if (uri != nullptr && IsErrorPage(*uri)) {
        address = QueryValue(*uri, "u");
        error = QueryValue(*uri, "e");
        // The address noted from the failure event fills in when the error page's own address
        // names none.
        if (address.empty()) {
            address = m_failedUrl;
        }
        return true;
    }
    return false;
}

platform::PageDialog FirefoxPage::ShownDialog() {
    Pump();
    return m_dialogOpen ? m_dialog : platform::PageDialog::None;
}

bool FirefoxPage::AnswerDialog(bool accept, Deadline deadline) {
    // IsUsable pumps first, so a dialog the user has just closed is no longer answered.
    if (!IsUsable() || !m_dialogOpen) {
        return false;
    }
    // Goes to the connection directly, because Call refuses every request while a dialog is open.
    // The flag falls when the closing event comes, not here.
    return m_connection
        ->Call(m_context, "browsingContext.handleUserPrompt", {{"context", m_context}, {"accept", accept}},
               deadline)
        .Ok();
}

bool FirefoxPage::ClickAsUser(int x, int y, Deadline deadline) {
    // The pointer has to be over the point before the button goes down; down and up at the same
    // place make the click. Button 0 is the main one.
    nlohmann::json steps = nlohmann::json::array({{{"type", "pointerMove"}, {"x", x}, {"y", y}},
                                                  {{"type", "pointerDown"}, {"button", 0}},
                                                  {{"type", "pointerUp"}, {"button", 0}}});
    nlohmann::json mouse = {{"type", "pointer"},
                            {"id", "mouse"},
                            {"parameters", {{"pointerType", "mouse"}}},
                            {"actions", std::move(steps)}};
    return Call("input.performActions", {{"context", m_context}, {"actions", nlohmann::json::array({mouse})}},
                deadline)
        .Ok();
}

}  // namespace firefox
