#include "login/login_refusal.h"

#include <algorithm>
#include <string_view>

#include "text/ascii_case.h"

namespace login {

namespace {

// Whole words only: "wrongly" or "failsafe" say nothing of the kind.
constexpr std::string_view kRefusalWords[] = {"fail",      "failed",       "failure", "invalid",
                                              "incorrect", "wrong",        "denied",  "refused",
                                              "rejected",  "unsuccessful", "locked",  "suspended"};

// The words looked for are English, so any other byte, a dash or dot of UTF-8 included, ends a word.
bool IsWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

bool SaysLoginFailed(const std::string& text) {
    const std::string lower = text::LowerCase(text);
    for (size_t at = 0; at < lower.size();) {
        if (!IsWordCharacter(lower[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < lower.size() && IsWordCharacter(lower[end])) {
            ++end;
        }
        std::string_view word(lower.data() + at, end - at);
        if (std::find(std::begin(kRefusalWords), std::end(kRefusalWords), word) != std::end(kRefusalWords)) {
            return true;
        }
        at = end;
    }
    return false;
}

}  // namespace login
