// The element search done in the page (page_scripts/find_element.js) against the comparison of the walk
// over the element list that it stands in for: on one page of awkward elements every set of criteria
// must pick the same element, or none, and each text and pattern must get the same answer from both.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/element_comparison.h"
#include "browser/read_text.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "shared_browser.h"
#include "text/ascii_case.h"

namespace {

// Turns a string into a JSON array of its byte values, so "\xC3\xA4" becomes [195, 164]. Several
// patterns here are cut UTF-8 sequences such as a lone "\xC3", which nlohmann refuses to dump as a
// JSON string; as numbers they reach the page unchanged.
nlohmann::json Bytes(const std::string& s) {
    nlohmann::json bytes = nlohmann::json::array();
    for (char c : s) {
        // Where char is signed, 0xC3 would go out as -61 without the cast.
        bytes.push_back(static_cast<unsigned char>(c));
    }
    return bytes;
}

// The parentheses make the script's function an expression, so callers can append ".call(...)" or
// assign it to a name. The string is built on the first call and lives until the program ends,
// which keeps the returned reference valid.
const std::string& Finder() {
    static const std::string finder = std::string("(") + chromium::scripts::kFindElement + ")";
    return finder;
}

// The three ways of comparing, each with and without case kept.
std::vector<browser::ElementComparison> AllModes() {
    // The order is part of the contract between PageAnswers and ExpectSameAnswers: one sends this
    // list to the page, the other calls AllModes again and uses the position as the index into the
    // answers. It must therefore come out the same on each call. The flags in a row are exact,
    // wildcard, keepCase.
    std::vector<browser::ElementComparison> modes;
    for (bool keepCase : {false, true}) {
        modes.push_back({true, false, keepCase});
        modes.push_back({false, true, keepCase});
        modes.push_back({false, false, keepCase});
    }
    return modes;
}

// Names a mode for the failure trace. Substring has no flag of its own: it is what remains when
// neither exact nor wildcard is set.
std::string ModeName(const browser::ElementComparison& mode) {
    return std::string(mode.exact      ? "exact"
                       : mode.wildcard ? "wildcard"
                                       : "substring") +
           (mode.keepCase ? ", case kept" : ", case ignored");
}

// Elements that differ in case, in accents and emoji, that hold '*' and '?', comments, nested spans of
// the same text, raw text, template contents and SVG (which is no HTML element); then, by script, texts
// with zero units and unpaired surrogates, and a late element only a few criteria reach.
const char* const kPage = R"js((() => {
  document.body.innerHTML =
    "<div title='\u00c4rger'>\u00c4rger</div><DIV TITLE='\u00e4rger'>\u00c4RGER</DIV>" +
    "<span>a*b?c</span><span title='x*'>a?b</span><p title='\ud83d\ude00'>emoji \ud83d\ude00 here</p>" +
    "<div><!-- hidden --><b>bold</b></div><span><span>same</span></span><span>same</span>" +
    "<template><span>in template</span></template>" +
    "<svg><circle></circle><text>svg text</text></svg>" +
    "<script type='text/plain'>if (a < b && c) {}</script><textarea>a<b &amp; c</textarea>" +
    "<a href='?x=1&y=2' title='q\"uote'>Link &amp; more</a>";
  const add = (tag, text, title) => {
    const e = document.body.appendChild(document.createElement(tag));
    e.appendChild(document.createTextNode(text));
    if (title !== undefined) e.setAttribute('title', title);
  };
  add('div', 'zero\u0000byte', 'z\u0000');
  add('div', 'lone\ud800 high', 'lone\udc00');
  add('div', '\udc00x');
  add('em', 'late-target', 'Late');
  // Inner HTML whose first character is not the first child's: texts the serialiser escapes, an empty
  // text before the rest, a template's content, raw text.
  const split = document.body.appendChild(document.createElement('i'));
  split.append(document.createTextNode(''), document.createTextNode('split'), document.createTextNode('text'));
  add('b', '<first');
  add('b', '\u00a0first');
  add('b', '>first');
  document.body.insertAdjacentHTML('beforeend', '<template>tpl-first<i>x</i></template><style><raw</style>');
  return true;
})())js";

