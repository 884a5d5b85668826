#pragma once

#include <string>
#include <string_view>

// What a browser wrote to stderr before it ended is mostly start-up noise (the bus it could not reach,
// its zygote's broken pipe as the browser went, the GPU it did without); the line worth showing is the
// one that names why it ended.
namespace chromium {

// The line of text that best tells why the browser ended: one that names a cause outright, then a fatal
// error, then an error line that is not known noise, then the last line that is not noise; empty when
// there is none. Chromium's log prefix is left out.
std::string TellingLine(std::string_view text);

// Whether a line says that the browser found no display to open its window on.
bool SaysNoDisplay(std::string_view line);

}  // namespace chromium
