#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "shared_browser.h"
#include "test_site.h"

namespace {

using chromium_test::FindInput;
using chromium_test::WaitComplete;

// One browser for the whole suite; each test opens its own page.
class DocumentTest : public SiteBrowserTest {
protected:
    // The input at the index of a found element.
    static std::unique_ptr<platform::InputElement> Input(const chromium_test::Found& found) {
        std::unique_ptr<platform::ElementItem> item;
        std::unique_ptr<platform::InputElement> input;
        if (found.index < 0 || !found.all->Item(found.index, item) || !item->QueryInput(input)) {
            return nullptr;
        }
        return input;
    }
    static std::unique_ptr<platform::HtmlElement> Element(const chromium_test::Found& found) {
        std::unique_ptr<platform::ElementItem> item;
        std::unique_ptr<platform::HtmlElement> element;
        if (found.index < 0 || !found.all->Item(found.index, item) || !item->QueryElement(element)) {
            return nullptr;
        }
        return element;
    }

    // The element list of the page shown now.
    std::unique_ptr<platform::ElementCollection> All() {
        std::unique_ptr<platform::Document> document;
        std::unique_ptr<platform::HtmlDocument> html;
        std::unique_ptr<platform::ElementCollection> all;
        if (!Browser().GetDocument(document) || !document->QueryHtmlDocument(html) || !html->GetAll(all)) {
            return nullptr;
        }
        return all;
    }

    static std::unique_ptr<platform::HtmlElement> ElementAt(platform::ElementCollection& all, int32_t index) {
        std::unique_ptr<platform::ElementItem> item;
        std::unique_ptr<platform::HtmlElement> element;
        if (!all.Item(index, item) || !item->QueryElement(element)) {
            return nullptr;
        }
        return element;
    }

    nlohmann::json Evaluate(const std::string& expression) {
        chromium::ScriptResult result = Page().Evaluate(expression, chromium::RequestDeadline());
        return result.Ok() ? result.value : nlohmann::json();
    }

    // Every element's outer and inner HTML as the page itself serialises them.
    std::vector<std::pair<std::string, std::string>> PageHtml() {
        nlohmann::json texts = nlohmann::json::parse(
            Evaluate("JSON.stringify(Array.from(document.all, (e) => [e.outerHTML, e.innerHTML]))")
                .get<std::string>());
        std::vector<std::pair<std::string, std::string>> html;
        for (const auto& pair : texts) {
            html.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
        return html;
    }
};

TEST_F(DocumentTest, ListsTheElementsInDocumentOrderWithTheirKinds) {
    Open("/form");
    std::unique_ptr<platform::Document> document;
    std::unique_ptr<platform::HtmlDocument> html;
    std::unique_ptr<platform::ElementCollection> all;
    ASSERT_TRUE(Browser().GetDocument(document));
    ASSERT_TRUE(document->QueryHtmlDocument(html));
    std::string title;
    ASSERT_TRUE(html->GetTitle(title));
    EXPECT_EQ(title, "Sign in");
    ASSERT_TRUE(html->GetAll(all));
    int32_t length = 0;
    ASSERT_TRUE(all->GetLength(length));
    std::vector<std::string> tags;
    std::vector<std::string> inputNames;
    for (int32_t i = 0; i < length; ++i) {
        std::unique_ptr<platform::ElementItem> item;
        std::unique_ptr<platform::HtmlElement> element;
        std::unique_ptr<platform::InputElement> input;
        std::unique_ptr<platform::AnchorElement> anchor;
        ASSERT_TRUE(all->Item(i, item));
        ASSERT_TRUE(item->QueryElement(element));
        std::string tag;
        ASSERT_TRUE(element->GetTagName(tag));
        tags.push_back(tag);
        EXPECT_FALSE(item->QueryAnchor(anchor));
        EXPECT_EQ(item->QueryInput(input), tag == "INPUT");
        if (input) {
            std::string name;
            std::string type;
            ASSERT_TRUE(input->GetName(name));
            ASSERT_TRUE(input->GetType(type));
            inputNames.push_back(name + ":" + type);
        }
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"HTML", "HEAD", "TITLE", "BODY", "FORM", "INPUT", "INPUT",
                                              "INPUT", "INPUT"}));
    EXPECT_EQ(inputNames,
              (std::vector<std::string>{"user:text", "pass:password", "remember:checkbox", "go:submit"}));
    std::unique_ptr<platform::ElementItem> item;
    EXPECT_FALSE(all->Item(length, item));

