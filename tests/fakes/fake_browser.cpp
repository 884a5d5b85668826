/*
 * Plays a browser automation runtime from memory, so that a test can script pages and windows and
 * then check what was asked of them. MakePage flattens trees of nodes into one list in document
 * order; windows hold such pages, and a caller goes from a shell window or a new browser to
 * document, collection, item and typed element. The handles along that path refer to one
 * FakeAutomation, which must outlive them: it counts them, logs their requests and decides which
 * requests fail. Pages and windows are shared between handles, so a change made through one shows
 * through another. Initialize has to succeed before CreateBrowser or CreateShellWindows can.
 */
#include "fakes/fake_browser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/ascii_case.h"

namespace fakes {

namespace {

// Expects the name already in lower case. For these elements Flatten gives an empty innerHTML by
// default and writes no closing tag, even when the node has text or children.
bool IsVoidTag(const std::string& lowerTag) {
    return lowerTag == "input" || lowerTag == "br" || lowerTag == "img" || lowerTag == "hr" ||
           lowerTag == "meta" || lowerTag == "link";
}

// Cuts blanks, newlines and tabs at both ends and keeps those inside: for " a b\n" the first kept
// index is 1 and the last 3, so 3 + 1 - 1 = 3 characters remain. Text of blanks alone has no
// start, and substr would throw for it, hence the early empty result.
std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \n\t");
    return start == std::string::npos ? std::string()
                                      : text.substr(start, text.find_last_not_of(" \n\t") + 1 - start);
}

// Writes the node's own fields first, in a fixed order, then its further attributes, with values
// put between the quotes as they are.
std::string OpeningTag(const FakeNode& node) {
    std::string html = "<" + text::LowerCase(node.tagName);
    const std::pair<const char*, const std::string*> attributes[] = {{"type", &node.type},
                                                                     {"name", &node.name},
                                                                     {"value", &node.value},
                                                                     {"href", &node.href},
                                                                     {"title", &node.title}};
    // An empty field counts as an absent attribute: an INPUT of type "text" named "q" with no
    // value gets type and name, but no value attribute.
    for (const auto& [attribute, value] : attributes) {
        if (!value->empty()) {
            html += std::string(" ") + attribute + "=\"" + *value + "\"";
        }
    }
    for (const auto& [attribute, value] : node.attributes) {
        html += " " + attribute + "=\"" + value + "\"";
    }
    if (node.checked) {
        html += " checked";
    }
    if (node.selected) {
        html += " selected";
    }
    return html + ">";
}

// Appends node and its descendants in document order, resolving the texts derived from the tree.
void Flatten(const FakeNode& node, std::vector<FakeNode>& elements) {
    // The node is reached by its index while the children are added, because every push_back in
    // the recursion may move the vector's storage and leave a reference dangling.
    const size_t at = elements.size();
    elements.push_back(node);
    // The list is flat: descendants follow as entries of their own, so the copy drops its nested
    // ones.
    elements[at].children.clear();
    std::string inner = node.text;
    std::string outerText = node.text;
    for (FakeNode child : node.children) {
        // Hiding passes down the whole subtree. The loop takes the child by value so that this
        // changes a copy and not the caller's tree.
        child.hidden = child.hidden || node.hidden;
        const size_t childAt = elements.size();
        Flatten(child, elements);
        // The recursive call has filled the child's optional texts by now, so they can be
        // dereferenced here.
        inner += *elements[childAt].outerHTML;
        if (!child.hidden) {
            outerText += *elements[childAt].outerText;
        }
    }
    // Taken only after the recursion, when the vector no longer grows during this call.
    FakeNode& element = elements[at];
    const std::string lowerTag = text::LowerCase(node.tagName);
    // A text the test gave itself wins over the derived one. It also travels upwards: a given
    // innerHTML goes into this node's derived outerHTML, and from there into the parent's
    // innerHTML.
    if (!element.innerHTML) {
        element.innerHTML = IsVoidTag(lowerTag) ? "" : inner;
    }
    if (!element.outerHTML) {
        element.outerHTML = OpeningTag(node);
        if (!IsVoidTag(lowerTag)) {
            *element.outerHTML += *element.innerHTML + "</" + lowerTag + ">";
        }
    }
    if (!element.outerText) {
        element.outerText = outerText;
    }
}

// Counts itself among the live handles of its kind and records its release.
class Handle {
protected:
    // The count is raised here and lowered in the destructor, so copying is deleted: a copy would
    // be released without having been counted.
    Handle(FakeAutomation& world, std::string kind, std::string who)
        : m_world(world), m_kind(std::move(kind)), m_who(std::move(who)) {
        m_world.HandleMade(m_kind);
    }
    ~Handle() { m_world.HandleReleased(m_kind, m_who); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // The sets in local hold the requests that fail for this object alone; the world's own set is
    // consulted as well.
    bool Ask(const std::string& request, std::initializer_list<const std::set<std::string>*> local) {
        return m_world.Ask(request, m_who, local);
    }
    // Leaves out untouched when the request is refused, so a caller sees its old content next to
    // the false result.
    template <typename Value, typename Out>
    bool Read(const std::string& request, std::initializer_list<const std::set<std::string>*> local,
              const Value& value, Out& out) {
        if (!Ask(request, local)) {
            return false;
        }
        out = value;
        return true;
    }

    // A plain reference, used once more in the destructor: a handle that outlives the world would
    // report its release to a destroyed object.
    FakeAutomation& m_world;
    std::string m_kind;
    std::string m_who;
};

// An element without a label is known by its place in document order, such as "#3" for the fourth,
// in the log and in RequestsOn.
std::string ElementLabel(const FakePage& page, size_t index) {
    const std::string& label = page.elements[index].label;
    return label.empty() ? "#" + std::to_string(index) : label;
}

// The element handles share the page and the element's index within it.
class ElementHandle : protected Handle {
protected:
    // The base is initialised before m_page, so the label is read from page before page is moved
    // away.
    ElementHandle(FakeAutomation& world, const char* kind, std::shared_ptr<FakePage> page, size_t index)
        : Handle(world, kind, ElementLabel(*page, index)), m_page(std::move(page)), m_index(index) {}
    FakeNode& Node() { return m_page->elements[m_index]; }
    // Consults the node's own failing set, so a test can make a request fail on a single element
    // while the same request succeeds on its neighbours.
    bool AskOn(const std::string& request) { return Ask(request, {&Node().failing}); }
    template <typename Value>
    bool ReadOn(const std::string& request, const Value& value, std::string& out) {
        return Read(request, {&Node().failing}, value, out);
    }
    // Called only after a request was granted and its change made, so a refused action is logged
    // as a request but not reported as done.
    void Acted(const std::string& what, const std::string& detail = "") {
        m_world.Acted(what + " " + m_who + (detail.empty() ? "" : " " + detail));
    }

