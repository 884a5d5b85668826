/*
 * Presents a page held in the browser as documents, collections and elements that callers can read
 * and act on. MakeDocument gives a handle, the handle's query fetches the page's current document,
 * and GetAll on that document yields a collection whose items hand out views of one element for
 * each kind it can be. The views hold no page data: each has a share in one ElementList and an
 * index into it, and passes its reads and actions on to that list. A document notes the page's
 * generation when it is taken, and its own requests fail once the page has moved on to another.
 */
#include "platform/chromium/chromium_document.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/chromium/element_list.h"
#include "platform/chromium/in_page_search.h"
#include "platform/chromium/page_library.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/script_page.h"
#include "platform/chromium/shown_page_text.h"

namespace chromium {

namespace {

using List = std::shared_ptr<ElementList>;

// The view that tests for kHtmlElement. Its share in the list keeps the list alive after the
// collection and the item that led here are gone, so a caller may hold on to a single element.
class ChromiumHtmlElement : public platform::HtmlElement {
public:
    ChromiumHtmlElement(List list, int32_t index) : m_list(std::move(list)), m_index(index) {}
    bool GetTagName(std::string& text) override { return m_list->Read(m_index, Field::TagName, text); }
    bool GetOuterHTML(std::string& text) override { return m_list->Read(m_index, Field::OuterHtml, text); }
    bool GetInnerHTML(std::string& text) override { return m_list->Read(m_index, Field::InnerHtml, text); }
    bool GetTitle(std::string& text) override { return m_list->Read(m_index, Field::Title, text); }
    bool GetOuterText(std::string& text) override { return m_list->Read(m_index, Field::OuterText, text); }
    bool Click() override { return m_list->Act(m_index, ElementAction::Click); }

private:
    List m_list;
    int32_t m_index;
};

class ChromiumInputElement : public platform::InputElement {
public:
    ChromiumInputElement(List list, int32_t index) : m_list(std::move(list)), m_index(index) {}
    bool GetType(std::string& text) override { return m_list->Read(m_index, Field::Type, text); }
    bool GetName(std::string& text) override { return m_list->Read(m_index, Field::Name, text); }
    bool GetValue(std::string& text) override { return m_list->Read(m_index, Field::Value, text); }
    // The value travels with the action as its argument, unlike Select, which needs none.
    bool PutValue(const std::string& value) override {
        return m_list->Act(m_index, ElementAction::SetValue, value);
    }
    bool PutChecked(bool checked) override {
        return m_list->Act(m_index, ElementAction::SetChecked, checked);
    }
    bool Select() override { return m_list->Act(m_index, ElementAction::Select); }

private:
    List m_list;
    int32_t m_index;
};

class ChromiumAnchorElement : public platform::AnchorElement {
public:
    ChromiumAnchorElement(List list, int32_t index) : m_list(std::move(list)), m_index(index) {}
    bool GetName(std::string& text) override { return m_list->Read(m_index, Field::Name, text); }
    bool GetHref(std::string& text) override { return m_list->Read(m_index, Field::Href, text); }
    bool Focus() override { return m_list->Act(m_index, ElementAction::Focus); }

private:
    List m_list;
    int32_t m_index;
};

class ChromiumOptionElement : public platform::OptionElement {
public:
    ChromiumOptionElement(List list, int32_t index) : m_list(std::move(list)), m_index(index) {}
    bool GetValue(std::string& text) override { return m_list->Read(m_index, Field::Value, text); }
    bool GetText(std::string& text) override { return m_list->Read(m_index, Field::Text, text); }
    bool PutSelected(bool selected) override {
        return m_list->Act(m_index, ElementAction::SetSelected, selected);
    }

private:
    List m_list;
    int32_t m_index;
};

// One position in the list before its kind is known. Several queries on the same item may succeed,
// and the views they give all refer to the same element.
class ChromiumElementItem : public platform::ElementItem {
public:
    ChromiumElementItem(List list, int32_t index) : m_list(std::move(list)), m_index(index) {}