    // The texts of the first element: the root holds everything.
    ASSERT_TRUE(all->Item(0, item));
    std::unique_ptr<platform::HtmlElement> root;
    ASSERT_TRUE(item->QueryElement(root));
    std::string outer;
    std::string inner;
    ASSERT_TRUE(root->GetOuterHTML(outer));
    ASSERT_TRUE(root->GetInnerHTML(inner));
    EXPECT_EQ(outer.rfind("<html>", 0), 0u);
    EXPECT_NE(inner.find("name=\"user\""), std::string::npos);
}

TEST_F(DocumentTest, FillsAndSubmitsAForm) {
    Open("/form");
    auto user = Input(FindInput(Browser(), "user"));
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->PutValue("alice"));
    auto pass = FindInput(Browser(), "pass");
    ASSERT_TRUE(Input(pass));
    ASSERT_TRUE(Input(pass)->PutValue("s3cret"));
    auto remember = Input(FindInput(Browser(), "remember"));
    ASSERT_TRUE(remember && remember->PutChecked(true));
    auto go = FindInput(Browser(), "go");
    ASSERT_TRUE(Element(go));
    ASSERT_TRUE(Element(go)->Click());
    ASSERT_TRUE(chromium_test::WaitForPage(Browser(), "/welcome"));
    std::string url;
    Browser().GetLocationURL(url);
    EXPECT_NE(url.find("/welcome"), std::string::npos) << url;
    EXPECT_EQ(s_site->LastSubmission(), "go=Enter&pass=s3cret&remember=on&user=alice");
}

TEST_F(DocumentTest, AClickThatLeavesThePageTakesTheReadyStateOffCompleteAtOnce) {
    // Whatever the next step reads right after the click must not be the page being left: a page that
    // comes quickly is waited for, one that takes longer than the follow limit is left loading.
    Open("/leaving");
    auto quick = Element(FindInput(Browser(), "quick"));
    ASSERT_TRUE(quick && quick->Click());
    int32_t ready = -1;
    std::string url;
    ASSERT_TRUE(Browser().GetReadyState(ready) && Browser().GetLocationURL(url));
    EXPECT_EQ(ready, 4);
    EXPECT_NE(url.find("/blank"), std::string::npos) << url;
    for (const char* leaving : {"go", "scripted"}) {
        Open("/leaving");
        for (const char* staying : {"user", "refused", "jump"}) {
            auto element = Element(FindInput(Browser(), staying));
            ASSERT_TRUE(element && element->Click()) << staying;
            int32_t state = -1;
            ASSERT_TRUE(Browser().GetReadyState(state));
            EXPECT_EQ(state, 4) << staying;
        }
        auto element = Element(FindInput(Browser(), leaving));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(element && element->Click()) << leaving;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, chromium::kNavigationFollowLimit) << leaving;
        EXPECT_LT(waited, chromium::kNavigationFollowLimit + std::chrono::milliseconds(400)) << leaving;
        int32_t state = -1;
        ASSERT_TRUE(Browser().GetReadyState(state));
        EXPECT_LT(state, 4) << leaving;
        ASSERT_TRUE(chromium_test::WaitForPage(Browser(), "/slow")) << leaving;
    }
}

TEST_F(DocumentTest, AClickFollowsItsPageForNoLongerThanTheLimitItWasGiven) {
    // The login gives a click only the wait that comes after it; none leaves the page loading at once.
    // The browser is shared by the tests: the others get the usual limit back however this one ends.
    struct UsualLimitBack {
        platform::WebBrowser& browser;
        ~UsualLimitBack() {
            browser.SetClickFollowLimit(static_cast<uint32_t>(chromium::kNavigationFollowLimit.count()));
        }
    } usualLimitBack{Browser()};
    for (uint32_t limit : {0u, 300u}) {
        Open("/leaving");
        Browser().SetClickFollowLimit(limit);
        auto element = Element(FindInput(Browser(), "go"));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(element && element->Click()) << limit;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(limit)) << limit;
        EXPECT_LT(waited, std::chrono::milliseconds(limit + 250)) << limit;
        int32_t state = -1;
        ASSERT_TRUE(Browser().GetReadyState(state));
        EXPECT_LT(state, 4) << limit;
        ASSERT_TRUE(chromium_test::WaitForPage(Browser(), "/slow")) << limit;
    }
    // A quick page is still waited for under a short limit.
    Browser().SetClickFollowLimit(300);
    Open("/leaving");
    auto quick = Element(FindInput(Browser(), "quick"));
    ASSERT_TRUE(quick && quick->Click());
    int32_t ready = -1;
    ASSERT_TRUE(Browser().GetReadyState(ready));
    EXPECT_EQ(ready, 4);
}