    // Keeps the page alive for as long as an element handle exists, even when the window has since
    // been given another page.
    std::shared_ptr<FakePage> m_page;
    size_t m_index;
};

// The platform interface is the only public base; ElementHandle is inherited privately, as class
// does by default, so callers cannot reach the bookkeeping through the handle.
class FakeHtmlElement : public platform::HtmlElement, ElementHandle {
public:
    FakeHtmlElement(FakeAutomation& w, std::shared_ptr<FakePage> p, size_t i)
        : ElementHandle(w, "Element", p, i) {}
    bool GetTagName(std::string& t) override { return ReadOn("Element.GetTagName", Node().tagName, t); }
    bool GetOuterHTML(std::string& t) override {
        // The optional texts are dereferenced without a check, which relies on the page's elements
        // having gone through Flatten.
        return ReadOn("Element.GetOuterHTML", *Node().outerHTML, t);
    }
    bool GetInnerHTML(std::string& t) override {
        return ReadOn("Element.GetInnerHTML", *Node().innerHTML, t);
    }
    bool GetTitle(std::string& t) override { return ReadOn("Element.GetTitle", Node().title, t); }
    bool GetOuterText(std::string& t) override {
        return ReadOn("Element.GetOuterText", *Node().outerText, t);
    }
    bool Click() override {
        if (!AskOn("Element.Click")) {
            return false;
        }
        Acted("Click");
        return true;
    }
};

class FakeInputElement : public platform::InputElement, ElementHandle {
public:
    FakeInputElement(FakeAutomation& w, std::shared_ptr<FakePage> p, size_t i)
        : ElementHandle(w, "Input", p, i) {}
    bool GetType(std::string& t) override { return ReadOn("Input.GetType", Node().type, t); }
    bool GetName(std::string& t) override { return ReadOn("Input.GetName", Node().name, t); }
    bool GetValue(std::string& t) override { return ReadOn("Input.GetValue", Node().value, t); }
    bool PutValue(const std::string& value) override {
        if (!AskOn("Input.PutValue")) {
            return false;
        }
        // Changes the node shared by the page's handles, so a later GetValue returns the new
        // value. The HTML texts were settled when the page was made and keep the earlier one.
        Node().value = value;
        // Goes to the world directly because the helper would drop an empty detail: here an empty
        // value still leaves the blank after the name.
        m_world.Acted("PutValue " + m_who + " " + value);
        return true;
    }
    bool PutChecked(bool checked) override {
        if (!AskOn("Input.PutChecked")) {
            return false;
        }
        // Only this node changes; other inputs of the same name keep their checked state.
        Node().checked = checked;
        Acted("PutChecked", checked ? "true" : "false");
        return true;
    }
    bool Select() override {
        if (!AskOn("Input.Select")) {
            return false;
        }
        Acted("Select");
        return true;
    }
};

class FakeAnchorElement : public platform::AnchorElement, ElementHandle {
public:
    FakeAnchorElement(FakeAutomation& w, std::shared_ptr<FakePage> p, size_t i)
        : ElementHandle(w, "Anchor", p, i) {}
    bool GetName(std::string& t) override { return ReadOn("Anchor.GetName", Node().name, t); }
    bool GetHref(std::string& t) override { return ReadOn("Anchor.GetHref", Node().href, t); }
    bool Focus() override {
        if (!AskOn("Anchor.Focus")) {
            return false;
        }
        Acted("Focus");
        return true;
    }
};

class FakeOptionElement : public platform::OptionElement, ElementHandle {
public:
    FakeOptionElement(FakeAutomation& w, std::shared_ptr<FakePage> p, size_t i)
        : ElementHandle(w, "Option", p, i) {}
    bool GetValue(std::string& t) override { return ReadOn("Option.GetValue", Node().value, t); }
    // The text is the resolved outer text, so it includes that of visible children and not just
    // the option's own.
    bool GetText(std::string& t) override { return ReadOn("Option.GetText", *Node().outerText, t); }
    bool PutSelected(bool selected) override {
        if (!AskOn("Option.PutSelected")) {
            return false;
        }
        Node().selected = selected;
        Acted("PutSelected", selected ? "true" : "false");
        return true;
    }
};

// Stands for an element whose type is not known yet. A query makes a new handle of the wanted type
// on the same node, counted separately, so both the item and the typed handle have to be released.
class FakeElementItem : public platform::ElementItem, ElementHandle {
public:
    FakeElementItem(FakeAutomation& w, std::shared_ptr<FakePage> p, size_t i)
        : ElementHandle(w, "Item", p, i) {}
    bool QueryElement(std::unique_ptr<platform::HtmlElement>& element) override {
        // Every element answers as a general element unless the test says otherwise; the other
        // three queries go by the tag name.
        return Query<FakeHtmlElement>("Item.QueryElement", Node().answersElement.value_or(true), element);
    }
    bool QueryInput(std::unique_ptr<platform::InputElement>& input) override {
        return Query<FakeInputElement>("Item.QueryInput", Answers(Node().answersInput, "input"), input);
    }
    bool QueryAnchor(std::unique_ptr<platform::AnchorElement>& anchor) override {
        return Query<FakeAnchorElement>("Item.QueryAnchor", Answers(Node().answersAnchor, "a"), anchor);
    }
    bool QueryOption(std::unique_ptr<platform::OptionElement>& option) override {
        return Query<FakeOptionElement>("Item.QueryOption", Answers(Node().answersOption, "option"), option);
    }

private:
    // An answer given by the test overrules the tag: with false an INPUT refuses to be an input,
    // and with true a DIV agrees to be one. Without one the tag name decides, whatever its case.
    bool Answers(const std::optional<bool>& given, const char* lowerTag) {
        return given.value_or(text::LowerCase(Node().tagName) == lowerTag);
    }
    template <typename Fake, typename Interface>
    bool Query(const std::string& request, bool answers, std::unique_ptr<Interface>& out) {
        // The request is made first, so that it is logged even when the element does not answer to
        // the interface.
        if (!AskOn(request) || !answers) {
            return false;
        }
        out = std::make_unique<Fake>(m_world, m_page, m_index);
        return true;
    }
};

class FakeElementCollection : public platform::ElementCollection, Handle {
public:
    FakeElementCollection(FakeAutomation& w, std::string who, std::shared_ptr<FakePage> page)
        : Handle(w, "Collection", std::move(who)), m_page(std::move(page)) {}
    bool GetLength(int32_t& length) override {
        // The length counts hidden elements too, since the list contains the whole page.
        return Read("Collection.GetLength", {&m_page->failing}, static_cast<int32_t>(m_page->elements.size()),
                    length);
    }
    bool Item(int32_t index, std::unique_ptr<platform::ElementItem>& item) override {
        // Taken before the new item exists, so it shows what the caller still holds from earlier
        // elements: one that keeps the previous item and its input handle while fetching the next
        // records 2.
        m_world.elementHandlesAtFetch.push_back(m_world.LiveHandles("Item") + m_world.LiveHandles("Element") +
                                                m_world.LiveHandles("Input") + m_world.LiveHandles("Anchor") +
                                                m_world.LiveHandles("Option"));
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (index < 0 || static_cast<size_t>(index) >= m_page->elements.size()) {
            // No element exists whose label or failing set could be used, so the bare index is
            // logged directly and the answer is a refusal.
            m_world.requests.push_back("Collection.Item #" + std::to_string(index));
            return false;
        }
        const size_t at = static_cast<size_t>(index);
        // Asks the world itself rather than through Handle, so that the log names the fetched
        // element instead of the collection, and the element's own failing set applies.
        if (!m_world.Ask("Collection.Item", ElementLabel(*m_page, at), {&m_page->elements[at].failing})) {
            return false;
        }
        item = std::make_unique<FakeElementItem>(m_world, m_page, at);
        return true;
    }

private:
    std::shared_ptr<FakePage> m_page;
};

class FakeHtmlDocument : public platform::HtmlDocument, Handle {
public:
    // The address is fixed when the document is handed out; a later navigation of the window does
    // not change it.
    FakeHtmlDocument(FakeAutomation& w, std::string who, std::shared_ptr<FakePage> page, std::string url)
        : Handle(w, "HtmlDocument", std::move(who)), m_page(std::move(page)), m_url(std::move(url)) {}
    bool GetTitle(std::string& title) override {
        return Read("HtmlDocument.GetTitle", {&m_page->failing}, m_page->title, title);
    }
    bool GetURL(std::string& url) override {
        return Read("HtmlDocument.GetURL", {&m_page->failing}, m_url, url);
    }
    bool GetAll(std::unique_ptr<platform::ElementCollection>& all) override {
        if (!Ask("HtmlDocument.GetAll", {&m_page->failing})) {
            return false;
        }
        all = std::make_unique<FakeElementCollection>(m_world, m_who, m_page);
        return true;
    }
    bool GetHeadings(std::string& text) override {
        if (!Ask("HtmlDocument.GetHeadings", {&m_page->failing})) {
            return false;
        }
        // Finds the first element with the tag in document order, hidden or not, and gives an
        // empty text when there is none.
        auto first = [&](const char* tag) {
            for (const FakeNode& element : m_page->elements) {
                if (text::LowerCase(element.tagName) == tag) {
                    return *element.outerText;
                }
            }
            return std::string();
        };
        // The newline is there in every case: a page with only an h2 gives an empty first line,
        // and one with neither gives a lone newline.
        text = first("h1") + "\n" + first("h2");
        return true;
    }
    // As a browser would tell it, each element's own text a line of the page's.
    bool GetShownPage(platform::ShownPage& shown) override {
        if (!Ask("HtmlDocument.GetShownPage", {&m_page->failing})) {
            return false;
        }
        shown = {};
        for (const FakeNode& element : m_page->elements) {
            // Flatten has passed hiding down to the descendants, so skipping by this flag leaves
            // out whole subtrees.
            if (element.hidden) {
                continue;
            }
            // Uses the element's own text and not its outer text, which would repeat the
            // children's lines in their parents.
            const std::string own = Trimmed(element.text);
            if (!own.empty()) {
                shown.text += (shown.text.empty() ? "" : "\n") + own;
            }
            // Collected into a map for lookup by name; if an attribute is given twice, the later
            // value stands.
            std::map<std::string, std::string> marks;
            for (const auto& [attribute, value] : element.attributes) {
                marks[attribute] = value;
            }
            // Here the outer text is wanted, as a marked element speaks for its visible children
            // too. Nested marked elements therefore repeat the inner text.
            const std::string said = Trimmed(*element.outerText);
            if (!said.empty() && (marks.count("role") || marks.count("aria-live") || marks.count("class") ||
                                  marks.count("id"))) {
                // Indexing the map yields an empty string for a mark the element lacks.
                shown.marked.push_back(
                    {marks["role"], marks["aria-live"], marks["class"], marks["id"], said});
            }
            if (text::LowerCase(element.tagName) == "input") {
                // Tells only whether the field is empty, not what it holds.
                shown.fields.push_back({element.type, element.name, element.value.empty()});
            }
        }
        return true;
    }

private:
    std::shared_ptr<FakePage> m_page;
    std::string m_url;
};

class FakeDocument : public platform::Document, Handle {
public:
    FakeDocument(FakeAutomation& w, std::string who, std::shared_ptr<FakePage> page, std::string url)
        : Handle(w, "Document", std::move(who)), m_page(std::move(page)), m_url(std::move(url)) {}
    bool QueryHtmlDocument(std::unique_ptr<platform::HtmlDocument>& document) override {
        // A page that is not HTML refuses after the request was logged, in the same way as a
        // scripted failure.
        if (!Ask("Document.QueryHtmlDocument", {&m_page->failing}) || !m_page->isHtml) {
            return false;
        }
        document = std::make_unique<FakeHtmlDocument>(m_world, m_who, m_page, m_url);
        return true;
    }

private:
    std::shared_ptr<FakePage> m_page;
    std::string m_url;
};

// A page without an address of its own comes from where the window was last sent.
std::string PageUrl(const FakeWindow& window) {
    // The caller must make sure that the window has a page. The page's own address comes first;
    // with neither that nor a navigation the result is empty.
    if (!window.page->url.empty() || window.navigations.empty()) {
        return window.page->url;
    }
    const std::string& target = window.navigations.back().url;
    return target.find("://") != std::string::npos ? target : "http://" + target + "/";
}

// Several browser handles may refer to one window, for instance one from CreateBrowser and one
// found through the shell; they share its script, its counters and its page.
class FakeWebBrowser : public platform::WebBrowser, Handle {
public:
    FakeWebBrowser(FakeAutomation& w, std::shared_ptr<FakeWindow> window)
        : Handle(w, "Browser", window->label), m_window(std::move(window)) {}
    bool PutVisible(bool visible) override {
        if (!AskHere("Browser.PutVisible")) {
            return false;
        }
        m_window->visible = visible;
        Acted("PutVisible", visible ? "true" : "false");
        return true;
    }
    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments) override {
        if (!AskHere("Browser.Navigate")) {
            return false;
        }
        // Records the navigation but leaves the page alone: what the window shows is whatever the
        // test put there.
        m_window->navigations.push_back({url, arguments});
        Acted("Navigate", url);
        return true;
    }
    bool GetReadyState(int32_t& state) override {
        const std::vector<int32_t>& script = m_window->readyStates;
        // The script advances by one entry per read and stays on its last: with three entries the
        // reads use 0, 1, 2, 2 and so on. The empty case is split off because size() - 1 would
        // wrap around.
        const int32_t next = script.empty() ? 0 : script[std::min(m_window->readyReads, script.size() - 1)];
        // Counted before the request is asked, so a refused read uses up an entry of the script as
        // well.
        ++m_window->readyReads;
        // A failed read leaves "complete" behind, so that only its result can tell it failed.
        if (!AskHere("Browser.GetReadyState") || next == FakeWindow::kFailedRead) {
            state = platform::kReadyStateComplete;
            return false;
        }
        state = next;
        return true;
    }
    // This and the other plain getters of the window's state bypass Ask: they leave no line in the
    // log and cannot be made to fail.
    bool IsAnswering() override { return m_window->answering; }
    std::string HowItEnded() override { return m_window->howItEnded; }
    platform::RequestFailure LastFailure() override { return m_window->lastFailure; }
    bool GetLoadFailure(platform::LoadFailure& failure) override {
        // False also means that there is no failure to tell, either because the window has no page
        // or because its page loaded.
        if (!AskHere("Browser.GetLoadFailure") || m_window->page == nullptr || !m_window->page->loadFailure) {
            return false;
        }
        failure = *m_window->page->loadFailure;
        return true;
    }
    platform::PageDialog ShownPageDialog() override { return m_window->pageDialog; }
    void SetClickFollowLimit(uint32_t milliseconds) override { m_window->clickFollowLimit = milliseconds; }
    bool GetDocument(std::unique_ptr<platform::Document>& document) override {
        if (!AskHere("Browser.GetDocument")) {
            return false;
        }
        // A window that shows nothing answers with no document at all.
        if (m_window->page != nullptr) {
            // The document gets the page and address of this moment. When there is no page, the
            // result is true and the pointer keeps what it held, so a caller has to check both.
            document = std::make_unique<FakeDocument>(m_world, m_who, m_window->page, PageUrl(*m_window));
        }
        return true;
    }
    bool GetFullName(std::string& t) override {
        return Read("Browser.GetFullName", {&m_window->failing}, m_window->fullName, t);
    }
    bool GetType(std::string& t) override {
        return Read("Browser.GetType", {&m_window->failing}, m_window->type, t);
    }
    bool GetLocationName(std::string& t) override {
        return Read("Browser.GetLocationName", {&m_window->failing}, m_window->locationName, t);
    }
    bool GetLocationURL(std::string& t) override {
        return Read("Browser.GetLocationURL", {&m_window->failing}, m_window->locationURL, t);
    }
    // Busy while the ready state read last is below complete, as a browser's loading page is.
    bool GetBusy(bool& busy) override {
        const std::vector<int32_t>& script = m_window->readyStates;
        // Looks back at the entry of the latest read without advancing the script: after two reads
        // that is entry 1, and before the first read it is entry 0.
        const size_t last = m_window->readyReads == 0 ? 0 : m_window->readyReads - 1;
        const int32_t state = script.empty() ? 0 : script[std::min(last, script.size() - 1)];
        // A failed read does not count as loading; the window's busy flag can still make the
        // answer true.
        const bool loading = state != platform::kReadyStateComplete && state != FakeWindow::kFailedRead;
        return Read("Browser.GetBusy", {&m_window->failing}, m_window->busy || loading, busy);
    }
    bool GetWindowCaption(std::string& caption) override {
        if (!AskHere("Browser.GetWindowCaption") || !m_window->hasCaption) {
            return false;
        }
        caption = m_window->caption;
        return true;
    }
    bool Refresh() override { return Simple("Refresh"); }
    bool Stop() override { return Simple("Stop"); }
    bool GoBack() override { return Simple("GoBack"); }
    bool GoForward() override { return Simple("GoForward"); }
    bool Quit() override {
        if (!AskHere("Browser.Quit")) {
            return false;
        }
        // The window leaves the shell's list but stays in the world's, so a test can still inspect
        // it and existing handles keep working on it.
        m_window->open = false;
        ++m_window->quits;
        Acted("Quit");
        return true;
    }

private:
    // Consults the window's failing set; the document's requests go by the page's set instead.
    bool AskHere(const std::string& request) { return Ask(request, {&m_window->failing}); }
    void Acted(const std::string& what, const std::string& detail = "") {
        m_world.Acted(what + " " + m_who + (detail.empty() ? "" : " " + detail));
    }
    bool Simple(const std::string& what) {
        if (!AskHere("Browser." + what)) {
            return false;
        }
        Acted(what);
        return true;
    }

