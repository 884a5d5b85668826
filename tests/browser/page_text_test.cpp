// The program's strings reach the page as the text they stand for: a byte of the old code page is its
// Windows-1252 character, so a name or password from such a file is typed as the player knows it and a
// pattern finds the page's own UTF-8 text.

#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using fakes::Anchor;
using fakes::Input;
using fakes::MakePage;
using fakes::Option;
using fakes::Tag;

std::shared_ptr<fakes::FakePage> Page() {
    return MakePage({Tag("HTML", {Tag("BODY", {
                                                  Input("text", "user").Label("user"),
                                                  Input("text", "Jos\xc3\xa9").Label("jose"),
                                                  Tag("TD")
                                                      .InnerHTML("Ren\xc3\xa9"
                                                                 "e the Bold")
                                                      .Label("renee"),
                                                  Anchor("/caf\xc3\xa9", "Caf\xc3\xa9").Label("cafe"),
                                                  Option("\xe2\x82\xac", "\xc5\x92uvre").Label("oeuvre"),
                                              })})});
}

TEST_F(BrowserTest, ValuesAndPatternsGoToThePageAsTheTextTheirBytesStandFor) {
    std::shared_ptr<fakes::FakeWindow> window = OpenOn(Page());
    // A password and an overlong, cut-short tail: every byte its character.
    EXPECT_TRUE(Automation().ApplyToInput(0, 0, 1, 0, 0, 1, 0, nullptr, "user", nullptr, 0,
                                          "caf\xe9\x80\xc0\xaf\xe2\x82"));
    EXPECT_EQ(window->page->Element("user").value,
              "caf\xc3\xa9\xe2\x82\xac\xc3\x80\xc2\xaf\xc3\xa2\xe2\x80\x9a");
    EXPECT_TRUE(Automation().ApplyToInput(1, 0, 0, 0, 0, 1, 0, nullptr, "jos\xe9", nullptr, 0, nullptr));

    std::string tag, outer, inner, title;
    EXPECT_TRUE(Automation().ApplyToElement(0, 1, 0, 1, 0, 0, 1, 0, nullptr, nullptr,
                                            "ren\xe9"
                                            "e",
                                            nullptr, tag, outer, inner, title));
    EXPECT_TRUE(Automation().ApplyToAnchor(1, 0, 0, 1, 0, 1, nullptr, "caf\xe9", nullptr, "/caf\xe9"));
    EXPECT_TRUE(Automation().ApplyToOption(0, 1, 1, "\x80", "\x8cuv"));
    EXPECT_EQ(world.actions,
              (Strings{"PutValue user caf\xc3\xa9\xe2\x82\xac\xc3\x80\xc2\xaf\xc3\xa2\xe2\x80\x9a",
                       "Click jose", "Click renee", "Click cafe", "PutSelected oeuvre true"}));

    Automation().Navigate("caf\xe9:8642", 0, nullptr, nullptr, nullptr, 0);
    ASSERT_FALSE(window->navigations.empty());
    EXPECT_EQ(window->navigations.back().url, "caf\xc3\xa9:8642");
}

}  // namespace