    bool QueryElement(std::unique_ptr<platform::HtmlElement>& element) override {
        return Query<ChromiumHtmlElement>(kHtmlElement, element);
    }
    bool QueryInput(std::unique_ptr<platform::InputElement>& input) override {
        return Query<ChromiumInputElement>(kInputElement, input);
    }
    bool QueryAnchor(std::unique_ptr<platform::AnchorElement>& anchor) override {
        return Query<ChromiumAnchorElement>(kAnchorElement, anchor);
    }
    bool QueryOption(std::unique_ptr<platform::OptionElement>& option) override {
        return Query<ChromiumOptionElement>(kOptionElement, option);
    }

private:
    // The kind is a set of bits, so an element with both the kHtmlElement and kInputElement bits
    // passes QueryElement and QueryInput but fails QueryAnchor. When the kind cannot be read or
    // the bit is missing, result keeps what it held.
    template <typename Kind, typename Interface>
    bool Query(int bit, std::unique_ptr<Interface>& result) {
        int kind = 0;
        if (!m_list->Kind(m_index, kind) || (kind & bit) == 0) {
            return false;
        }
        result = std::make_unique<Kind>(m_list, m_index);
        return true;
    }

    List m_list;
    int32_t m_index;
};

class ChromiumElementCollection : public platform::ElementCollection {
public:
    explicit ChromiumElementCollection(List list) : m_list(std::move(list)) {}

    bool GetLength(int32_t& length) override {
        length = m_list->Length();
        return true;
    }
    // Valid indexes run from 0 to the length less one: with 3 elements, 2 is accepted while 3 and
    // -1 are refused. Only the range is checked here; the element's kind is first looked at when
    // the item is queried.
    bool Item(int32_t index, std::unique_ptr<platform::ElementItem>& item) override {
        if (index < 0 || index >= m_list->Length()) {
            return false;
        }
        item = std::make_unique<ChromiumElementItem>(m_list, index);
        return true;
    }

private:
    List m_list;
};

class ChromiumHtmlDocument : public platform::HtmlDocument {
public:
    // The handle belongs to the page session, which keeps it for the document's life.
    ChromiumHtmlDocument(std::shared_ptr<ScriptPage> page, std::shared_ptr<PageLibrary> library,
                         ScriptResult document, uint64_t generation)
        : m_page(std::move(page)),
          m_library(std::move(library)),
          m_document(std::move(document)),
          m_generation(generation) {}

    bool GetTitle(std::string& title) override { return ReadString(scripts::kTitle, title); }
    bool GetHeadings(std::string& text) override { return ReadString(scripts::kHeadings, text); }
    bool GetShownPage(platform::ShownPage& shown) override {
        std::string text;
        // Read into a local, so that shown is left as it was when the text cannot be fetched or
        // taken apart.
        platform::ShownPage read;
        if (!ReadString(scripts::kShownPage, text) || !ReadShownPage(text, read)) {
            return false;
        }
        shown = std::move(read);
        return true;
    }

    // The browser's record of the address, bound to this very document.
    bool GetURL(std::string& url) override {
        if (m_page->Generation() != m_generation) {
            return false;
        }
        // An empty address counts as failure, and url has then already been overwritten with it.
        url = m_page->DocumentUrl(m_document.loaderId, RequestDeadline());
        return !url.empty();
    }

    bool GetAll(std::unique_ptr<platform::ElementCollection>& all) override {
        // One deadline for both requests below, so that having to ask for the length does not
        // start a second full wait.
        Deadline deadline = RequestDeadline();
        // The array stays in the page and only a handle to it comes back; without a handle there
        // would be nothing to index into.
        ScriptResult array = CallOnDocument(scripts::kAllElements, ResultAs::Object, deadline);
        if (!array.Ok() || array.objectId.empty()) {
            return false;
        }
        // An array's description carries its length, which saves asking for it.
        int32_t length = -1;
        // The search at position 0 only tests the start of the text. "Array(" is six characters,
        // so for "Array(152)" the number is read from the 1 and ends at the bracket, giving 152.
        if (array.description.rfind("Array(", 0) == 0) {
            length = std::atoi(array.description.c_str() + 6);
        } else {
            ScriptResult counted = m_page->CallFunction({scripts::kLength, array.objectId}, deadline);
            if (counted.Ok() && counted.value.is_number_integer()) {
                length = counted.value.get<int32_t>();
            }
        }
        // Still -1 when neither way gave a length. No list has taken the array's handle yet, so it
        // is released here. A length of 0 is no failure and gives an empty collection.
        if (length < 0) {
            m_page->Release(array.objectId);
            return false;
        }
        // The list gets the generation of this document, not the page's present one, so elements
        // are never tied to a newer document than the one they came from.
        auto list = std::make_shared<ElementList>(m_page, m_library, array.objectId, m_generation, length);
        all = std::make_unique<ChromiumElementCollection>(std::move(list));
        return true;
    }

