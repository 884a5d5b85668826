/*
 * Scans the text once from left to right and rejects it at the first thing that does not fit.
 */
#include "framework/integer_text.h"

namespace framework {

std::optional<int32_t> ParseDialogInteger(std::string_view text) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    size_t firstDigit = i;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so int64_t cannot overflow; 2147483648 passes here because it
        // is valid after a minus.
        if (magnitude > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    // No digit was read, as in an empty text or a lone sign.
    if (i == firstDigit) {
        return std::nullopt;
    }
    skipBlanks();
    if (i != text.size()) {
        return std::nullopt;
    }
    int64_t value = negative ? -magnitude : magnitude;
    // Rejects 2147483648 without a minus.
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace framework
