#include "site_options.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteOptionsTest, ReadsEveryOption) {
    std::string error;
    const auto options = site::ParseSiteOptions({"--accounts",
                                                 "a.txt",
                                                 "--port",
                                                 "0",
                                                 "--game-dir",
                                                 "/g",
                                                 "--delay-ms=250",
                                                 "--no-form",
                                                 "--no-start",
                                                 "--log",
                                                 "l.txt",
                                                 "--submit-name",
                                                 "",
                                                 "--padding",
                                                 "30000",
                                                 "--redirect-to",
                                                 "http://127.0.0.1:1/",
                                                 "--hold-path",
                                                 "/characters",
                                                 "--refusal-in-body"},
                                                error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->accountsFile, "a.txt");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->gameDir, "/g");
    EXPECT_EQ(options->delayMs, 250);
    EXPECT_TRUE(options->noForm);
    EXPECT_TRUE(options->noStart);
    EXPECT_EQ(options->logFile, "l.txt");
    EXPECT_EQ(options->submitName, "");
    EXPECT_EQ(options->padding, 30000);
    EXPECT_EQ(options->redirectTo, "http://127.0.0.1:1/");
    EXPECT_EQ(options->holdPath, "/characters");
    EXPECT_TRUE(options->refusalInBody);

    const auto defaults = site::ParseSiteOptions({"--accounts=a.txt"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 8642);
    EXPECT_EQ(defaults->gameDir, ".");
    EXPECT_EQ(defaults->delayMs, 0);
    EXPECT_FALSE(defaults->noForm || defaults->noStart || defaults->refusalInBody);
    EXPECT_EQ(defaults->submitName, "submit");
    EXPECT_EQ(defaults->padding, 0);
    EXPECT_EQ(defaults->redirectTo, "");
    EXPECT_EQ(defaults->holdPath, "");
}

TEST(SiteOptionsTest, RefusesMistakes) {
    // The first two lists lack --accounts. The others name it but leave out a value, go out of
    // range (65536 is one above the highest port), add letters to a number, give a value to a
    // plain switch or use an unknown option.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"--port", "8642"},
                                               {"--accounts"},
                                               {"--accounts", "a", "--port", "65536"},
                                               {"--accounts", "a", "--port", "-1"},
                                               {"--accounts", "a", "--port", "80x"},
                                               {"--accounts", "a", "--delay-ms", "-5"},
                                               {"--accounts", "a", "--padding", "-1"},
                                               {"--accounts", "a", "--padding", "1000001"},
                                               {"--accounts", "a", "--padding", "many"},
                                               {"--accounts", "a", "--padding"},
                                               {"--accounts", "a", "--no-form=1"},
                                               {"--accounts", "a", "--verbose"}}) {
        // Declared inside the loop, so a message left by one case cannot satisfy the check of the
        // next.
        std::string error;
        EXPECT_FALSE(site::ParseSiteOptions(arguments, error));
        EXPECT_FALSE(error.empty());
    }
    // Starts filled, so the last check shows that the parser empties it.
    std::string error = "x";
    EXPECT_FALSE(site::ParseSiteOptions({"--help"}, error));
    EXPECT_TRUE(error.empty());
}

}  // namespace