    std::shared_ptr<FakeWindow> m_window;
};

class FakeShellWindow : public platform::ShellWindow, Handle {
public:
    FakeShellWindow(FakeAutomation& w, std::shared_ptr<FakeWindow> window)
        : Handle(w, "ShellWindow", window->label), m_window(std::move(window)) {}
    // A shell window that is not a browser refuses here, so a caller walking the list must expect
    // false and go on to the next.
    bool QueryWebBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
        if (!Ask("ShellWindow.QueryWebBrowser", {&m_window->failing}) || !m_window->isBrowser) {
            return false;
        }
        browser = std::make_unique<FakeWebBrowser>(m_world, m_window);
        return true;
    }

private:
    std::shared_ptr<FakeWindow> m_window;
};

// Only the windows still open are listed, as the shell does.
class FakeShellWindows : public platform::ShellWindows, Handle {
public:
    explicit FakeShellWindows(FakeAutomation& w) : Handle(w, "ShellWindows", "shell") {}
    bool GetCount(int32_t& count) override {
        // The shell has no failing set of its own; only the world's can make this request fail.
        return Read("ShellWindows.GetCount", {}, static_cast<int32_t>(Open().size()), count);
    }
    bool Item(int32_t index, std::unique_ptr<platform::ShellWindow>& window) override {
        // The list is built anew on each call, so positions shift as windows close: with a, b and
        // c, once b has quit the count is 2 and index 1 is c.
        const std::vector<std::shared_ptr<FakeWindow>> open = Open();
        if (!Ask("ShellWindows.Item", {}) || index < 0 || static_cast<size_t>(index) >= open.size()) {
            return false;
        }
        window = std::make_unique<FakeShellWindow>(m_world, open[static_cast<size_t>(index)]);
        return true;
    }

private:
    std::vector<std::shared_ptr<FakeWindow>> Open() const {
        std::vector<std::shared_ptr<FakeWindow>> open;
        for (const auto& window : m_world.windows) {
            if (window->open) {
                open.push_back(window);
            }
        }
        return open;
    }
};

}  // namespace

