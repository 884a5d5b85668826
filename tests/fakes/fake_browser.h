#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/document.h"

namespace fakes {

// One element of a fake page: what a browser would report for it and which interfaces it answers to.
// The setters return the node so that a page reads as a tree:
//   Tag("DIV", {Input("text", "user").Label("user"), Tag("SPAN").Text("bob")})
struct FakeNode {
    std::string tagName;  // as the browser reports it: "INPUT", "DIV", "A"
    std::string label;    // names the element in the logs; "#<index in document order>" when empty
    std::string text;     // text content before the children
    std::vector<FakeNode> children;
    std::string title, type, name, value, href;
    // Further attributes, such as role, aria-live, class and id, in the order the page writes them.
    std::vector<std::pair<std::string, std::string>> attributes;
    bool hidden = false;  // not shown, nor any of its descendants; its text is no part of its parent's
    bool checked = false;
    bool selected = false;
    // Given texts replace the ones derived from the tree.
    std::optional<std::string> innerHTML, outerHTML, outerText;
    // The interfaces the element answers to; unset means decided by its tag name, as a browser would.
    std::optional<bool> answersElement, answersInput, answersAnchor, answersOption;
    std::set<std::string> failing;  // requests that fail on this element only, e.g. "Element.GetTitle"

    FakeNode& Label(std::string v) {
        label = std::move(v);
        return *this;
    }
    FakeNode& Text(std::string v) {
        text = std::move(v);
        return *this;
    }
    FakeNode& Title(std::string v) {
        title = std::move(v);
        return *this;
    }
    FakeNode& Name(std::string v) {
        name = std::move(v);
        return *this;
    }
    FakeNode& Value(std::string v) {
        value = std::move(v);
        return *this;
    }
    FakeNode& Attribute(std::string attribute, std::string v) {
        attributes.emplace_back(std::move(attribute), std::move(v));
        return *this;
    }
    FakeNode& Hidden() {
        hidden = true;
        return *this;
    }
    FakeNode& Checked(bool v) {
        checked = v;
        return *this;
    }
    FakeNode& InnerHTML(std::string v) {
        innerHTML = std::move(v);
        return *this;
    }
    FakeNode& OuterHTML(std::string v) {
        outerHTML = std::move(v);
        return *this;
    }
    FakeNode& Failing(std::string request) {
        failing.insert(std::move(request));
        return *this;
    }
};

FakeNode Tag(std::string tagName, std::vector<FakeNode> children = {});
FakeNode Input(std::string type, std::string name, std::string value = "");
FakeNode Anchor(std::string href, std::string text);
FakeNode Option(std::string value, std::string text);

// What a browser window shows. Its elements are the tree's nodes in document order (a parent before its
// descendants), each with inner HTML, outer HTML and outer text resolved and its children dropped.
struct FakePage {
    bool isHtml = true;  // false: a document that is not an HTML page, such as a folder view
    std::string title;
    std::string url;  // empty: the address the window was last navigated to
    std::vector<FakeNode> elements;
    std::set<std::string> failing;  // requests that fail on this page, e.g. "HtmlDocument.GetAll"
    // Set: the page is the browser's own error page, shown for an address it could not load.
    std::optional<platform::LoadFailure> loadFailure;

    FakeNode& Element(const std::string& label);
};

std::shared_ptr<FakePage> MakePage(std::vector<FakeNode> roots, std::string title = "");

// A top-level window in the shell window list, usually a browser.
struct FakeWindow {
    // A ready state that makes its read fail (leaving "complete" in the caller's variable).
    static constexpr int32_t kFailedRead = -1;
    struct Navigation {
        std::string url;
        platform::NavigateArguments arguments;
    };

    std::string label;
    bool isBrowser = true;   // false: a folder window that is no web browser
    bool hasCaption = true;  // false: its window cannot be asked for a caption
    std::string caption;
    std::shared_ptr<FakePage> page;  // none: no document
    // One state per read, the last one repeating.
    std::vector<int32_t> readyStates{platform::kReadyStateComplete};
    size_t readyReads = 0;
    std::string fullName = "/usr/lib/chromium/chromium";
    std::string type = "HTML Document";
    std::string locationName;
    std::string locationURL;
    bool busy = false;  // besides while the ready state read last is below complete
    bool visible = false;
    bool open = true;
    bool answering = true;   // false: it hangs, as a stopped browser does
    std::string howItEnded;  // set (with answering false): its program has ended, and how
    platform::RequestFailure lastFailure = platform::RequestFailure::None;  // what LastFailure tells
    platform::PageDialog pageDialog = platform::PageDialog::None;           // the dialog the page shows
    std::optional<uint32_t> clickFollowLimit;                               // none: never set
    int quits = 0;
    std::vector<Navigation> navigations;
    std::set<std::string> failing;  // requests that fail on this window, e.g. "Browser.GetReadyState"
};

// The automation runtime with a scripted world of windows and pages. Requests are named
// "Interface.Method" ("Collection.Item", "Input.PutValue", "Runtime.CreateBrowser"); any of them can be
// made to fail everywhere through failing, or on one window, page or element through its own set.
// Every request, change and release is recorded in order, and every handle given out is counted while it
// lives: the destructor fails the running test when one is still alive.
class FakeAutomation : public platform::AutomationRuntime {
public:
    FakeAutomation() = default;
    ~FakeAutomation() override;
    FakeAutomation(const FakeAutomation&) = delete;
    FakeAutomation& operator=(const FakeAutomation&) = delete;

    bool Initialize() override;
    void Uninitialize() override;
    // A new window labelled "browser1", "browser2", ..., appended to the shell window list.
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override;
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override;

    std::shared_ptr<FakeWindow> AddWindow(std::string label);
    std::shared_ptr<FakeWindow> LastWindow() const { return windows.empty() ? nullptr : windows.back(); }
    int LiveHandles() const;
    int LiveHandles(const std::string& kind) const;
    // The requests made on one element or window, in order, without its label.
    std::vector<std::string> RequestsOn(const std::string& label) const;

    std::string CreateBrowserError() const override { return createBrowserError; }

    bool initializeSucceeds = true;
    std::string createBrowserError;  // what a failed CreateBrowser says
    int initializeCalls = 0;
    int uninitializeCalls = 0;
    std::vector<std::shared_ptr<FakeWindow>> windows;  // the shell window list, closed windows included
    std::set<std::string> failing;
    std::vector<std::string> requests;  // "Element.GetTagName #3", "Browser.Navigate browser1"
    std::vector<std::string> actions;   // changes that took effect: "Click #3", "PutValue #3 bob"
    std::function<void(const std::string&)> onAction;  // lets a test make an action take time
    std::vector<std::string> releases;                 // "Input #3", "Collection browser1"
    // How many element-level handles (item, element, input, anchor, option) were alive each time an
    // element was fetched: a walk that lets go of everything before moving on always sees 0.
    std::vector<int> elementHandlesAtFetch;

    // Used by the fake's handles.
    bool Ask(const std::string& request, const std::string& who,
             std::initializer_list<const std::set<std::string>*> localFailures);
    void Acted(const std::string& action) {
        actions.push_back(action);
        if (onAction) {
            onAction(action);
        }
    }
    void HandleMade(const std::string& kind) { ++m_live[kind]; }
    void HandleReleased(const std::string& kind, const std::string& who);

private:
    int m_initialized = 0;
    int m_browsersMade = 0;
    std::map<std::string, int> m_live;
};

}  // namespace fakes
