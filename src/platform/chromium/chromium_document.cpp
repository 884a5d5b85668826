#include "platform/chromium/chromium_document.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/chromium/element_list.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

using List = std::shared_ptr<ElementList>;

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
    ChromiumHtmlDocument(std::shared_ptr<PageSession> page, std::string documentId, uint64_t generation)
        : m_page(std::move(page)), m_documentId(std::move(documentId)), m_generation(generation) {}
    ~ChromiumHtmlDocument() override { m_page->Release(m_documentId); }

    bool GetTitle(std::string& title) override { return ReadString(scripts::kTitle, title); }
    bool GetURL(std::string& url) override { return ReadString(scripts::kDocumentUrl, url); }

    bool GetAll(std::unique_ptr<platform::ElementCollection>& all) override {
        Deadline deadline = RequestDeadline();
        ScriptResult array = CallOnDocument(scripts::kAllElements, ResultAs::Object, deadline);
        if (!array.Ok() || array.objectId.empty()) {
            return false;
        }
        // An array's description carries its length, which saves asking for it.
        int32_t length = -1;
        if (array.description.rfind("Array(", 0) == 0) {
            length = std::atoi(array.description.c_str() + 6);
        } else {
            ScriptResult counted = m_page->CallFunction({scripts::kLength, array.objectId}, deadline);
            if (counted.Ok() && counted.value.is_number_integer()) {
                length = counted.value.get<int32_t>();
            }
        }
        if (length < 0) {
            m_page->Release(array.objectId);
            return false;
        }
        auto list = std::make_shared<ElementList>(m_page, array.objectId, m_generation, length);
        all = std::make_unique<ChromiumElementCollection>(std::move(list));
        return true;
    }

    // One request finds the input in the page; the actions then go through the element list as the walk's
    // would, so a click's navigation is followed the same way.
    std::optional<bool> ApplyToInput(const platform::InputSearch& search) override {
        static const std::string finder = std::string("function(on, patterns) { return (") +
                                          scripts::kFindInput + ").call(this, " + scripts::kWildcardMatch +
                                          ", on, patterns); }";
        if (m_page->Generation() != m_generation) {
            return false;
        }
        auto bytes = [](const std::string& text) {
            nlohmann::json list = nlohmann::json::array();
            for (char c : text) list.push_back(static_cast<unsigned char>(c));
            return list;
        };
        FunctionCall call{finder.c_str(), m_documentId};
        call.arguments = {nlohmann::json::array({search.matchType, search.matchName, search.matchValue}),
                          nlohmann::json::array({bytes(search.typePattern), bytes(search.namePattern),
                                                 bytes(search.valuePattern)})};
        call.resultAs = ResultAs::Object;
        ScriptResult found = m_page->CallFunction(call, RequestDeadline());
        if (found.status == ReplyStatus::ScriptFailed) {
            return std::nullopt;
        }
        if (!found.Ok() || found.objectId.empty()) {
            return false;
        }
        auto list = std::make_shared<ElementList>(m_page, found.objectId, m_generation,
                                                  found.description == "Array(1)" ? 1 : 0);
        if (list->Length() == 0) {
            return false;
        }
        // Each requested action is attempted whatever the others did.
        if (search.setChecked) list->Act(0, ElementAction::SetChecked, search.checkedValue);
        if (search.setValue) list->Act(0, ElementAction::SetValue, search.newValue);
        if (search.select) list->Act(0, ElementAction::Select);
        if (search.click) list->Act(0, ElementAction::Click);
        return true;
    }

private:
    bool ReadString(const char* function, std::string& text) {
        ScriptResult result = CallOnDocument(function, ResultAs::Value, RequestDeadline());
        if (result.String() == nullptr) {
            return false;
        }
        text = *result.String();
        return true;
    }

    ScriptResult CallOnDocument(const char* function, ResultAs resultAs, Deadline deadline) {
        if (m_page->Generation() != m_generation) {
            return {ReplyStatus::Stale};
        }
        FunctionCall call{function, m_documentId};
        call.resultAs = resultAs;
        return m_page->CallFunction(call, deadline);
    }

    std::shared_ptr<PageSession> m_page;
    std::string m_documentId;
    uint64_t m_generation;
};

class ChromiumDocumentHandle : public platform::Document {
public:
    explicit ChromiumDocumentHandle(std::shared_ptr<PageSession> page) : m_page(std::move(page)) {}

    bool QueryHtmlDocument(std::unique_ptr<platform::HtmlDocument>& document) override {
        uint64_t generation = m_page->Generation();
        ScriptResult object = m_page->Evaluate("document", RequestDeadline(), ResultAs::Object);
        if (!object.Ok()) {
            return false;
        }
        if (object.className != "HTMLDocument") {
            m_page->Release(object.objectId);
            return false;
        }
        document = std::make_unique<ChromiumHtmlDocument>(m_page, object.objectId, generation);
        return true;
    }

private:
    std::shared_ptr<PageSession> m_page;
};

}  // namespace

std::unique_ptr<platform::Document> MakeDocument(std::shared_ptr<PageSession> page) {
    return std::make_unique<ChromiumDocumentHandle>(std::move(page));
}

}  // namespace chromium