// One search: on[k] says whether criterion k counts, and patterns[k] is what it looks for. A
// pattern whose criterion is off is ignored. Patterns are kept as written; lowering them for the
// modes that ignore case is left to the code that runs the search.
struct Criteria {
    std::array<bool, 4> on;  // tag, outer HTML, inner HTML, title
    std::array<std::string, 4> patterns;
};

// Holds the two searches under comparison. Both answer on one scale: an index in document.all, -1
// for no match, -2 when the search itself could not be carried out.
class ElementSearchTest : public SharedBrowserTest {
protected:
    // The index in document.all of the first element the walk over the element list accepts, its texts
    // read and compared as the walk does; -1 for none.
    int WalkFinds(const Criteria& c, const browser::ElementComparison& mode) {
        // A copy, because the same criteria are run again in the modes that keep case and must not
        // stay lowered.
        std::array<std::string, 4> patterns = c.patterns;
        if (!mode.keepCase) {
            for (std::string& p : patterns) {
                text::LowerCaseInPlace(p);
            }
        }
        // The element list is fetched anew for each search, so the walk sees the page as it stands
        // now. A missing document or list gives -2, which the test tells apart from an honest
        // "none".
        std::unique_ptr<platform::HtmlDocument> html = Html();
        std::unique_ptr<platform::ElementCollection> all;
        if (html == nullptr || !html->GetAll(all)) {
            return -2;
        }
        int32_t length = 0;
        all->GetLength(length);
        for (int32_t i = 0; i < length; ++i) {
            std::unique_ptr<platform::ElementItem> item;
            std::unique_ptr<platform::HtmlElement> element;
            // Elements that are not HTML elements, such as the SVG ones, are passed over, but i
            // still counts them. That keeps the returned index equal to the position in
            // document.all, which is what PageFinds reports.
            if (!all->Item(i, item) || !item->QueryElement(element)) {
                continue;
            }
            // The order must match that of Criteria: tag, outer HTML, inner HTML, title. All four
            // are read whether or not their criterion is on.
            std::array<std::string, 4> texts = {
                browser::ReadText(*element, &platform::HtmlElement::GetTagName),
                browser::ReadText(*element, &platform::HtmlElement::GetOuterHTML),
                browser::ReadText(*element, &platform::HtmlElement::GetInnerHTML),
                browser::ReadText(*element, &platform::HtmlElement::GetTitle)};
            bool passed = true;
            // Stops at the first criterion that fails, so later texts are neither lowered nor
            // compared.
            for (size_t k = 0; k < 4 && passed; ++k) {
                if (!mode.keepCase) {
                    text::LowerCaseInPlace(texts[k]);
                }
                // With on = {true, false, true, false} and the patterns "span" and "same", only k
                // = 0 and k = 2 are compared; the other two pass unseen. With all four off, the
                // first HTML element is accepted.
                passed = !c.on[k] || mode.Passes(patterns[k], texts[k]);
            }
            // Returning at once is what makes this the first match in document order.
            if (passed) {
                return i;
            }
        }
        return -1;
    }

