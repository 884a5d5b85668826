#include "login/login_refusal.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "browser/browser_automation.h"
#include "browser/wildcard.h"
#include "text/ascii_case.h"

namespace login {

namespace {

// Whole words only: "wrongly" or "failsafe" say nothing of the kind.
constexpr std::string_view kRefusalWords[] = {"fail",      "failed",       "failure", "invalid",
                                              "incorrect", "wrong",        "denied",  "refused",
                                              "rejected",  "unsuccessful", "locked",  "suspended"};

// The words of a class or id that mark what a page tells its reader of a request.
constexpr std::string_view kErrorMarks[] = {"error",    "errors", "err",    "alert",   "alerts",  "warning",
                                            "warnings", "warn",   "danger", "invalid", "message", "messages",
                                            "msg",      "notice", "flash",  "failure", "fail"};

// Roles of an element that speaks up when it changes.
constexpr std::string_view kAlertRoles[] = {"alert", "alertdialog", "status"};

// The words looked for are English, so any other byte, a dash or dot of UTF-8 included, ends a word.
bool IsWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

template <size_t N>
bool Among(std::string_view word, const std::string_view (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The words of a class or id list: split at every other character and where a lower-case letter meets
// an upper-case one or a digit, as "loginError2" is "login", "error", "2".
std::vector<std::string> MarkWords(const std::string& marks) {
    std::vector<std::string> words;
    std::string word;
    auto end = [&] {
        if (!word.empty()) {
            words.push_back(text::LowerCase(word));
            word.clear();
        }
    };
    char before = 0;
    for (char c : marks) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        const bool digit = c >= '0' && c <= '9';
        if (!upper && !lower && !digit) {
            end();
        } else {
            const bool beforeLower = before >= 'a' && before <= 'z';
            const bool beforeDigit = before >= '0' && before <= '9';
            if ((upper && beforeLower) || (digit != beforeDigit && !word.empty())) {
                end();
            }
            word.push_back(c);
        }
        before = c;
    }
    end();
    return words;
}

std::vector<std::string_view> Words(std::string_view lower) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < lower.size();) {
        if (!IsWordCharacter(lower[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < lower.size() && IsWordCharacter(lower[end])) {
            ++end;
        }
        words.push_back(lower.substr(at, end - at));
        at = end;
    }
    return words;
}

bool SaysNoCharacters(const std::string& line) {
    const std::string lower = text::LowerCase(line);
    const std::vector<std::string_view> words = Words(lower);
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "character" && words[i] != "characters") {
            continue;
        }
        // "no characters", "no game characters yet", "not created any characters", "0 characters"
        for (size_t back = 1; back <= 3 && back <= i; ++back) {
            const std::string_view before = words[i - back];
            if (before == "no" || before == "any" || before == "0" || before == "zero") {
                return true;
            }
        }
    }
    return false;
}

bool MarksAnAlert(const platform::ShownPage::Marked& marked) {
    const std::string role = text::LowerCase(marked.role);
    const std::string live = text::LowerCase(marked.live);
    return Among(role, kAlertRoles) || (!live.empty() && live != "off") || MarksAnError(marked.classes) ||
           MarksAnError(marked.id);
}

}  // namespace

bool SaysLoginFailed(const std::string& text) {
    const std::string lower = text::LowerCase(text);
    const std::vector<std::string_view> words = Words(lower);
    return std::any_of(words.begin(), words.end(),
                       [](std::string_view word) { return Among(word, kRefusalWords); });
}

bool MarksAnError(const std::string& classesOrId) {
    const std::vector<std::string> words = MarkWords(classesOrId);
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return Among(word, kErrorMarks); });
}

std::optional<RefusalRecogniser::Reading> RefusalRecogniser::Read(browser::BrowserAutomation& browser) const {
    std::string url;
    platform::ShownPage shown;
    if (browser.IsBusy() || !browser.GetShownPage(url, shown) || !m_origins.Admits(url)) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const platform::ShownPage::Marked& marked : shown.marked) {
        if (MarksAnAlert(marked)) {
            texts.push_back(marked.text);
        }
    }
    const std::string headings = browser.GetHeadings();
    for (size_t start = 0; start < headings.size();) {
        const size_t end = std::min(headings.find('\n', start), headings.size());
        texts.push_back(headings.substr(start, end - start));
        start = end + 1;
    }
    texts.push_back(shown.text.substr(0, shown.text.find('\n')));
    texts.push_back(browser.GetLocationName());

    Reading reading;
    for (const std::string& text : texts) {
        if (SaysLoginFailed(text) && std::find(reading.statements.begin(), reading.statements.end(), text) ==
                                         reading.statements.end()) {
            reading.statements.push_back(text);
        }
    }
    // The sign-in form again, as the run's search for it would find it, with nothing in its password.
    using Field = platform::ShownPage::Field;
    const bool user = std::any_of(shown.fields.begin(), shown.fields.end(), [](const Field& field) {
        return browser::WildcardMatchNoCase("user", field.name.c_str());
    });
    const bool emptyPassword = std::any_of(shown.fields.begin(), shown.fields.end(), [](const Field& field) {
        return field.empty && (text::EqualsNoCase(field.type, "password") ||
                               browser::WildcardMatchNoCase("pass", field.name.c_str()));
    });
    reading.formBack = user && emptyPassword;
    return reading;
}

void RefusalRecogniser::NoteSignInPage(browser::BrowserAutomation& browser) {
    std::optional<Reading> reading = Read(browser);
    if (!reading) {
        return;
    }
    m_before.insert(reading->statements.begin(), reading->statements.end());
    m_formBefore = reading->formBack;
}

std::optional<std::string> RefusalRecogniser::Refusal(browser::BrowserAutomation& browser) {
    std::optional<Reading> reading = Read(browser);
    if (!reading) {
        return std::nullopt;
    }
    for (const std::string& statement : reading->statements) {
        if (m_before.count(statement) == 0) {
            return statement;
        }
    }
    if (reading->formBack && !m_formBefore) {
        return std::string();
    }
    return std::nullopt;
}

std::string NoCharactersLine(browser::BrowserAutomation& browser) {
    std::string url;
    platform::ShownPage shown;
    if (!browser.GetShownPage(url, shown)) {
        return {};
    }
    for (size_t start = 0; start < shown.text.size();) {
        const size_t end = std::min(shown.text.find('\n', start), shown.text.size());
        std::string line = shown.text.substr(start, end - start);
        if (SaysNoCharacters(line)) {
            return line;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace login
