#pragma once

#include <string_view>

#include "platform/document.h"

namespace chromium {

// Reads what page_scripts/shown_page.js answers into shown; false, with shown left partly filled, where
// the text is malformed.
bool ReadShownPage(std::string_view text, platform::ShownPage& shown);

}  // namespace chromium
