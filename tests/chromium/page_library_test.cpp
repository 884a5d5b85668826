// The page functions go to a document once: the searches after send their arguments only, and a new
// document, or a library handle that has gone, gets them again without a search failing.
#include "platform/chromium/page_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/page_session.h"
#include "shared_browser.h"

namespace {

// More than any call by name sends, less than the smallest function a search would otherwise send.
constexpr uint64_t kMostByName = 1024;

class PageLibraryTest : public SiteBrowserTest {
protected:
    chromium::PageLibrary& Library() {
        return static_cast<chromium::ChromiumWebBrowser&>(Browser()).Library();
    }

    struct Searched {
        bool found = false;
        uint64_t bytes = 0;  // sent to the browser while it ran
    };
    using Search = std::function<std::optional<bool>(platform::HtmlDocument&)>;

    Searched Run(const Search& search) {
        std::unique_ptr<platform::HtmlDocument> html = Html();
        if (html == nullptr) {
            return {};
        }
        const chromium::Connection& connection = *Page().Process().SharedConnection();
        uint64_t before = connection.BytesSent();
        std::optional<bool> found = search(*html);
        return {found.value_or(false), connection.BytesSent() - before};
    }

    // The searches of a login page: its submit button by tag and outer HTML, its name field given a value.
    static std::optional<bool> FindSubmit(platform::HtmlDocument& html) {
        platform::ElementSearch search;
        search.wildcard = true;
        search.matchTag = true;
        search.tagPattern = "input";
        search.matchOuterHTML = true;
        search.outerHTMLPattern = "*type=\"submit\"*";
        return html.ApplyToElement(search);
    }
    static std::optional<bool> FillUser(platform::HtmlDocument& html) {
        platform::InputSearch search;
        search.matchName = true;
        search.namePattern = "user";
        search.setValue = true;
        search.newValue = "typed";
        return html.ApplyToInput(search);
    }
};

TEST_F(PageLibraryTest, OnlyTheFirstCallOnADocumentSendsTheFunctions) {
    const uint64_t library = std::strlen(chromium::scripts::kLibrary);
    const std::vector<std::pair<const char*, Search>> searches = {{"element", FindSubmit},
                                                                  {"input", FillUser}};
    for (const auto& [first, firstSearch] : searches) {
        SCOPED_TRACE(std::string("first the ") + first + " search");
        Open("/form");
        Searched installing = Run(firstSearch);
        EXPECT_TRUE(installing.found);
        EXPECT_GT(installing.bytes, library);
        for (const auto& [name, search] : searches) {
            for (int again = 0; again < 2; ++again) {
                SCOPED_TRACE(std::string("then the ") + name + " search");
                Searched later = Run(search);
                EXPECT_TRUE(later.found);
                EXPECT_LT(later.bytes, kMostByName);
            }
        }
    }
}

TEST_F(PageLibraryTest, ANewDocumentGetsTheFunctionsAgain) {
    Open("/form");
    ASSERT_TRUE(Run(FindSubmit).found);
    // The same address again is another document, as is a page elsewhere.
    for (const char* path : {"/form", "/scripted"}) {
        SCOPED_TRACE(path);
        Open(path);
        Searched installing = Run(FindSubmit);
        EXPECT_TRUE(installing.found);
        EXPECT_GT(installing.bytes, std::strlen(chromium::scripts::kLibrary));
        EXPECT_TRUE(Run(FillUser).found);
    }
}

TEST_F(PageLibraryTest, AHandleThatHasGoneIsReplacedWithoutTheSearchFailing) {
    Open("/form");
    ASSERT_TRUE(Run(FindSubmit).found);
    const std::string gone = Library().Handle();
    ASSERT_FALSE(gone.empty());
    Page().Release(gone);
    EXPECT_TRUE(Run(FillUser).found);
    EXPECT_NE(Library().Handle(), gone);
    EXPECT_FALSE(Library().Handle().empty());
    EXPECT_LT(Run(FindSubmit).bytes, kMostByName);
}

}  // namespace