// Tag names keep the spelling given here, in upper case for the helpers below, and GetTagName
// returns it unchanged. Comparisons lower the case first.
FakeNode Tag(std::string tagName, std::vector<FakeNode> children) {
    FakeNode node;
    node.tagName = std::move(tagName);
    node.children = std::move(children);
    return node;
}

FakeNode Input(std::string type, std::string name, std::string value) {
    FakeNode node = Tag("INPUT");
    node.type = std::move(type);
    node.name = std::move(name);
    node.value = std::move(value);
    return node;
}

FakeNode Anchor(std::string href, std::string text) {
    FakeNode node = Tag("A");
    node.href = std::move(href);
    node.text = std::move(text);
    return node;
}

FakeNode Option(std::string value, std::string text) {
    FakeNode node = Tag("OPTION");
    node.value = std::move(value);
    node.text = std::move(text);
    return node;
}

// The first element with the label wins. The reference points into the page's vector and lasts
// only while that vector does not grow.
FakeNode& FakePage::Element(const std::string& label) {
    for (FakeNode& element : elements) {
        if (element.label == label) {
            return element;
        }
    }
    ADD_FAILURE() << "no element labelled " << label;
    // ADD_FAILURE lets the test run on, so there must be something to refer to. This node belongs
    // to no page and is shared by later failed lookups, so what is written to it stays.
    static FakeNode none;
    return none;
}

