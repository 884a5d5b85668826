// The page's wildcard matcher (page_scripts/wildcard_match.js) against the launcher's own: a search done
// in the page is only the same search when every pattern and text gets the same answer from both.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../browser/wildcard_cases.h"
#include "browser/wildcard.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "shared_browser.h"

namespace {

nlohmann::json Bytes(const std::string& s) {
    nlohmann::json bytes = nlohmann::json::array();
    for (char c : s) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    return bytes;
}

// Each case as [pattern, text, noCase], each of the two as a string or as its bytes.
struct PageCase {
    std::string pattern;
    std::string text;
    bool patternAsBytes = true;
    bool textAsBytes = true;
};

class PageMatcherTest : public SharedBrowserTest {
protected:
    // The page function run on the document with the matcher in scope as `match`.
    nlohmann::json Run(const std::string& body, nlohmann::json arguments) {
        return RunOnDocument(std::string("function(input) { const match = ") +
                                 chromium::scripts::kWildcardMatch + "; " + body + " }",
                             nlohmann::json::array({std::move(arguments)}));
    }

    // Every case through both matchers, both ways of case; the answers must agree one by one.
    void ExpectSameAnswers(const std::vector<PageCase>& cases) {
        nlohmann::json input = nlohmann::json::array();
        for (const PageCase& c : cases) {
            for (bool noCase : {false, true}) {
                input.push_back({c.patternAsBytes ? Bytes(c.pattern) : nlohmann::json(c.pattern),
                                 c.textAsBytes ? Bytes(c.text) : nlohmann::json(c.text), noCase});
            }
        }
        const nlohmann::json answers = Run("return input.map((c) => match(c[0], c[1], c[2]));", input);
        ASSERT_TRUE(answers.is_array());
        ASSERT_EQ(answers.size(), input.size());
        size_t at = 0;
        for (const PageCase& c : cases) {
            for (bool noCase : {false, true}) {
                const bool ours = noCase ? browser::WildcardMatchNoCase(c.pattern.c_str(), c.text.c_str())
                                         : browser::WildcardMatch(c.pattern.c_str(), c.text.c_str());
                EXPECT_EQ(answers[at].get<bool>(), ours)
                    << "pattern " << Bytes(c.pattern).dump() << " text " << Bytes(c.text).dump() << " noCase "
                    << noCase << (c.textAsBytes ? " (text as bytes)" : " (text as string)");
                ++at;
            }
        }
    }
};

TEST_F(PageMatcherTest, FollowsTheCaseTable) {
    std::vector<PageCase> cases;
    for (const wildcard_cases::WildcardCase& c : wildcard_cases::kCases) {
        cases.push_back({c.pattern, c.text});
    }
    // Long texts, where a matcher that revisited every '*' would not finish.
    const std::string as(20000, 'a');
    cases.push_back({"*a*a*a*a*a*a*a*a*aaaaab", as});
    cases.push_back({"*a*a*a*a*a*a*a*a*aaaaab", as + "B"});
    ExpectSameAnswers(cases);

    nlohmann::json input = nlohmann::json::array();
    for (const wildcard_cases::WildcardCase& c : wildcard_cases::kCases) {
        input.push_back({Bytes(c.pattern), Bytes(c.text), true});
        input.push_back({Bytes(c.pattern), Bytes(c.text), false});
    }
    const nlohmann::json answers = Run("return input.map((c) => match(c[0], c[1], c[2]));", input);
    ASSERT_TRUE(answers.is_array());
    size_t at = 0;
    for (const wildcard_cases::WildcardCase& c : wildcard_cases::kCases) {
        EXPECT_EQ(answers[at++].get<bool>(), c.noCase) << c.pattern << " / " << c.text;
        EXPECT_EQ(answers[at++].get<bool>(), c.exact) << c.pattern << " / " << c.text;
    }
}

// Random patterns and texts over few letters, so that they often match, with '*', '?', letters of both
// cases, characters of two, three and four bytes, zero bytes, and (as bytes only) bytes that are no UTF-8.
TEST_F(PageMatcherTest, AgreesOnRandomPatternsAndTexts) {
    const std::vector<std::string> pieces = {"a",
                                             "A",
                                             "b",
                                             "B",
                                             "z",
                                             "Z",
                                             "*",
                                             "?",
                                             "\xC3\xA4",
                                             "\xC3\x84",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "[",
                                             "@",
                                             "`",
                                             "{",
                                             std::string(1, '\0')};
    const std::vector<std::string> rawBytes = {"\xE4", "\xC4", "\x80", "\xFF", "\xC3", "\xF0\x9F"};
    std::mt19937 random(20261223);
    auto draw = [&](size_t most, bool raw) {
        std::string s;
        const size_t length = std::uniform_int_distribution<size_t>(0, most)(random);
        for (size_t k = 0; k < length; ++k) {
            if (raw && random() % 5 == 0) {
                s += rawBytes[random() % rawBytes.size()];
            } else {
                s += pieces[random() % pieces.size()];
            }
        }
        return s;
    };
    std::vector<PageCase> cases;
    for (int k = 0; k < 6000; ++k) {
        // Some patterns that are no UTF-8 meet texts that are, sent as strings for the page to encode.
        const bool rawPattern = k % 3 == 0;
        const bool rawText = rawPattern && k % 2 == 0;
        PageCase c{draw(6, rawPattern), draw(k % 50 == 0 ? 200 : 12, rawText)};
        c.patternAsBytes = rawPattern || k % 2 == 0;
        c.textAsBytes = rawText;
        // A plain pattern that is a prefix of the text, so the comparisons run to the pattern's end.
        if (k % 7 == 0 && rawPattern == rawText && c.pattern.find('*') == std::string::npos) {
            c.text = c.pattern + c.text;
        }
        cases.push_back(std::move(c));
    }
    ExpectSameAnswers(cases);
}

// Texts as a page holds them, read the way the launcher reads them: unpaired surrogates, pairs that a cut
// of the text would split, zero units. The page matches its own strings; ours match what the read gave.
TEST_F(PageMatcherTest, PageTextsAreMatchedAsTheLauncherReadsThem) {
    const std::vector<std::string> patterns = {"", "a", "aa", "aaa", "?", "??", "???", "????", "*", "a*",
                                               "*b", "\xEF\xBF\xBD", "?\xEF\xBF\xBD", "\xF0\x9F\x98\x80",
                                               "a\xF0\x9F\x98\x80", "aa\xF0\x9F\x98\x80", "x", "x?y",
                                               "*\xEF\xBF\xBD"
                                               "b",
                                               // No UTF-8: their last byte falls where a cut pair would show.
                                               "aa\xF0", "aa\xEF", "aaa\xF0", "a\xF0\x9F", "aa\xEF\xBF"};
    nlohmann::json input = nlohmann::json::array();
    for (const std::string& p : patterns) {
        input.push_back(Bytes(p));
    }
    const nlohmann::json page =
        Run("const units = ['a', 'b', 'x', 'y', '\\ud83d', '\\ude00', '\\ud83d\\ude00', '\\u0000', "
            "'\\u00e4', '\\ufffd'];"
            "let seed = 7; const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);"
            "const texts = ['\\ud800', 'a\\udc00b', 'a\\ud83d', 'aa\\ud83d\\ude00', 'aaa\\ud83d\\ude00', "
            "'x\\u0000y'];"
            "for (let k = 0; k < 400; k++) { let s = ''; const n = next() % 9;"
            "  for (let i = 0; i < n; i++) s += units[next() % units.length]; texts.push(s); }"
            "const answers = texts.map((t) => input.map((p) => [match(p, t, false), match(p, t, true)]));"
            "return {texts, answers};",
            input);
    ASSERT_TRUE(page.is_object());
    const nlohmann::json& texts = page["texts"];
    const nlohmann::json& answers = page["answers"];
    ASSERT_EQ(texts.size(), answers.size());
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string text = texts[t].get<std::string>();
        for (size_t p = 0; p < patterns.size(); ++p) {
            SCOPED_TRACE("pattern " + Bytes(patterns[p]).dump() + " text " + Bytes(text).dump());
            EXPECT_EQ(answers[t][p][0].get<bool>(),
                      browser::WildcardMatch(patterns[p].c_str(), text.c_str()));
            EXPECT_EQ(answers[t][p][1].get<bool>(),
                      browser::WildcardMatchNoCase(patterns[p].c_str(), text.c_str()));
        }
    }
}

}  // namespace
