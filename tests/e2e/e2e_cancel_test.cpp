// Cancel while the run waits on the browser, at a moment the test holds: the site keeps its answer to the
// character page's submit, so the click's follow (the timing delay plus 4 s) is under way when Escape
// comes; or the browser never answers its start. Either way the program must end as a cancel long before
// the wait would.

#include "e2e/failures_fixture.h"

using namespace e2e;

namespace {

struct Browser {
    const char* name;
    std::map<std::string, std::string> environment;  // empty: the one the program chooses
    const char* needs;                               // a program that must be there, or nothing
    const char* pathVariable;                        // names the browser's program
};

void PrintTo(const Browser& browser, std::ostream* out) { *out << browser.name; }

class CancelDuringTheRun : public Failures, public ::testing::WithParamInterface<Browser> {
protected:
    void SetUp() override {
        Failures::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (GetParam().needs != nullptr && !fs::exists(GetParam().needs)) {
            GTEST_SKIP() << "needs " << GetParam().needs;
        }
        browserEnvironment = GetParam().environment;
    }
};

}  // namespace

TEST_P(CancelDuringTheRun, EscapeEndsTheRunWhileTheSiteStillHoldsItsAnswer) {
    StartSite({"--hold-path", "/characters"});
    Settings("5000\r\n30\r\n0\r\n0\r\n1\r\n");
    Open();
    Keys({"Return"});
    ASSERT_TRUE(
        WaitUntil([&] { return Holds(ReadBytes(root.path() / "site.log"), "holding GET /characters"); }, 60s))
        << ReadBytes(root.path() / "site.log");
    Focus(main);
    Keys({"Escape"});
    // The follow alone would last 9 s; a cancel seen within its slices ends the run at once.
    ASSERT_TRUE(orvelin.WaitForExit(3s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 2);
    const std::string log = ReadBytes(root.path() / "site.log");
    EXPECT_FALSE(Holds(log, "GET /characters 200")) << log;
    // A cancel leaves the browser open on its page.
    EXPECT_FALSE(OurBrowsers().empty());
    EXPECT_FALSE(fs::exists(launcher / (character + ".def")));
}

TEST_P(CancelDuringTheRun, EscapeWhileTheBrowserStartsEndsTheRunAsACancel) {
    StartSite();
    Settings(kDefaults);
    // A browser that says nothing: its start would wait until the start's limit, or fail after 3 s of
    // no life for Chromium, telling a failure instead of the cancel.
    const fs::path fake = root.path() / "silent-browser";
    const fs::path started = root.path() / "started";
    WriteBytes(fake, "#!/bin/sh\ntouch '" + started.string() + "'\nexec sleep 60\n");
    fs::permissions(fake, fs::perms::owner_all);
    Open({{GetParam().pathVariable, fake.string()}});
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(started); }, 20s))
        << ReadBytes(root.path() / "orvelin.out");
    Focus(main);
    Keys({"Escape"});
    ASSERT_TRUE(orvelin.WaitForExit(2s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 2);
    // Nothing was shown to keep: the browser that was starting is ended with its keeper.
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, CancelDuringTheRun,
    ::testing::Values(Browser{"Chromium", {}, nullptr, "CHROME_PATH"},
                      Browser{"Firefox",
                              {{"CHROME_PATH", ""}, {"FIREFOX_PATH", "/usr/bin/firefox-esr"}},
                              "/usr/bin/firefox-esr",
                              "FIREFOX_PATH"}),
    [](const ::testing::TestParamInfo<Browser>& info) { return std::string(info.param.name); });