// Several roots are flattened one after another into the same list, and the index of an element in
// it is what the element handles keep.
std::shared_ptr<FakePage> MakePage(std::vector<FakeNode> roots, std::string title) {
    auto page = std::make_shared<FakePage>();
    page->title = std::move(title);
    for (const FakeNode& root : roots) {
        Flatten(root, page->elements);
    }
    return page;
}

// Makes a leaked handle fail the test, one message per kind. Handles must therefore be released
// before the world goes.
FakeAutomation::~FakeAutomation() {
    for (const auto& [kind, count] : m_live) {
        if (count != 0) {
            ADD_FAILURE() << count << " " << kind << " handle(s) still alive";
        }
    }
}

// Successful calls are counted, so they nest: after two of them and one Uninitialize the runtime
// is still usable. A refused call is logged but needs no Uninitialize.
bool FakeAutomation::Initialize() {
    ++initializeCalls;
    requests.push_back("Runtime.Initialize");
    if (!initializeSucceeds || failing.count("Runtime.Initialize")) {
        return false;
    }
    ++m_initialized;
    return true;
}

void FakeAutomation::Uninitialize() {
    ++uninitializeCalls;
    requests.push_back("Runtime.Uninitialize");
    if (m_initialized == 0) {
        // The count stays at zero instead of going negative, so a later Initialize takes effect
        // normally.
        ADD_FAILURE() << "the runtime was uninitialised more often than initialised";
    } else {
        --m_initialized;
    }
}

