#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/document.h"

// The searches of the document model done in the page in one request each (page_scripts/search_input.js
// and search_element.js), with their actions, as the walk over the element list would do them: the answer
// is whether it found and did it, or no value when the page could not run it, and the caller walks the
// elements instead.
namespace chromium {

class PageLibrary;
class ScriptPage;

// The document a search runs in: the handle on it and the count of documents it was shown at.
struct SearchedDocument {
    ScriptPage& page;
    PageLibrary& library;
    const std::string& objectId;
    uint64_t generation;
};

std::optional<bool> SearchInPage(const SearchedDocument& document, const platform::InputSearch& search);
std::optional<bool> SearchInPage(const SearchedDocument& document, const platform::ElementSearch& search);

}  // namespace chromium
