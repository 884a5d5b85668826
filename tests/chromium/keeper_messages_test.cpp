#include "platform/chromium/keeper_messages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

namespace {

TEST(KeeperMessages, StartedCarriesBothPidsAndNothingElsePasses) {
    pid_t browser = 0;
    pid_t keeper = 0;
    ASSERT_TRUE(chromium::ReadStartedMessage(chromium::StartedMessage(4242, 77), browser, keeper));
    EXPECT_EQ(browser, 4242);
    EXPECT_EQ(keeper, 77);
    for (const char* line : {"started 1\n", "started 1 2", "started 1 2 3\n", "started -1 2\n",
                             "started 0 2\n", "started x 2\n", "ended 0\n", "", "started  1 2\n"}) {
        EXPECT_FALSE(chromium::ReadStartedMessage(line, browser, keeper)) << line;
    }
}

TEST(KeeperMessages, AnEndSaysHowTheBrowserEndedWithItsLastLines) {
    std::string many;
    for (int line = 1; line <= 20; ++line) {
        many += "line " + std::to_string(line) + "\n";
    }
    struct Case {
        std::string report;
        std::string expected;
    } cases[] = {
        {chromium::EndedMessage(W_EXITCODE(3, 0), "starting\ncannot open display\n"),
         "the browser exited with status 3:\nstarting\ncannot open display\n"},
        {chromium::EndedMessage(SIGKILL, ""), "the browser was ended by signal 9"},
        // Only the last twelve lines: the ones that say why.
        {chromium::EndedMessage(W_EXITCODE(1, 0), many),
         "the browser exited with status 1:\n" + many.substr(many.find("line 9\n"))},
        // What came before the end, the started line, is passed over.
        {chromium::StartedMessage(5, 6) + chromium::EndedMessage(0, "bye\n"),
         "the browser exited with status 0:\nbye\n"},
        {"", "the browser did not answer in time"},
        {chromium::StartedMessage(5, 6), "the browser did not answer in time"},
        {"ended \n", "the browser did not answer in time"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chromium::DescribeEnd(c.report), c.expected) << c.report;
    }
}

}  // namespace
