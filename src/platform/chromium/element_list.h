#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chromium/deadline.h"
#include "platform/chromium/element_markup.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/runtime_calls.h"

// The element list of one walk: the page's elements held as one array in the page, their texts brought
// over in batches. Kinds, tag names, titles and the fields of inputs, links and options come in summary
// batches, the first for a login page's worth of elements, the second for the rest; the first read of an
// outer or inner HTML brings the markup of all elements at once (see ElementMarkup), and the rest of the
// summary is asked for just before it. Any other field, or the HTML of an element the markup does
// not place, is read for a window of the elements that follow. Actions go to the element at the index, in
// the document the list was made from. The page functions are called by the library's handle.
namespace chromium {

class PageLibrary;
class ScriptPage;

enum class Field {
    Kind,
    TagName,
    OuterHtml,
    InnerHtml,
    Title,
    OuterText,
    Type,
    Name,
    Value,
    Href,
    Text,
    Count
};

// What an element answers to.
enum KindBits : int { kHtmlElement = 1, kInputElement = 2, kAnchorElement = 4, kOptionElement = 8 };

class ElementList : public std::enable_shared_from_this<ElementList> {
public:
    ElementList(std::shared_ptr<ScriptPage> page, std::shared_ptr<PageLibrary> library, std::string arrayId,
                uint64_t generation, int32_t length);
    ~ElementList();
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    int32_t Length() const { return m_length; }
    bool Read(int32_t index, Field field, std::string& text);
    bool Kind(int32_t index, int& kind);
    // The action of the page script on the element; what was read before no longer counts.
    bool Act(int32_t index, ElementAction action, const nlohmann::json& value = nullptr);

private:
    enum class Cell : uint8_t { NotRead, Read, Unreadable };
    struct Column {
        std::vector<std::string> values;
        std::vector<Cell> state;
        int batches = 0;
    };

    // Each takes the deadline of the read it serves, which may need several.
    bool Fetch(Field field, int32_t index, Deadline deadline);
    bool FetchMarkup(Deadline deadline);
    bool FetchSummary(int32_t index, Deadline deadline);
    FunctionCall SummaryCall(int32_t index, int32_t count) const;
    bool StoreSummary(int32_t index, int32_t count, const ScriptResult& result);
    bool NotRead(Field field, int32_t index) const;
    Column& ColumnOf(Field field);
    // Asks for the summary of the rest of the page without waiting, so that it comes while the page
    // works on the markup.
    void PrefetchSummary(Deadline sendBy);
    void Store(Field field, int32_t index, std::optional<std::string_view> value);
    bool StillCurrent();

    std::shared_ptr<ScriptPage> m_page;
    std::shared_ptr<PageLibrary> m_library;
    std::string m_arrayId;
    uint64_t m_generation;
    int32_t m_length;
    Column m_columns[static_cast<int>(Field::Count)];
    int m_summaryBatches = 0;
    int32_t m_summaryEnd = 0;  // where the summary batches read so far end
    bool m_summaryPosted = false;
    uint64_t m_epoch = 0;  // changes when what was read no longer counts, so a late reply is dropped
    enum class MarkupState { NotRead, Read, Unavailable };
    MarkupState m_markupState = MarkupState::NotRead;
    ElementMarkup m_markup;
};

}  // namespace chromium
