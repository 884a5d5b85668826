// Cancel while the run waits on the browser: the site holds its answer to the character page's submit,
// so the click's follow (the timing delay plus 4 s) is certainly under way when Escape comes, and the
// program must end as a cancel long before the follow would.

#include "e2e/failures_fixture.h"

using namespace e2e;

namespace {

struct Browser {
    const char* name;
    std::map<std::string, std::string> environment;  // empty: the one the program chooses
    const char* needs;                               // a program that must be there, or nothing
};

void PrintTo(const Browser& browser, std::ostream* out) { *out << browser.name; }

class CancelDuringTheFollow : public Failures, public ::testing::WithParamInterface<Browser> {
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

TEST_P(CancelDuringTheFollow, EscapeEndsTheRunWhileTheSiteStillHoldsItsAnswer) {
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

INSTANTIATE_TEST_SUITE_P(
    Browsers, CancelDuringTheFollow,
    ::testing::Values(Browser{"Chromium", {}, nullptr},
                      Browser{"Firefox",
                              {{"CHROME_PATH", ""}, {"FIREFOX_PATH", "/usr/bin/firefox-esr"}},
                              "/usr/bin/firefox-esr"}),
    [](const ::testing::TestParamInfo<Browser>& info) { return std::string(info.param.name); });
