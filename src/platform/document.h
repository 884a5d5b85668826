#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The HTML document model as the element operations see it. Every request reports whether it succeeded;
// a text read that fails leaves its string untouched. A handle is released when it is destroyed. An
// implementation may read ahead (several elements' texts per round trip) and answer later reads from
// what it brought; the caller cannot tell.
namespace platform {

class HtmlElement {
public:
    virtual ~HtmlElement() = default;
    virtual bool GetTagName(std::string& text) = 0;
    virtual bool GetOuterHTML(std::string& text) = 0;
    virtual bool GetInnerHTML(std::string& text) = 0;
    virtual bool GetTitle(std::string& text) = 0;
    virtual bool GetOuterText(std::string& text) = 0;
    virtual bool Click() = 0;
};

class InputElement {
public:
    virtual ~InputElement() = default;
    virtual bool GetType(std::string& text) = 0;
    virtual bool GetName(std::string& text) = 0;
    virtual bool GetValue(std::string& text) = 0;
    virtual bool PutValue(const std::string& value) = 0;
    virtual bool PutChecked(bool checked) = 0;
    virtual bool Select() = 0;
};

class AnchorElement {
public:
    virtual ~AnchorElement() = default;
    virtual bool GetName(std::string& text) = 0;
    virtual bool GetHref(std::string& text) = 0;
    virtual bool Focus() = 0;
};

class OptionElement {
public:
    virtual ~OptionElement() = default;
    virtual bool GetValue(std::string& text) = 0;
    virtual bool GetText(std::string& text) = 0;
    virtual bool PutSelected(bool selected) = 0;
};

// One entry of the element list; it is asked for the interfaces it answers to.
class ElementItem {
public:
    virtual ~ElementItem() = default;
    virtual bool QueryElement(std::unique_ptr<HtmlElement>& element) = 0;
    virtual bool QueryInput(std::unique_ptr<InputElement>& input) = 0;
    virtual bool QueryAnchor(std::unique_ptr<AnchorElement>& anchor) = 0;
    virtual bool QueryOption(std::unique_ptr<OptionElement>& option) = 0;
};

// All elements of a document in document order, a parent before its descendants, indexed from 0.
class ElementCollection {
public:
    virtual ~ElementCollection() = default;
    virtual bool GetLength(int32_t& length) = 0;
    virtual bool Item(int32_t index, std::unique_ptr<ElementItem>& item) = 0;
};

// What an input search looks for and does: each criterion, when on, is a prefix wildcard pattern matched
// without regard to ASCII case; the actions of the input found go checked state, value, select, click.
struct InputSearch {
    bool click = false;
    bool select = false;
    bool setValue = false;
    bool setChecked = false;
    bool matchType = false;
    bool matchName = false;
    bool matchValue = false;
    std::string typePattern;
    std::string namePattern;
    std::string valuePattern;
    bool checkedValue = false;
    std::string newValue;
};

// What an element search looks for: each criterion that is on compares its pattern with the element's
// text by exact, wildcard or substring comparison; the patterns are as compared, already lower-cased
// (ASCII letters) when case is not kept. The element found is clicked when asked.
struct ElementSearch {
    bool click = false;
    bool exact = false;
    bool wildcard = false;
    bool keepCase = false;
    bool matchTag = false;
    bool matchOuterHTML = false;
    bool matchInnerHTML = false;
    bool matchTitle = false;
    std::string tagPattern;
    std::string outerHTMLPattern;
    std::string innerHTMLPattern;
    std::string titlePattern;
};

// What a page shows its reader, for telling what it answered: its visible text, one line a line of the
// page without the empty ones, at most 2000 characters; its visible elements that carry a mark (a role,
// aria-live, a class or an id) with their visible text, and its visible inputs, of which only whether each is
// empty is read, never a value. Texts are as the page shows them, white space run together, each marked text
// at most 200 characters; the lists in document order, cut short on a big page.
struct ShownPage {
    struct Marked {
        std::string role, live, classes, id;  // the attributes as written; empty when absent
        std::string text;
    };
    struct Field {
        std::string type, name;
        bool empty = true;
    };
    std::string text;
    std::vector<Marked> marked;
    std::vector<Field> fields;
};

class HtmlDocument {
public:
    virtual ~HtmlDocument() = default;
    virtual bool GetTitle(std::string& title) = 0;
    // The address of this very document; its element list acts on this document only.
    virtual bool GetURL(std::string& url) = 0;
    virtual bool GetAll(std::unique_ptr<ElementCollection>& all) = 0;
    // The texts of the document's first h1 and first h2 elements, one a line, each as the page shows it
    // (at most 200 characters): the words a page puts above all others. False when it cannot say.
    virtual bool GetHeadings(std::string& text) {
        (void)text;
        return false;
    }
    // What the page shows; false when it cannot say.
    virtual bool GetShownPage(ShownPage& shown) {
        (void)shown;
        return false;
    }
    // The whole input search of the automation object done by the document itself, for a platform that
    // can do it in far fewer requests than one walk over the elements: the same order, criteria and
    // actions. No value when it cannot, and the caller walks the elements.
    virtual std::optional<bool> ApplyToInput(const InputSearch& search) {
        (void)search;
        return std::nullopt;
    }
    // The same for the element search.
    virtual std::optional<bool> ApplyToElement(const ElementSearch& search) {
        (void)search;
        return std::nullopt;
    }
};

// The document a browser shows, which may or may not be an HTML page.
class Document {
public:
    virtual ~Document() = default;
    virtual bool QueryHtmlDocument(std::unique_ptr<HtmlDocument>& document) = 0;
};

}  // namespace platform