    // The index in document.all of the element the page's search answers with; -1 for none.
    int PageFinds(const Criteria& c, const browser::ElementComparison& mode) {
        // Runs the page script on the same criteria and translates the element it finds into an
        // index that can be set beside the walk's.
        nlohmann::json patterns = nlohmann::json::array();
        // Taken by value, since lowering happens in place and the criteria are const.
        for (std::string p : c.patterns) {
            // The script is handed patterns that are already lowered when case is ignored, so this
            // step cannot be left to it. PageAnswers does the same with its own lower function.
            if (!mode.keepCase) {
                text::LowerCaseInPlace(p);
            }
            patterns.push_back(Bytes(p));
        }
        // The function runs with the document as "this" and passes it on to the finder, along with
        // the two helper scripts the finder takes as its first arguments. The finder answers with
        // a list, empty for no match. document.all is a collection without an indexOf of its own,
        // hence the call borrowed from Array.prototype.
        const std::string function = "function(on, patterns, mode) { const found = " + Finder() +
                                     ".call(this, " + chromium::scripts::kWildcardMatch + ", " +
                                     chromium::scripts::kHtmlPrefix +
                                     ", on, patterns, mode);"
                                     " return found.length === 0 ? -1 :"
                                     " Array.prototype.indexOf.call(this.all, found[0]); }";
        // The mode travels as an array read by position, so exact, wildcard, keepCase must stay in
        // this order.
        const nlohmann::json found = RunOnDocument(
            function, {c.on, patterns, nlohmann::json::array({mode.exact, mode.wildcard, mode.keepCase})});
        // Anything but an integer means the script did not run through. It becomes -2 and not -1,
        // so that a broken script does not pass for a search that found nothing.
        return found.is_number_integer() ? found.get<int>() : -2;
    }
};

