/*
 * Pins the rules for single preference lines, with strings in and strings out and no files
 * involved. A line is known by its key, and one whose key matches exactly is replaced whole, while
 * others come back unchanged. Capturing empties the password for the template, and the express
 * functions put the typed one in.
 */
#include <gtest/gtest.h>

#include "game/express_login.h"
#include "game/game_client.h"
#include "game/prefs_capture.h"

namespace {

TEST(PrefsLineKey, IsTheIdentifierBeforeTheFirstEquals) {
    // The line is cut at the first equals sign, so "a = b" inside a value does no harm: that line
    // gives motd. Blanks and tabs before the sign are skipped. With a quote or nothing in front of
    // it, or with no sign at all, the key is empty.
    const std::pair<const char*, const char*> cases[] = {
        {" \tstring userName = \"old\"", "userName"},
        {"\tbool netEnabled=true", "netEnabled"},
        {"\tbool netEnabled \t = true", "netEnabled"},
        {"string motd = \"a = b\"", "motd"},
        {"\tstring loginServer = \"login.example.net\"", "loginServer"},
        {"// the password is never saved", ""},
        {"= orphan value", ""},
        {"\tstring \"quoted\" = x", ""},
        {"", ""},
    };
    for (const auto& [line, key] : cases) {
        EXPECT_EQ(game::PrefsLineKey(line), key) << line;
    }
}

TEST(CaptureLine, RewritesOnlyLinesWhoseKeyMatchesExactly) {
    // The new line does not build on the old one: "userName=" gains the type, the spacing and the
    // leading blank and tab.
    const std::pair<const char*, std::string> cases[] = {
        {"\tstring userName = \"old\"", " \tstring userName = \"wanderer\""},
        {"userName=", " \tstring userName = \"wanderer\""},
        {"\tbool requireCommandLineParams = true", "\tbool requireCommandLineParams = false"},
        {"\tbool netEnabled = false", "\tbool netEnabled = true"},
        {"\tstring password = \"secret\"", "\tstring password = \"\""},
        // Lines that only mention the words stay as they are.
        {"\tstring username = \"lower\"", "\tstring username = \"lower\""},
        {"\tbool requireLauncherUpdate = true", "\tbool requireLauncherUpdate = true"},
        {"\tstring loginServer = \"login.example.net\"", "\tstring loginServer = \"login.example.net\""},
        {"\tstring offlineMessage = \"no internet\"", "\tstring offlineMessage = \"no internet\""},
        {"\tbool savePassword = true", "\tbool savePassword = true"},
        {"// userName, password and netEnabled are set by the launcher",
         "// userName, password and netEnabled are set by the launcher"},
        {"", ""},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(game::CaptureLine(line, "wanderer", 0), expected) << line;
    }
}

TEST(CaptureLine, NetworkingFollowsDiscoveryModeZeroOrOneOnly) {
    // The value is neither true nor false, so a rewritten line cannot be mistaken for one left
    // alone, as modes 2 and -1 must leave it.
    const std::string line = "\tbool netEnabled = maybe";
    EXPECT_EQ(game::CaptureLine(line, "a", 0), "\tbool netEnabled = true");
    EXPECT_EQ(game::CaptureLine(line, "a", 1), "\tbool netEnabled = false");
    EXPECT_EQ(game::CaptureLine(line, "a", 2), line);
    EXPECT_EQ(game::CaptureLine(line, "a", -1), line);
}

TEST(ExpressLine, ReplacesOnlyThePasswordKey) {
    // Quotes, percent signs and backslashes go in unescaped, so the expected lines end in two
    // quotes: the last typed one and the closing one.
    const std::string typed = "p\"%s\\%d\"";
    const std::vector<std::string> lines = {"\tstring password = \"\"",
                                            "\tbool savePassword = true",
                                            "\tstring Password = \"x\"",
                                            "// password goes here",
                                            "password=",
                                            "\tstring userName = \"a\""};
    // Order and number of lines are kept, and "Password" with a capital is another key.
    const std::vector<std::string> expected = {
        "\tstring password = \"p\"%s\\%d\"\"", "\tbool savePassword = true",
        "\tstring Password = \"x\"",           "// password goes here",
        "\tstring password = \"p\"%s\\%d\"\"", "\tstring userName = \"a\""};
    EXPECT_EQ(game::ExpressLines(lines, typed), expected);
    // An empty password still replaces the old value, giving the same line that a capture writes.
    EXPECT_EQ(game::ExpressLine("password = x", ""), "\tstring password = \"\"");
}

}  // namespace
