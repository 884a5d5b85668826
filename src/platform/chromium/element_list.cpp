/*
 * Answers reads of element fields from a per-field cache and fills that cache from the page when a
 * cell is missing. Read is the entry for texts: it tries the parsed markup for outer and inner
 * HTML, then the column of the field, and Fetch fills the column from a summary batch or a window
 * of values. Cells, markup state and summary progress are shared by these paths and are thrown
 * away together by Act. The page is called only while its generation equals the one the list was
 * made with; cached cells are still served after that.
 */
#include "platform/chromium/element_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/chromium/page_library.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/script_page.h"
#include "platform/chromium/summary_text.h"

namespace chromium {

namespace {

// The first batch covers a whole login page; later ones grow fast, so a big page takes a few.
constexpr int32_t kFirstBatch = 256;
// Upper bound of a window in Fetch, however many windows of that field went before.
constexpr int32_t kLargestBatch = 16384;
constexpr int32_t kFirstSummary = 512;
constexpr int32_t kLargestSummary = 32768;

// OuterText is left out although link rows carry it: a read of it takes what a summary has already
// stored, but does not ask for a summary, since other kinds of element would get nothing from it.
bool InSummary(Field field) {
    switch (field) {
        case Field::Kind:
        case Field::TagName:
        case Field::Type:
        case Field::Name:
        case Field::Value:
        case Field::Href:
        case Field::Text:
        case Field::Title:
            return true;
        default:
            return false;
    }
}

// These strings are sent as the last argument of the field read, so they must stay the names the
// page function expects.
const char* FieldName(Field field) {
    switch (field) {
        case Field::Kind:
            return "kind";
        case Field::TagName:
            return "tagName";
        case Field::OuterHtml:
            return "outerHTML";
        case Field::InnerHtml:
            return "innerHTML";
        case Field::Title:
            return "title";
        case Field::OuterText:
            return "outerText";
        case Field::Type:
            return "type";
        case Field::Name:
            return "name";
        case Field::Value:
            return "value";
        case Field::Href:
            return "href";
        case Field::Text:
            return "text";
        case Field::Count:
            break;
    }
    return "";
}

}  // namespace

ElementList::ElementList(std::shared_ptr<ScriptPage> page, std::shared_ptr<PageLibrary> library,
                         std::string arrayId, uint64_t generation, int32_t length)
    : m_page(std::move(page)),
      m_library(std::move(library)),
      m_arrayId(std::move(arrayId)),
      m_generation(generation),
      m_length(length) {}

// The array in the page is held through its handle, so it is given back here. The shared pointer
// keeps the page object alive until then.
ElementList::~ElementList() { m_page->Release(m_arrayId); }

bool ElementList::StillCurrent() { return m_page->Generation() == m_generation; }

// Gives the column its full size on first use, so fields that are not asked for cost nothing.
// Values and states are sized together, and later calls leave the contents alone.
ElementList::Column& ElementList::ColumnOf(Field field) {
    Column& column = m_columns[static_cast<int>(field)];
    if (column.values.empty()) {
        column.values.resize(static_cast<std::size_t>(m_length));
        column.state.assign(static_cast<std::size_t>(m_length), Cell::NotRead);
    }
    return column;
}

// A column not sized yet counts as not read, which lets this stay const and allocate nothing. The
// index must already be in range.
bool ElementList::NotRead(Field field, int32_t index) const {
    const Column& column = m_columns[static_cast<int>(field)];
    return column.state.empty() || column.state[static_cast<std::size_t>(index)] == Cell::NotRead;
}

// No value marks the cell Unreadable instead of leaving it NotRead, so a later read fails at once
// and does not ask the page again.
void ElementList::Store(Field field, int32_t index, std::optional<std::string_view> value) {
    Column& column = ColumnOf(field);
    auto at = static_cast<std::size_t>(index);
    if (value) {
        column.values[at] = *value;
        column.state[at] = Cell::Read;
    } else {
        column.state[at] = Cell::Unreadable;
    }
}

FunctionCall ElementList::SummaryCall(int32_t index, int32_t count) const {
    return {scripts::name::kReadSummary, m_arrayId, {index, count}};
}

// Asks for rows from index onwards and waits for them. True means at least one row was stored, and
// as rows start at index, that element's kind is then known.
bool ElementList::FetchSummary(int32_t index, Deadline deadline) {
    // The first batch covers a login page; the next the rest of a big one.
    int32_t count = m_summaryBatches == 0 ? kFirstSummary : kLargestSummary;
    count = std::min(count, m_length - index);
    if (!StillCurrent()) {
        return false;
    }
    // A batch still on its way is overtaken by this one.
    ++m_epoch;
    // The overtaken reply fails the epoch check in its callback and so will not clear this flag;
    // left set, it would block further prefetches.
    m_summaryPosted = false;
    return StoreSummary(index, count, m_library->Call(SummaryCall(index, count), m_generation, deadline));
}

void ElementList::PrefetchSummary(Deadline sendBy) {
    // Posts only when a first batch has been stored, none is on its way, and the row after the
    // furthest one read is still missing. The end is compared with the length before NotRead uses
    // it as an index.
    if (m_summaryPosted || m_summaryBatches == 0 || m_summaryEnd >= m_length ||
        !NotRead(Field::Kind, m_summaryEnd)) {
        return;
    }
    int32_t index = m_summaryEnd;
    int32_t count = std::min(kLargestSummary, m_length - index);
    // The list may be gone before the reply comes. A weak pointer keeps the callback from touching
    // a dead list and from prolonging its life.
    std::weak_ptr<ElementList> self = weak_from_this();
    uint64_t epoch = m_epoch;
    // A post that was not accepted leaves the flag false, so a later markup read may try again.
    m_summaryPosted = m_library->Post(SummaryCall(index, count), m_generation, sendBy,
                                      [self, epoch, index, count](const ScriptResult& result) {
                                          auto list = self.lock();
                                          if (list && list->m_epoch == epoch) {
                                              list->m_summaryPosted = false;
                                              list->StoreSummary(index, count, result);
                                          }
                                      });
}

bool ElementList::StoreSummary(int32_t index, int32_t count, const ScriptResult& result) {
    const std::string* text = result.Ok() ? result.String() : nullptr;
    if (text == nullptr) {
        return false;
    }
    // Counted once text has arrived, even if no row can be read from it, so the next FetchSummary
    // asks for the larger size.
    ++m_summaryBatches;
    // Which fields follow the tag name and title, by kind.
    static const std::vector<Field> kInputFields = {Field::Type, Field::Name, Field::Value};
    static const std::vector<Field> kAnchorFields = {Field::Name, Field::Href, Field::OuterText};
    static const std::vector<Field> kOptionFields = {Field::Value, Field::Text};
    static const std::vector<Field> kNoFields;
    SummaryText rows(*text);
    std::vector<std::optional<std::string_view>> values;
    int32_t got = 0;
    int kind = 0;
    // Stopping at count keeps surplus rows from being written past the requested range, which ends
    // within the columns.
    while (got < count && rows.Next(kind, values)) {
        int32_t element = index + got;
        // A negative kind is stored as 0 and nothing else of the row is kept. Its other fields
        // stay NotRead and are read by window when asked for.
        Store(Field::Kind, element, std::to_string(std::max(kind, 0)));
        if (kind >= 0) {
            Store(Field::TagName, element, values[0]);
            Store(Field::Title, element, values[1]);
            // The first matching bit decides, in the order input, link, option. Kind 5 (1 + 4) has
            // no input bit and takes the link fields: values[2] is Name, values[3] Href and
            // values[4] OuterText.
            const std::vector<Field>& more = (kind & kInputElement)    ? kInputFields
                                             : (kind & kAnchorElement) ? kAnchorFields
                                             : (kind & kOptionElement) ? kOptionFields
                                                                       : kNoFields;
            for (std::size_t f = 0; f < more.size() && 2 + f < values.size(); ++f) {
                Store(more[f], element, values[2 + f]);
            }
        }
        ++got;
    }
    // A batch read further up must not move the end back: after rows 600 to 699 the end is 700,
    // and a later batch of 0 to 511 leaves it there.
    m_summaryEnd = std::max(m_summaryEnd, index + got);
    return got > 0;
}

// The state is set to Unavailable first, so each early return leaves it so and Read does not try
// the markup again until Act resets it.
bool ElementList::FetchMarkup(Deadline deadline) {
    m_markupState = MarkupState::Unavailable;
    if (!StillCurrent()) {
        return false;
    }
    PrefetchSummary(deadline);
    ScriptResult result = m_library->Call({scripts::name::kReadMarkup, m_arrayId}, m_generation, deadline);
    if (!result.Ok() || !result.value.is_string()) {
        return false;
    }
    // An empty answer: the page's markup could not be followed; each element's texts are read instead.
    if (!m_markup.Parse(std::move(result.value.get_ref<std::string&>()), m_length)) {
        return false;
    }
    m_markupState = MarkupState::Read;
    return true;
}

// Makes sure the cell at index has been asked for. True does not promise a text, as the cell may
// have become Unreadable; Read checks the state afterwards.
bool ElementList::Fetch(Field field, int32_t index, Deadline deadline) {
    Column& column = ColumnOf(field);
    if (InSummary(field) && NotRead(Field::Kind, index)) {
        if (!FetchSummary(index, deadline)) {
            return false;
        }
        // The summary may have settled this cell already. It has not when the kind lacks the
        // field, such as Href on an input, and then the window below reads it.
        if (column.state[static_cast<std::size_t>(index)] != Cell::NotRead) {
            return true;
        }
    }
    // Each batch of a field is four times the one before: 256, 1024, 4096, then 16384 from the
    // fourth on. Capping the shift at 16 keeps the product within 32 bits however many batches
    // there were.
    int32_t count = std::min(kLargestBatch, kFirstBatch << std::min(column.batches * 2, 16));
    count = std::min(count, m_length - index);
    if (!StillCurrent()) {
        return false;
    }
    ScriptResult result = m_library->Call(
        {scripts::name::kReadField, m_arrayId, {index, count, FieldName(field)}}, m_generation, deadline);
    if (!result.Ok() || !result.value.is_array()) {
        return false;
    }
    nlohmann::json& values = result.value;
    ++column.batches;
    // The answer may be shorter than asked, and cells past it stay NotRead. A longer one is cut to
    // the window.
    int32_t got = std::min<int32_t>(count, static_cast<int32_t>(values.size()));
    for (int32_t i = 0; i < got; ++i) {
        auto at = static_cast<std::size_t>(index + i);
        nlohmann::json& value = values[static_cast<std::size_t>(i)];
        if (value.is_string()) {
            column.values[at] = std::move(value.get_ref<std::string&>());
            column.state[at] = Cell::Read;
        } else if (value.is_number()) {
            // Columns hold text only, so numbers are kept in decimal and Kind turns them back.
            column.values[at] = std::to_string(value.get<int>());
            column.state[at] = Cell::Read;
        } else {
            column.state[at] = Cell::Unreadable;
        }
    }
    return got > 0;
}

// Leaves text untouched on failure. An index out of range is refused here, and the helpers below
// rely on that.
bool ElementList::Read(int32_t index, Field field, std::string& text) {
    if (index < 0 || index >= m_length) {
        return false;
    }
    Deadline deadline = RequestDeadline();
    if (field == Field::OuterHtml || field == Field::InnerHtml) {
        if (m_markupState == MarkupState::NotRead) {
            FetchMarkup(deadline);
        }
        // An element without a place in the markup, or a list whose markup was unavailable, falls
        // through to the per-field read.
        if (m_markupState == MarkupState::Read && m_markup.Known(index)) {
            text = field == Field::OuterHtml ? m_markup.Outer(index) : m_markup.Inner(index);
            return true;
        }
    }
    if (NotRead(field, index) && !Fetch(field, index, deadline)) {
        return false;
    }
    const Column& column = m_columns[static_cast<int>(field)];
    auto at = static_cast<std::size_t>(index);
    if (column.state.empty() || column.state[at] != Cell::Read) {
        return false;
    }
    text = column.values[at];
    return true;
}

bool ElementList::Kind(int32_t index, int& kind) {
    std::string text;
    if (!Read(index, Field::Kind, text)) {
        return false;
    }
    kind = std::atoi(text.c_str());
    return true;
}

// Runs one action on the element and reports what ActionDone makes of the result.
bool ElementList::Act(int32_t index, ElementAction action, const nlohmann::json& value) {
    if (index < 0 || index >= m_length || !StillCurrent()) {
        return false;
    }
    // The action may change any element, so everything read is dropped before the call, and stays
    // dropped if the call fails. The new epoch also discards a summary reply posted earlier.
    for (Column& column : m_columns) {
        column = Column{};
    }
    m_summaryBatches = 0;
    m_summaryEnd = 0;
    m_summaryPosted = false;
    ++m_epoch;
    m_markupState = MarkupState::NotRead;
    m_markup = ElementMarkup{};
    FunctionCall call{scripts::name::kAct, m_arrayId, {index, ActionName(action)}};
    if (!value.is_null()) {
        call.arguments.push_back(value);
    }
    call.awaitPromise = true;
    call.userGesture = true;
    // Taken before the call, so that navigations the action starts are not already in the count
    // handed to ActionDone.
    uint64_t startsBefore = m_page->NavigationStarts();
    ScriptResult result = m_library->Call(std::move(call), m_generation, RequestDeadline());
    return m_page->ActionDone(result, action == ElementAction::Click, startsBefore);
}

}  // namespace chromium