TEST_F(DocumentTest, ValuesReachThePageAsTheyAreAndItsScriptsSeeThem) {
    Open("/scripted");
    // Quotes, backslashes and script text are data, never code.
    const std::string value = "a'b\"c\\d</script>${x}`\n";
    auto user = FindInput(Browser(), "user");
    ASSERT_TRUE(Input(user));
    ASSERT_TRUE(Input(user)->PutValue(value));
    auto again = Input(FindInput(Browser(), "user"));
    std::string read;
    ASSERT_TRUE(again && again->GetValue(read));
    // An input of type text drops line breaks, as typing would.
    EXPECT_EQ(read, "a'b\"c\\d</script>${x}`");
    auto go = FindInput(Browser(), "go");
    ASSERT_TRUE(Element(go) && Element(go)->Click());
    ASSERT_TRUE(chromium_test::WaitForPage(Browser(), "/welcome"));
    std::string submission = s_site->LastSubmission();
    EXPECT_NE(submission.find("seen=a'b\"c\\d</script>${x}`"), std::string::npos) << submission;
}

TEST_F(DocumentTest, AnElementOfAPageLeftBehindCannotBeActedOn) {
    Open("/form");
    auto user = FindInput(Browser(), "user");
    auto input = Input(user);
    ASSERT_TRUE(input);
    Open("/form");
    EXPECT_FALSE(input->PutValue("late"));
    auto element = Element(user);
    EXPECT_FALSE(element && element->Click());
    // Nor read afresh: the walk's element list is of the old page.
    std::unique_ptr<platform::ElementItem> item;
    std::unique_ptr<platform::AnchorElement> anchor;
    if (user.all->Item(user.index, item)) {
        std::string text;
        std::unique_ptr<platform::HtmlElement> html;
        EXPECT_FALSE(item->QueryElement(html) && html->GetOuterText(text) && text == "late");
    }
    // The new page was not touched.
    auto fresh = Input(FindInput(Browser(), "user"));
    std::string value = "unread";
    ASSERT_TRUE(fresh && fresh->GetValue(value));
    EXPECT_EQ(value, "");
}

TEST_F(DocumentTest, ADialogIsLeftToTheUserAndRequestsFailMeanwhile) {
    Open("/alert");
    auto go = FindInput(Browser(), "go");
    ASSERT_TRUE(Element(go));
    auto start = std::chrono::steady_clock::now();
    Element(go)->Click();
    // The click waits on the dialog; it must not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_TRUE(Page().DialogOpen());
    start = std::chrono::steady_clock::now();
    std::unique_ptr<platform::Document> document;
    std::unique_ptr<platform::HtmlDocument> html;
    ASSERT_TRUE(Browser().GetDocument(document));
    EXPECT_FALSE(document->QueryHtmlDocument(html));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    int32_t state = 0;
    EXPECT_TRUE(Browser().GetReadyState(state));
    // Once the user has answered, the page is usable again.
    ASSERT_TRUE(Page().AnswerDialog(true, chromium::RequestDeadline()));
    EXPECT_FALSE(Page().DialogOpen());
    EXPECT_TRUE(Input(FindInput(Browser(), "user")));
}

TEST_F(DocumentTest, AWalkOverABigPageTakesFewRequests) {
    std::string page = "data:text/html,<title>big</title>";
    for (int i = 0; i < 3000; ++i) {
        page += "<div>" + std::to_string(i) + "</div>";
    }
    page += "<input name=last>";
    ASSERT_TRUE(Browser().Navigate(page, {}));
    ASSERT_TRUE(WaitComplete(Browser()));
    int64_t before = s_automation->RequestCount();
    auto last = FindInput(Browser(), "last");
    EXPECT_GT(last.index, 3000);
    std::unique_ptr<platform::ElementItem> item;
    ASSERT_TRUE(last.all->Item(3, item));
    std::unique_ptr<platform::HtmlElement> element;
    ASSERT_TRUE(item->QueryElement(element));
    std::string inner;
    ASSERT_TRUE(element->GetInnerHTML(inner));
    int64_t requests = s_automation->RequestCount() - before;
    // Read one by one this would be thousands.
    EXPECT_LT(requests, 40);
}

