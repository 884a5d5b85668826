#pragma once

#include <string>

namespace site {

// Text made safe for an HTML text node or a quoted attribute value.
std::string EscapeHtml(const std::string& text);
// Text made safe for one component of a URL's query.
std::string EncodeQueryComponent(const std::string& text);

}  // namespace site