TEST_F(ElementSearchTest, PageSearchFindsTheElementTheWalkFinds) {
    // kPage is an expression, not a function, so it is wrapped in one that returns its value.
    // Stopping here matters: on a page left unbuilt both searches would agree on finding nothing
    // in nearly all the cases, and the test would prove little.
    ASSERT_EQ(RunOnDocument(std::string("function() { return ") + kPage + "; }", nlohmann::json::array()),
              true);
    // U+FFFD in UTF-8. The patterns built with it are aimed at the elements whose text holds an
    // unpaired surrogate.
    const std::string fffd = "\xEF\xBF\xBD";
    // One character of four bytes in UTF-8, and a surrogate pair in the page's own strings. The
    // case "\xF0\x9F\x98" below is its first three bytes, a pattern that ends inside the
    // character.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // Patterns stand in the order tag, outer HTML, inner HTML, title, and those left out of a row
    // are empty. No expected element is written down: the walk's answer is the reference, and it
    // may differ from mode to mode for the same row.
    const std::vector<Criteria> cases = {
        {{false, false, false, false}, {}},
        // Each criterion alone.
        {{true, false, false, false}, {"span"}},
        {{true, false, false, false}, {"SPAN"}},
        {{true, false, false, false}, {"s*n"}},
        {{true, false, false, false}, {"?m"}},
        {{true, false, false, false}, {""}},
        {{true, false, false, false}, {"circle"}},
        {{false, true, false, false}, {"", "<span>same</span>"}},
        {{false, true, false, false}, {"", "<span><span>same"}},
        {{false, true, false, false}, {"", "<div title=\"\xC3\xA4rger\">"}},
        {{false, true, false, false}, {"", "<script type=\"text/plain\">if (a < b"}},
        {{false, true, false, false}, {"", "&amp;"}},
        {{false, true, false, false}, {"", "*&lt;b"}},
        {{false, true, false, false}, {"", "<div>zero"}},
        {{false, true, false, false}, {"", "<p title=\"" + emoji + "\">"}},
        {{false, false, true, false}, {"", "", "<!-- hidden --><b>bold</b>"}},
        {{false, false, true, false}, {"", "", "bold</b>"}},
        {{false, false, true, false}, {"", "", "\xC3\x84rger"}},
        {{false, false, true, false}, {"", "", "\xC3\x84RGER"}},
        {{false, false, true, false}, {"", "", "a*b?c"}},
        {{false, false, true, false}, {"", "", "a?b"}},
        {{false, false, true, false}, {"", "", "same"}},
        {{false, false, true, false}, {"", "", "zero"}},
        {{false, false, true, false}, {"", "", "zero byte"}},
        {{false, false, true, false}, {"", "", "lone" + fffd + " high"}},
        {{false, false, true, false}, {"", "", fffd + "x"}},
        {{false, false, true, false}, {"", "", "emoji " + emoji}},
        {{false, false, true, false}, {"", "", "\xF0\x9F\x98"}},
        {{false, false, true, false}, {"", "", "\xC3"}},
        {{false, false, true, false}, {"", "", "in template"}},
        {{false, false, true, false}, {"", "", "svg text"}},
        {{false, false, true, false}, {"", "", "late-target"}},
        {{false, false, true, false}, {"", "", "*late"}},
        {{false, false, true, false}, {"", "", "splittext"}},
        {{false, false, true, false}, {"", "", "split"}},
        {{false, false, true, false}, {"", "", "&lt;first"}},
        {{false, false, true, false}, {"", "", "&nbsp;first"}},
        {{false, false, true, false}, {"", "", "&gt;first"}},
        {{false, false, true, false}, {"", "", "tpl-first"}},
        {{false, false, true, false}, {"", "", "tpl-first<i>x</i>"}},
        {{false, false, true, false}, {"", "", "<raw"}},
        {{false, false, false, true}, {"", "", "", "\xC3\xA4rger"}},
        {{false, false, false, true}, {"", "", "", "\xC3\x84rger"}},
        {{false, false, false, true}, {"", "", "", "x*"}},
        {{false, false, false, true}, {"", "", "", "q\"uote"}},
        {{false, false, false, true}, {"", "", "", "lone" + fffd}},
        {{false, false, false, true}, {"", "", "", "z"}},
        {{false, false, false, true}, {"", "", "", emoji}},
        {{false, false, false, true}, {"", "", "", ""}},
        // Together.
        {{true, false, true, false}, {"span", "", "same"}},
        {{true, false, true, true}, {"DIV", "", "\xC3\x84rger", "\xC3\xA4rger"}},
        {{true, true, true, true}, {"em", "<em", "late", "late"}},
        {{true, true, true, true}, {"", "", "", ""}},
        {{true, false, false, true}, {"a", "", "", "q"}},
        {{true, false, true, false}, {"p", "", "nothing here"}},
        {{false, true, true, false}, {"", "<span>a", "a?"}},
        // None.
        {{false, false, true, false}, {"", "", "no such text anywhere"}},
    };
    for (const Criteria& c : cases) {
        for (const browser::ElementComparison& mode : AllModes()) {
            // Patterns are shown as byte values because some are not valid UTF-8 and could not be
            // dumped as text.
            SCOPED_TRACE(ModeName(mode) + ": on " + nlohmann::json(c.on).dump() + " patterns " +
                         nlohmann::json::array({Bytes(c.patterns[0]), Bytes(c.patterns[1]),
                                                Bytes(c.patterns[2]), Bytes(c.patterns[3])})
                             .dump());
            const int walk = WalkFinds(c, mode);
            // Rules out -2 from the walk. Without it, two searches that both failed would compare
            // equal and the case would pass.
            EXPECT_GE(walk, -1);
            EXPECT_EQ(PageFinds(c, mode), walk);
        }
    }
}