TEST_F(DocumentTest, EachElementsHtmlIsWhatThePageSerialises) {
    struct Case {
        const char* path;
        bool inOneRequest;  // false where only script could make the markup, which is then read element by
                            // element
    };
    for (const Case& page : {Case{"/markup", true}, Case{"/script-made", false}}) {
        SCOPED_TRACE(page.path);
        Open(page.path);
        auto expected = PageHtml();
        auto all = All();
        ASSERT_TRUE(all);
        int32_t length = 0;
        ASSERT_TRUE(all->GetLength(length));
        ASSERT_EQ(static_cast<std::size_t>(length), expected.size());
        // Foreign elements (svg, math) are not HTML elements and offer no texts.
        std::vector<std::unique_ptr<platform::HtmlElement>> elements;
        for (int32_t i = 0; i < length; ++i) {
            elements.push_back(ElementAt(*all, i));
            std::string tag;
            EXPECT_TRUE(!elements.back() || elements.back()->GetTagName(tag));
        }
        int64_t before = s_automation->RequestCount();
        for (int32_t i = 0; i < length; ++i) {
            if (!elements[i]) {
                continue;
            }
            std::string outer;
            std::string inner;
            ASSERT_TRUE(elements[i]->GetOuterHTML(outer));
            ASSERT_TRUE(elements[i]->GetInnerHTML(inner));
            EXPECT_EQ(outer, expected[i].first) << "element " << i;
            EXPECT_EQ(inner, expected[i].second) << "element " << i;
        }
        // Both texts of every element from one serialisation of the page, or element by element where
        // the markup cannot be followed.
        if (page.inOneRequest) {
            EXPECT_EQ(s_automation->RequestCount() - before, 1);
        } else {
            EXPECT_GT(s_automation->RequestCount() - before, 1);
        }
    }
}

TEST_F(DocumentTest, AnElementRemovedBeforeTheHtmlIsReadKeepsItsOwnTexts) {
    Open("/changing");
    auto all = All();
    ASSERT_TRUE(all);
    int32_t length = 0;
    ASSERT_TRUE(all->GetLength(length));
    std::vector<std::string> tags;
    for (int32_t i = 0; i < length; ++i) {
        std::string tag;
        ASSERT_TRUE(ElementAt(*all, i) && ElementAt(*all, i)->GetTagName(tag));
        tags.push_back(tag);
    }
    ASSERT_EQ(tags, (std::vector<std::string>{"HTML", "HEAD", "TITLE", "BODY", "FORM", "DIV", "P", "P",
                                              "INPUT", "INPUT"}));
    // The list was made; now the page drops the first paragraph and puts a new element before the second.
    Evaluate(
        "document.getElementById('x').remove();"
        "document.getElementById('box').insertBefore(document.createElement('b'), "
        "document.getElementById('y'));");
    std::string text;
    ASSERT_TRUE(ElementAt(*all, 6)->GetOuterHTML(text));
    EXPECT_EQ(text, "<p id=\"x\">one</p>");
    ASSERT_TRUE(ElementAt(*all, 5)->GetInnerHTML(text));
    EXPECT_EQ(text, "<b></b><p id=\"y\">two</p>");
    ASSERT_TRUE(ElementAt(*all, 7)->GetOuterHTML(text));
    EXPECT_EQ(text, "<p id=\"y\">two</p>");
    ASSERT_TRUE(ElementAt(*all, 9)->GetOuterHTML(text));
    EXPECT_EQ(text, "<input name=\"b\">");
}

TEST_F(DocumentTest, AnActionAfterThePageChangedGoesToTheElementThatWasReadOrNowhere) {
    Open("/changing");
    auto a = FindInput(Browser(), "a");
    ASSERT_GE(a.index, 0);
    std::string outer;
    ASSERT_TRUE(Element(a) && Element(a)->GetOuterHTML(outer));
    EXPECT_EQ(outer, "<input name=\"a\">");
    // The input read is replaced by another in the same place, and the one after it moves up.
    Evaluate(
        "const a = document.getElementsByName('a')[0];"
        "const c = document.createElement('input'); c.name = 'c';"
        "a.replaceWith(c);");
    EXPECT_FALSE(Input(a)->PutValue("for a"));
    std::unique_ptr<platform::ElementItem> item;
    std::unique_ptr<platform::InputElement> b;
    ASSERT_TRUE(a.all->Item(a.index + 1, item) && item->QueryInput(b));
    EXPECT_TRUE(b->PutValue("for b"));
    EXPECT_EQ(Evaluate("document.getElementsByName('c')[0].value"), "");
    EXPECT_EQ(Evaluate("document.getElementsByName('b')[0].value"), "for b");
}

}  // namespace

