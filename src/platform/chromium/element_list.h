#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/element_markup.h"

// The element list of one walk: the page's elements held as one array in the page, their texts brought
// over in batches. Kinds, tag names, titles and the fields of inputs, links and options come in summary
// batches, the first for a login page's worth of elements, the second for the rest; the first read of an
// outer or inner HTML brings the markup of all elements at once (see ElementMarkup), and the rest of the
// summary is asked for just before it. Any other field, or the HTML of an element the markup does
// not place, is read for a window of the elements that follow. Actions go to the element at the index, in
// the document the list was made from.
namespace chromium {

class PageSession;

enum class Field { Kind, TagName, OuterHtml, InnerHtml, Title, OuterText, Type, Name, Value, Href, Text, Count };

// What an element answers to.
enum KindBits : int { kHtmlElement = 1, kInputElement = 2, kAnchorElement = 4, kOptionElement = 8 };

class ElementList : public std::enable_shared_from_this<ElementList> {
public:
    ElementList(std::shared_ptr<PageSession> page, std::string arrayId, uint64_t generation, int32_t length);
    ~ElementList();
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    int32_t Length() const { return m_length; }
    bool Read(int32_t index, Field field, std::string& text);
    bool Kind(int32_t index, int& kind);
    // The action of the page script on the element; what was read before no longer counts.
    bool Act(int32_t index, const char* action, const nlohmann::json& value = nullptr);

private:
    struct Column {
        std::vector<std::string> values;
        std::vector<uint8_t> state;  // 0 not read, 1 read, 2 unreadable
        int batches = 0;
    };

    bool Fetch(Field field, int32_t index);
    bool FetchMarkup();
    bool FetchSummary(int32_t index);
    nlohmann::json SummaryRequest(int32_t index, int32_t count) const;
    bool StoreSummary(int32_t index, int32_t count, const Reply& reply);
    // Asks for the summary of the rest of the page without waiting, so that it comes while the page
    // works on the markup.
    void PrefetchSummary();
    void Store(Field field, int32_t index, std::optional<std::string_view> value);
    bool StillCurrent();

    std::shared_ptr<PageSession> m_page;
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