// On a long page whose target comes early, the search serialises none of the page's long elements
// whole: the ancestors of the target, and a long element before it, are read only as far as their
// criteria need.
TEST_F(ElementSearchTest, ReadsOnlyTheStartOfLongMarkup) {
    // Builds the long page, then wraps the outerHTML and innerHTML getters to count reads of more
    // than 10000 characters. The paragraph has 50000 characters and the rows 43 × 20000 = 860000,
    // so html, body, form and p are over the limit while the span and each row are far below it.
    // Only elements in the document count; markup read from detached ones does not. The original
    // descriptors are kept in window.realReads, to be put back at the end.
    const char* const page = R"js(function() {
      document.body.innerHTML = '<form><p>' + 'long text '.repeat(5000) + '</p><span>zz-last</span>' +
          '<div class="row" title="row">Row text</div>'.repeat(20000) + '</form>';
      window.wholeReads = 0;
      window.realReads = {};
      for (const name of ['outerHTML', 'innerHTML']) {
        const real = window.realReads[name] = Object.getOwnPropertyDescriptor(Element.prototype, name);
        Object.defineProperty(Element.prototype, name, {configurable: true, set: real.set, get() {
          const markup = real.get.call(this);
          if (this.isConnected && markup.length > 10000) window.wholeReads++;
          return markup;
        }});
      }
      return true;
    })js";
    // If the getters were not wrapped, the counter would stay at zero and the checks below would
    // pass without measuring anything.
    ASSERT_EQ(RunOnDocument(page, nlohmann::json::array()), true);
    struct LongCase {
        browser::ElementComparison mode;
        std::array<bool, 4> on;
        std::array<std::string, 4> patterns;
        // The tag name of the expected element, in capitals as tagName gives it for HTML elements.
        // Here the answer is written down, not taken from a walk.
        std::string found;
    };
    // Exact and wildcard comparisons start at the beginning of the text, so "zz-?ast" passes over
    // the ancestors, whose inner HTML begins with other markup, and lands on the span. A wildcard
    // pattern need not reach the end: "<span>zz" is enough. A substring, or a pattern that opens
    // with '*', may match anywhere, so the root already holds the target and HTML is the answer.
    const std::vector<LongCase> cases = {
        {{true, false, false}, {false, false, true, false}, {"", "", "zz-last"}, "SPAN"},
        {{true, false, true}, {false, true, false, false}, {"", "<span>zz-last</span>"}, "SPAN"},
        {{false, true, false}, {false, false, true, false}, {"", "", "zz-?ast"}, "SPAN"},
        {{false, true, false}, {false, true, false, false}, {"", "<span>zz"}, "SPAN"},
        // Substring and '*' read growing prefixes, until one holds the target.
        {{false, false, false}, {false, false, true, false}, {"", "", "zz-last"}, "HTML"},
        {{false, true, false}, {true, false, true, false}, {"", "", "*zz-last"}, "HTML"},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(ModeName(c.mode) + ": " + nlohmann::json(c.on).dump());
        nlohmann::json patterns = nlohmann::json::array();
        for (const std::string& p : c.patterns) {
            // Sent without lowering, even for the modes that ignore case: the patterns above are
            // all in lower case already. A new row with capitals would need the step PageFinds
            // has.
            patterns.push_back(Bytes(p));
        }
        // The counter is reset inside the function, just before the search, so each count belongs
        // to one case alone. The answer is a pair: the tag name found, or an empty string, and the
        // number of long reads.
        const std::string function =
            "function(on, patterns, mode) { window.wholeReads = 0; const found = " + Finder() +
            ".call(this, " + chromium::scripts::kWildcardMatch + ", " + chromium::scripts::kHtmlPrefix +
            ", on, patterns, mode);"
            " return [found.length ? found[0].tagName : '', window.wholeReads]; }";
        const nlohmann::json answer = RunOnDocument(
            function,
            {c.on, patterns, nlohmann::json::array({c.mode.exact, c.mode.wildcard, c.mode.keepCase})});
        // A failed script gives no array, and indexing such a value below would throw.
        ASSERT_TRUE(answer.is_array());
        EXPECT_EQ(answer[0], c.found);
        // Zero means that none of html, body, form and the long paragraph had its markup read
        // whole through the two properties.
        EXPECT_EQ(answer[1], 0);
    }
    // Puts the saved accessors back on Element.prototype, where the counting versions would
    // otherwise stay for whatever runs next in this page.
    const char* const restore = R"js(function() {
      for (const name in window.realReads) Object.defineProperty(Element.prototype, name, window.realReads[name]);
      return true;
    })js";
    EXPECT_EQ(RunOnDocument(restore, nlohmann::json::array()), true);
}