bool FakeAutomation::CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) {
    // Like COM, nothing can be made on a thread whose runtime was not initialised.
    if (!Ask("Runtime.CreateBrowser", "", {}) || m_initialized == 0) {
        return false;
    }
    browser =
        std::make_unique<FakeWebBrowser>(*this, AddWindow("browser" + std::to_string(++m_browsersMade)));
    return true;
}

bool FakeAutomation::CreateShellWindows(std::unique_ptr<platform::ShellWindows>& shellWindows) {
    if (!Ask("Runtime.CreateShellWindows", "", {}) || m_initialized == 0) {
        return false;
    }
    shellWindows = std::make_unique<FakeShellWindows>(*this);
    return true;
}

// The world keeps its share of the window, so the window stays in the list after the caller drops
// the returned pointer.
std::shared_ptr<FakeWindow> FakeAutomation::AddWindow(std::string label) {
    auto window = std::make_shared<FakeWindow>();
    window->label = std::move(label);
    windows.push_back(window);
    return window;
}

int FakeAutomation::LiveHandles() const {
    int total = 0;
    for (const auto& [kind, count] : m_live) {
        total += count;
    }
    return total;
}

int FakeAutomation::LiveHandles(const std::string& kind) const {
    // Uses find because indexing would insert an entry for an unknown kind, which a const method
    // cannot do.
    const auto found = m_live.find(kind);
    return found == m_live.end() ? 0 : found->second;
}