    std::optional<bool> ApplyToInput(const platform::InputSearch& search) override {
        return SearchInPage(Searched(), search);
    }
    std::optional<bool> ApplyToElement(const platform::ElementSearch& search) override {
        return SearchInPage(Searched(), search);
    }

private:
    // Made anew for each search from the document's own handle and generation.
    SearchedDocument Searched() { return {*m_page, *m_library, m_document.objectId, m_generation}; }

    // A result without a string is the only failure looked for, so a stale document and a request
    // that failed look the same to the caller. The text is changed only on success.
    bool ReadString(const char* function, std::string& text) {
        ScriptResult result = CallOnDocument(function, ResultAs::Value, RequestDeadline());
        if (result.String() == nullptr) {
            return false;
        }
        text = *result.String();
        return true;
    }

    // The document's own reads send their function whole: most are a few hundred bytes, about what a call
    // by the library's handle sends, and a document whose title alone is read (looking for the window reads
    // every page's) then needs no library; the shown page's, of two kilobytes, is read only where a login
    // looks at what the site answered.
    ScriptResult CallOnDocument(const char* function, ResultAs resultAs, Deadline deadline) {
        // The handle belongs to the document it was taken from. If that was at generation 4 and
        // the page is now at 5, the call fails as Stale and nothing is sent.
        if (m_page->Generation() != m_generation) {
            return ScriptResult::Failed(ReplyStatus::Stale);
        }
        FunctionCall call{function, m_document.objectId};
        call.resultAs = resultAs;
        return m_page->CallFunction(call, deadline);
    }

    std::shared_ptr<ScriptPage> m_page;
    std::shared_ptr<PageLibrary> m_library;
    // Its objectId is what the functions are called on, its loaderId what the address is looked up
    // by.
    ScriptResult m_document;
    uint64_t m_generation;
};

// Holds no document itself: each query takes the one the page has at that moment, so after a
// navigation a new query gives a usable document while those taken earlier stay stale.
class ChromiumDocumentHandle : public platform::Document {
public:
    ChromiumDocumentHandle(std::shared_ptr<ScriptPage> page, std::shared_ptr<PageLibrary> library)
        : m_page(std::move(page)), m_library(std::move(library)) {}

    bool QueryHtmlDocument(std::unique_ptr<platform::HtmlDocument>& document) override {
        // Read before the object is asked for. If the page navigates during the request, the
        // document gets the older number and its later calls fail; read afterwards, a new number
        // could be paired with a handle to the old document.
        uint64_t generation = m_page->Generation();
        ScriptResult object = m_page->DocumentObject(RequestDeadline());
        // The class name tells an HTML page from other documents, such as an XML one, whose class
        // is XMLDocument.
        if (!object.Ok() || object.className != "HTMLDocument") {
            return false;
        }
        document = std::make_unique<ChromiumHtmlDocument>(m_page, m_library, std::move(object), generation);
        return true;
    }

private:
    std::shared_ptr<ScriptPage> m_page;
    std::shared_ptr<PageLibrary> m_library;
};

}  // namespace

// Asks nothing of the page, so it succeeds even when the page has no HTML document; that shows
// only in QueryHtmlDocument.
std::unique_ptr<platform::Document> MakeDocument(std::shared_ptr<ScriptPage> page,
                                                 std::shared_ptr<PageLibrary> library) {
    return std::make_unique<ChromiumDocumentHandle>(std::move(page), std::move(library));
}

}  // namespace chromium