// Each text and pattern on their own, through the search: the text as the title of an element, read
// whole, and as the raw text of a script element, read as a prefix of its inner HTML.
class ElementMatcherTest : public SharedBrowserTest {
protected:
    // For each text, each pattern, each mode: whether the element holding the text passes, by title and
    // by inner HTML.
    // The texts are made by the script makeTexts, which may use the given texts.
    nlohmann::json PageAnswers(const std::string& makeTexts, const std::vector<std::string>& patterns,
                               const nlohmann::json& given = nlohmann::json::array()) {
        // Sent as bytes, because some patterns cannot be carried by a JSON string.
        nlohmann::json bytes = nlohmann::json::array();
        for (const std::string& p : patterns) {
            bytes.push_back(Bytes(p));
        }
        nlohmann::json modes = nlohmann::json::array();
        for (const browser::ElementComparison& m : AllModes()) {
            modes.push_back({m.exact, m.wildcard, m.keepCase});
        }
        // Each text gets a detached script element as title and as content, and a plain object
        // whose "all" holds just that element plays the document, so a search answers with length
        // 1 or 0. Script content is serialised without escaping, which makes the inner HTML equal
        // to the text; the type text/plain marks it as data. lower maps the bytes 65 to 90 up by
        // 32, 'A' to 'a', and leaves the bytes of accented letters alone. answers[t][p][m] is the
        // pair by title, by inner HTML.
        const std::string function =
            "function(patterns, modes, texts) { texts = " + makeTexts + "; const find = " + Finder() +
            "; const match = " + chromium::scripts::kWildcardMatch +
            "; const prefix = " + chromium::scripts::kHtmlPrefix +
            "; const lower = (b) => b.map((c) => (c >= 65 && c <= 90 ? c + 32 : c));"
            " const answers = texts.map((t) => {"
            "  const e = document.createElement('script'); e.type = 'text/plain'; e.title = t;"
            "  e.appendChild(document.createTextNode(t)); const doc = {all: [e]};"
            "  return patterns.map((p) => modes.map((m) => {"
            "    const q = m[2] ? p : lower(p);"
            "    return [find.call(doc, match, prefix, [0, 0, 0, 1], [[], [], [], q], m).length,"
            "            find.call(doc, match, prefix, [0, 0, 1, 0], [[], [], q, []], m).length]; })); });"
            " return {texts, answers}; }";
        // The texts come back along with the answers, so that ExpectSameAnswers compares the
        // strings as they arrive on this side, not as the script wrote them. "given" stays empty
        // when the script makes its own texts.
        return RunOnDocument(function, {bytes, modes, given});
    }

    // Repeats each comparison with ElementComparison::Passes and holds both of the page's answers
    // against it. The patterns must be the same list, in the same order, as the one given to
    // PageAnswers.
    void ExpectSameAnswers(const nlohmann::json& page, const std::vector<std::string>& patterns) {
        // Checked before the members are looked up, since a failed script gives no object. A
        // failed ASSERT leaves only this helper, which has to return void for it.
        ASSERT_TRUE(page.is_object());
        const nlohmann::json& texts = page["texts"];
        const nlohmann::json& answers = page["answers"];
        ASSERT_EQ(texts.size(), answers.size());
        const std::vector<browser::ElementComparison> modes = AllModes();
        for (size_t t = 0; t < texts.size(); ++t) {
            for (size_t p = 0; p < patterns.size(); ++p) {
                for (size_t m = 0; m < modes.size(); ++m) {
                    // Fresh copies for each mode, because lowering changes them in place and the
                    // next mode may keep case.
                    std::string text = texts[t].get<std::string>();
                    std::string pattern = patterns[p];
                    if (!modes[m].keepCase) {
                        text::LowerCaseInPlace(text);
                        text::LowerCaseInPlace(pattern);
                    }
                    // The page answers with a length, and a JSON number does not compare equal to
                    // a boolean, so the result is turned into 1 or 0.
                    const int ours = modes[m].Passes(pattern, text) ? 1 : 0;
                    // Texts can run to tens of thousands of bytes, so only the first 300
                    // characters of the dump go into the trace.
                    SCOPED_TRACE(ModeName(modes[m]) + ": pattern " + Bytes(patterns[p]).dump() + " text " +
                                 Bytes(texts[t].get<std::string>()).dump().substr(0, 300));
                    EXPECT_EQ(answers[t][p][m][0], ours) << "by title";
                    EXPECT_EQ(answers[t][p][m][1], ours) << "by inner HTML";
                }
            }
        }
    }
};

