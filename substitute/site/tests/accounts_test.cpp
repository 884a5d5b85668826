/*
 * Checks the accounts parser on text held in memory. One test reads good lines, then looks up and
 * authenticates the accounts; the other feeds in one bad line at a time and checks the message.
 */
#include "accounts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::optional<site::Accounts> Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return site::Accounts::Parse(in, error);
}

TEST(AccountsTest, ReadsAccountsWithTheirCharacters) {
    std::string error;
    // Mixed line endings, a comment, a blank line, an empty password and an empty character list
    // are all accepted, and three accounts must come out.
    const auto accounts = Parse(
        "# comment\r\n"
        "\r\n"
        "alice\tpa ss\tBobby, Bob ,carol,BOB\r\n"
        "bob\t\tZed\n"
        "none\tpw\t\n",
        error);
    ASSERT_TRUE(accounts) << error;
    ASSERT_EQ(accounts->All().size(), 3u);
    const site::Account* alice = accounts->Find("alice");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->password, "pa ss");
    // Trimmed, one of each name whatever its case, a name that begins another one first.
    EXPECT_EQ(alice->characters, (std::vector<std::string>{"Bob", "Bobby", "carol"}));
    EXPECT_TRUE(accounts->Find("none")->characters.empty());
    EXPECT_EQ(accounts->Find("Alice"), nullptr);

    EXPECT_EQ(accounts->Authenticate("alice", "pa ss"), alice);
    EXPECT_EQ(accounts->Authenticate("bob", ""), accounts->Find("bob"));
    // A password must match in full: a shorter one, one with a blank added, one in capitals and an
    // empty one all fail.
    for (const char* wrong : {"pa s", "pa ss ", "PA SS", ""}) {
        EXPECT_EQ(accounts->Authenticate("alice", wrong), nullptr);
    }
    // An unknown name with an empty password must not pass the way bob does above.
    EXPECT_EQ(accounts->Authenticate("nobody", ""), nullptr);
}

TEST(AccountsTest, RefusesLinesItCannotServeNamingTheLineOnly) {
    struct Case {
        std::string line;
        std::string error;
    };
    for (const Case& c : {Case{"alice secret Bob", "line 2: expected three fields"},
                          Case{"alice\tsecret", "line 2: expected three fields"},
                          Case{"alice\tsecret\tBob\textra", "line 2: expected three fields"},
                          Case{"\tsecret\tBob", "line 2: an empty account name"},
                          Case{"first\tsecret\tBob", "line 2: a second account"},
                          Case{"alice\tsecret\tBob,,Carol", "line 2: an empty character name"},
                          Case{"alice\tsecret\t*Bob", "line 2: a character name that begins with * or ?"},
                          Case{"alice\tsecret\t?ob", "line 2: a character name that begins with * or ?"},
                          Case{"alice\tsecret\tBo&b", "line 2: a character name with a control"},
                          Case{"alice\tsecret\tBo<b>", "line 2: a character name with a control"}}) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(Parse("first\tpw\tX\n" + c.line + "\n", error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // The password must stay out of the message, even where a line without tabs is one single
        // field.
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
}

}  // namespace