// The address the page check reads is the browser's, bound to the document: a page that claims another
// address for itself is not believed, a same-document change is followed, and a document that has been
// replaced has none.
TEST_F(DocumentTest, TheAddressIsTheBrowsersRecordOfThisVeryDocument) {
    Open("/form");
    const std::string own = "http://" + s_site->Address("/form");
    auto html = Html();
    ASSERT_TRUE(html);
    std::string url;
    EXPECT_TRUE(html->GetURL(url));
    EXPECT_EQ(url, own);

    const auto asPage = [this](const std::string& expression) {
        return Page().EvaluateAsPage(expression, chromium::RequestDeadline()).value;
    };
    asPage(
        "Object.defineProperty(document, 'URL', {get: () => 'http://accounts.example/login'});"
        "Object.defineProperty(Document.prototype, 'URL', {get: () => 'http://accounts.example/'}); 1");
    ASSERT_EQ(asPage("document.URL"), "http://accounts.example/login");
    ASSERT_TRUE(Html());
    EXPECT_TRUE(Html()->GetURL(url));
    EXPECT_EQ(url, own);

    Evaluate("history.pushState({}, '', '/form?step=2#top'); 1");
    ASSERT_TRUE(Html());
    EXPECT_TRUE(Html()->GetURL(url));
    EXPECT_EQ(url, "http://" + s_site->Address("/form?step=2#top"));

    Open("/blank");
    EXPECT_FALSE(html->GetURL(url));
    ASSERT_TRUE(Html());
    EXPECT_TRUE(Html()->GetURL(url));
    EXPECT_EQ(url, "http://" + s_site->Address("/blank"));
}

// The first h1 and h2 as the page shows them, wherever they stand in the document.
TEST_F(DocumentTest, HeadingsAreTheFirstH1AndH2AsShown) {
    Open("/blank");
    std::string text;
    ASSERT_TRUE(Html()->GetHeadings(text));
    EXPECT_EQ(text, "\n");
    Evaluate(
        "document.body.innerHTML = '<h2> Login <b>failed</b> </h2><div><h1><span></span>Horizons</h1></div>"
        "<h2>Later</h2><h1>' + 'x'.repeat(500) + '</h1>'; 1");
    ASSERT_TRUE(Html()->GetHeadings(text));
    EXPECT_EQ(text, "Horizons\nLogin failed");
}

// What the page shows: its visible lines, its visible marked elements with their marks and visible text,
// its visible inputs with whether each is empty; nothing hidden, and no value of an input.
TEST_F(DocumentTest, ShownPageTellsTheVisibleTextsMarksAndEmptyInputs) {
    Open("/blank");
    Evaluate(
        "document.body.innerHTML = '<h1>Account  Login</h1>"
        "<div class=\"alert alert-danger\" role=\"alert\"> Wrong\\n password \\u2014 try <b>again</b></div>"
        "<p id=\"loginErr\" aria-live=\"polite\">Sign-in failed</p>"
        "<div class=\"error\" style=\"display:none\">Hidden refusal</div>"
        "<div class=\"warning\" style=\"visibility:hidden\">Invisible refusal</div>"
        "<span class=\"empty\"></span>"
        "<form><input name=\"user\" value=\"acc\"><input type=\"password\" name=\"pass\">"
        "<input type=\"hidden\" name=\"token\" value=\"t\"><input type=\"submit\" value=\"Log in\"></form>'; "
        "1");
    platform::ShownPage shown;
    ASSERT_TRUE(Html()->GetShownPage(shown));
    EXPECT_EQ(shown.text.substr(0, shown.text.find('\n')), "Account Login");
    EXPECT_NE(shown.text.find("Wrong password \xE2\x80\x94 try again"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.text.find("refusal"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.text.find("acc"), std::string::npos) << shown.text;
    ASSERT_EQ(shown.marked.size(), 2u);
    EXPECT_EQ(shown.marked[0].role, "alert");
    EXPECT_EQ(shown.marked[0].classes, "alert alert-danger");
    EXPECT_EQ(shown.marked[0].text, "Wrong password \xE2\x80\x94 try again");
    EXPECT_EQ(shown.marked[1].id, "loginErr");
    EXPECT_EQ(shown.marked[1].live, "polite");
    EXPECT_EQ(shown.marked[1].text, "Sign-in failed");
    ASSERT_EQ(shown.fields.size(), 3u);
    EXPECT_EQ(shown.fields[0].name, "user");
    EXPECT_FALSE(shown.fields[0].empty);
    EXPECT_EQ(shown.fields[1].type, "password");
    EXPECT_TRUE(shown.fields[1].empty);
    EXPECT_EQ(shown.fields[2].type, "submit");
}
