#include "store/store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

struct SettingsCase {
    std::string bytes;
    store::Settings expected;
    std::vector<std::string> accounts;
};

}  // namespace

TEST(Settings, ReadAsLinesWithTheNumberRules) {
    testsupport::ScopedTempDir dir;
    const SettingsCase cases[] = {
        {"2000\r\n", {2000, 0, 0, 0, 0}, {}},
        {"", {0, 0, 0, 0, 0}, {}},
        {"12abc\n   7\n-5\n+1\n\t3\n", {12, 7, -5, 1, 3}, {}},
        {"x\n30\n1\n1\n1\nAlpha\n\nbeta", {0, 30, 1, 1, 1}, {"Alpha", "", "beta"}},
        {"99999999999\n-99999999999\n2147483647\n-2147483648\n0\n",
         {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0},
         {}},
        {std::string("1\0\n2\n3\n4\n5\nacc\0x\n", 17), {1, 2, 3, 4, 5}, {std::string("acc\0x", 5)}},
    };
    for (const SettingsCase& c : cases) {
        WriteBytes(store::kSettingsFileName, c.bytes);
        store::Settings settings;
        std::vector<std::string> accounts{"stale"};
        ASSERT_TRUE(store::ReadSettings(settings, accounts));
        EXPECT_EQ(settings.timingDelay, c.expected.timingDelay) << c.bytes;
        EXPECT_EQ(settings.retries, c.expected.retries) << c.bytes;
        EXPECT_EQ(settings.discoveryMode, c.expected.discoveryMode) << c.bytes;
        EXPECT_EQ(settings.expressMode, c.expected.expressMode) << c.bytes;
        EXPECT_EQ(settings.closeBrowser, c.expected.closeBrowser) << c.bytes;
        EXPECT_EQ(accounts, c.accounts) << c.bytes;
    }
}

TEST(Settings, MissingFileIsNotFoundAndKeepsTheCallersDefaults) {
    testsupport::ScopedTempDir dir;
    store::Settings settings;
    std::vector<std::string> accounts;
    EXPECT_FALSE(store::ReadSettings(settings, accounts));
    EXPECT_EQ(settings.timingDelay, 1500);
    EXPECT_EQ(settings.retries, 30);
}

TEST(Settings, WrittenAsSignedNumbersThenAccountsWithCrLf) {
    testsupport::ScopedTempDir dir;
    store::WriteSettings(store::Settings{}, {});
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    store::WriteSettings({-1, 0, 1, 2, 1}, {"b", "", "A"});
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "-1\r\n0\r\n1\r\n2\r\n1\r\nb\r\n\r\nA\r\n");
}

TEST(LastUsed, RoundTripsAndMissingLinesReadEmpty) {
    testsupport::ScopedTempDir dir;
    std::string user = "x", character = "y";
    EXPECT_FALSE(store::ReadLastUsed(user, character));

    store::WriteLastUsed("acc", "Hero");
    EXPECT_EQ(ReadBytes(store::kLastUsedFileName), "acc\r\nHero\r\n");
    ASSERT_TRUE(store::ReadLastUsed(user, character));
    EXPECT_EQ(user, "acc");
    EXPECT_EQ(character, "Hero");

    WriteBytes(store::kLastUsedFileName, "only");
    ASSERT_TRUE(store::ReadLastUsed(user, character));
    EXPECT_EQ(user, "only");
    EXPECT_EQ(character, "");
}

TEST(CharacterList, AppendCreatesThenAddsAndKeepsDuplicatesAndEmptyLines) {
    testsupport::ScopedTempDir dir;
    std::vector<std::string> characters;
    EXPECT_FALSE(store::ReadCharacterList("acc", characters));
    store::AppendCharacter("acc", "Zed");
    store::AppendCharacter("acc", "");
    store::AppendCharacter("acc", "Zed");
    EXPECT_EQ(ReadBytes("acc"), "Zed\r\n\r\nZed\r\n");
    ASSERT_TRUE(store::ReadCharacterList("acc", characters));
    EXPECT_EQ(characters, (std::vector<std::string>{"Zed", "", "Zed"}));
}

TEST(FileNames, NamesThatWouldLeaveTheFolderReadAsMissingAndWriteNothing) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directory("sub");
    WriteBytes("sub/acc", "Hidden\r\n");
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "sub/acc", "..\\x", "a\tb",
                                                            std::string("a\0b", 3), "/tmp/acc"}) {
        EXPECT_FALSE(store::CanBeFileName(name)) << name;
        std::vector<std::string> characters;
        EXPECT_FALSE(store::ReadCharacterList(name, characters)) << name;
        store::AppendCharacter(name, "Intruder");
        EXPECT_FALSE(store::TemplateExists(name + "/x"));
    }
    EXPECT_EQ(ReadBytes("sub/acc"), "Hidden\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1);
    for (const char* name : {"Bob", "b.o.b", "...", "Ünïcode", " spaced "})
        EXPECT_TRUE(store::CanBeFileName(name));
}

TEST(Templates, ExistWhenTheyOpenForReading) {
    testsupport::ScopedTempDir dir;
    EXPECT_EQ(store::TemplateName(""), ".def");
    EXPECT_FALSE(store::TemplateExists(""));
    WriteBytes(".def", "");
    EXPECT_TRUE(store::TemplateExists(""));
    EXPECT_FALSE(store::TemplateExists("Hero"));
    std::filesystem::create_directory("Hero.def");
    EXPECT_FALSE(store::TemplateExists("Hero"));
}