// Random patterns and texts over few letters, so that they often match: letters of both cases,
// characters of two, three and four bytes, zero bytes, and in patterns bytes that are no UTF-8.
TEST_F(ElementMatcherTest, AgreesOnRandomTextsAndPatterns) {
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a case conversion that reaches one
    // too far shows up. The two forms of the accented letter differ only in case, which ASCII
    // lowering leaves as it is. The zero byte needs the (count, character) constructor, since the
    // literal "\0" would give an empty string.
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
                                             "\xEF\xBF\xBD",
                                             "@",
                                             "[",
                                             std::string(1, '\0')};
    // Pieces of characters: continuation bytes on their own, a lead byte on its own, a byte UTF-8
    // has no use for, and the front and the tail of a four-byte character. Two draws in a row can
    // still join up, "\xC3" and "\xA4" giving a whole letter.
    const std::vector<std::string> rawBytes = {"\xA4", "\xC3", "\x80", "\xFF", "\xF0\x9F", "\x9F\x98\x80"};
    // A fixed seed, so a failure comes back on the next run. The draws share one generator: adding
    // or moving one changes all the strings after it.
    std::mt19937 random(20261223);
    // Builds a string of 0 to "most" pieces, not bytes: draw(4, true, false) can be up to 16 bytes
    // long. With raw set, about one piece in four comes from rawBytes.
    auto draw = [&](size_t most, bool raw, bool zero) {
        std::string s;
        const size_t length = std::uniform_int_distribution<size_t>(0, most)(random);
        for (size_t k = 0; k < length; ++k) {
            if (raw && random() % 4 == 0) {
                s += rawBytes[random() % rawBytes.size()];
            } else {
                const std::string& piece = pieces[random() % pieces.size()];
                // A zero byte that is not wanted is dropped, not drawn again, so the string just
                // comes out shorter.
                if (zero || piece[0] != '\0') {
                    s += piece;
                }
            }
        }
        return s;
    };
    // Patterns are C strings: no zero byte.
    std::vector<std::string> patterns = {"",     "a",    "A",     "\xC3\xA4", "\xC3\x84", "\xEF\xBF\xBD",
                                         "\xA4", "\xC3", "A\xC3", "\xA4Z"};
    // Every third pattern, 20 of the 60, may hold raw bytes. With the ten fixed ones above there
    // are 70.
    for (int k = 0; k < 60; ++k) {
        patterns.push_back(draw(4, k % 3 == 0, false));
    }
    // These go with the fixed patterns that cut a character in two: "A\xC3" ends after the first
    // byte of the accented letter in "xA\xC3\xA4", and "\xA4Z", once lowered, begins at the second
    // byte of the one in "a\xC3\xA4z".
    nlohmann::json texts = {"xA\xC3\xA4", "a\xC3\xA4z", "\xC3\x84Z"};
    for (int k = 0; k < 120; ++k) {
        // Every twentieth text is drawn with up to 100 pieces, the others with up to 8.
        std::string text = draw(k % 20 == 0 ? 100 : 8, false, true);
        // A pattern the text holds, so that substring and exact comparisons pass too.
        if (k % 3 == 0) {
            // Replaces the drawn text for k = 0, 3, 6 and so on: an even k takes the pattern
            // itself, which suits the exact mode, an odd k puts it between two short random
            // strings.
            const std::string& p = patterns[random() % patterns.size()];
            text = k % 2 == 0 ? p : draw(3, false, true) + p + draw(3, false, true);
        }
        // One with bytes that are no UTF-8 cannot be the text of a page.
        try {
            // dump() throws on invalid UTF-8, and that is the filter: such a text is skipped. The
            // number of texts is therefore not fixed, and ExpectSameAnswers goes by the size of
            // the list that comes back.
            texts.push_back(nlohmann::json::parse(nlohmann::json(text).dump()));
        } catch (const nlohmann::json::exception&) {
        }
    }
    // Here the script that makes the texts is merely the name of the parameter, so the given list
    // is used as it is.
    ExpectSameAnswers(PageAnswers("texts", patterns, texts), patterns);
}