// Returns the request names in the order they were made, without the label. Document and
// collection handles carry their window's label, so asking for "browser1" yields their requests
// too.
std::vector<std::string> FakeAutomation::RequestsOn(const std::string& label) const {
    // The blank in front keeps a label from matching the tail of a longer one: "box" does not
    // match a request on "checkbox".
    const std::string suffix = " " + label;
    std::vector<std::string> on;
    for (const std::string& request : requests) {
        if (request.size() > suffix.size() &&
            request.compare(request.size() - suffix.size(), suffix.size(), suffix) == 0) {
            on.push_back(request.substr(0, request.size() - suffix.size()));
        }
    }
    return on;
}

bool FakeAutomation::Ask(const std::string& request, const std::string& who,
                         std::initializer_list<const std::set<std::string>*> localFailures) {
    // Logged before the failure sets are consulted, so refused requests are in the log as well.
    requests.push_back(who.empty() ? request : request + " " + who);
    // The sets hold bare request names without a label: "Input.GetValue" here fails for every
    // input, while in an element's own set it fails for that one.
    if (failing.count(request)) {
        return false;
    }
    for (const std::set<std::string>* local : localFailures) {
        if (local != nullptr && local->count(request)) {
            return false;
        }
    }
    return true;
}

void FakeAutomation::HandleReleased(const std::string& kind, const std::string& who) {
    --m_live[kind];
    // Keeps the order of release, so a test can check that an element handle went before the item
    // it came from.
    releases.push_back(kind + " " + who);
}

}  // namespace fakes
