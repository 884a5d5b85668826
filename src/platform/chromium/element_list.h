#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The element list of one walk: the page's elements held as one array in the page, their texts brought
// over in batches. The first read of a field at an index brings that field for a window of the elements
// that follow, and each further batch of the field is larger, so a walk over the whole page costs a few
// requests per field. Actions go to the element at the index, in the document the list was made from.
namespace chromium {

class PageSession;

enum class Field { Kind, TagName, OuterHtml, InnerHtml, Title, OuterText, Type, Name, Value, Href, Text, Count };

// What an element answers to.
enum KindBits : int { kHtmlElement = 1, kInputElement = 2, kAnchorElement = 4, kOptionElement = 8 };

class ElementList {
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
    bool FetchSummary(int32_t index);
    void Store(Field field, int32_t index, const nlohmann::json& value);
    bool StillCurrent();

    std::shared_ptr<PageSession> m_page;
    std::string m_arrayId;
    uint64_t m_generation;
    int32_t m_length;
    Column m_columns[static_cast<int>(Field::Count)];
    int m_summaryBatches = 0;
};

}  // namespace chromium