// Texts only a page holds, read as the launcher reads them: unpaired surrogates, pairs at the places
// where the search cuts its prefixes, zero units, and texts longer than the first prefixes read.
TEST_F(ElementMatcherTest, PageTextsAreComparedAsTheLauncherReadsThem) {
    const std::string fffd = "\xEF\xBF\xBD";
    // "\xED\xA0\x80" is what the surrogate D800 would look like if encoded directly, which valid
    // UTF-8 does not allow. The patterns around it stop inside the emoji or start there. Those of
    // 4095 letters reach up to the character that straddles unit 4096 in the long texts.
    const std::vector<std::string> patterns = {"",
                                               "a",
                                               "aa",
                                               "?",
                                               "??",
                                               "*",
                                               fffd,
                                               "a" + fffd,
                                               fffd + "b",
                                               "\xF0\x9F\x98\x80",
                                               "a\xF0\x9F\x98\x80",
                                               "\xF0\x9F",
                                               "\x98\x80",
                                               "aa\xF0",
                                               "a\xF0\x9F",
                                               "\xED\xA0\x80",
                                               "b",
                                               "ab",
                                               "*" + fffd,
                                               "x",
                                               "aaaa",
                                               std::string(4095, 'a'),
                                               std::string(4095, 'a') + "\xF0\x9F\x98\x80",
                                               std::string(4095, 'a') + fffd,
                                               "zz-end"};
    // The backslashes are doubled so that JavaScript, not C++, reads the escapes; C++ has no way
    // to write half a surrogate pair as a character. The generator starts from 11, so the texts
    // are the same in each run: its first value is 1401261800, which modulo 7 gives a text of one
    // unit. High and low halves are drawn separately and can meet as a pair. After 4095 or 16383
    // letters the two halves of a pair fall on either side of unit 4096 or 16384.
    const std::string texts =
        "(() => { const units = ['a', 'b', 'A', '\\ud83d', '\\ude00', '\\ud83d\\ude00', '\\u0000', "
        "'\\ufffd'];"
        " let seed = 11; const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);"
        " const out = ['\\ud800', 'a\\udc00b', 'a\\ud83d', 'aa\\ud83d\\ude00', 'x\\u0000y', '\\u0000'];"
        " for (let k = 0; k < 150; k++) { let s = ''; const n = next() % 7;"
        "   for (let i = 0; i < n; i++) s += units[next() % units.length]; out.push(s); }"
        " const a = 'a'.repeat(4095);"
        " out.push(a + '\\ud83d\\ude00b', a + '\\ud83d', a + 'a\\ud83d\\ude00', a + '\\ufffdb',"
        "          'a'.repeat(20000) + 'zz-end', 'a'.repeat(70000) + '\\ud83d\\ude00zz-end',"
        "          'a'.repeat(16383) + '\\ud83d\\ude00zz-end\\ud800');"
        " return out; })()";
    // No texts are given, as the script makes them. The reference comparison works on what comes
    // back from the page.
    ExpectSameAnswers(PageAnswers(texts, patterns), patterns);
}

}  // namespace
