#include "platform/chromium/temporary_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/chromium/profile_lock.h"
#include "platform/chromium/profile_owner.h"

namespace {

class TemporaryProfileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in place, so this must be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/orvelin-profile-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    // Also clears the handed-over profile, which nothing else deletes.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

TEST_F(TemporaryProfileTest, RemovesItselfUnlessHandedOver) {
    std::string kept;
    std::string dropped;
    std::string error;
    {
        chromium::TemporaryProfile handed;
        ASSERT_TRUE(handed.Make(m_folder, error)) << error;
        handed.HandOver();
        kept = handed.Path();
        chromium::TemporaryProfile left;
        ASSERT_TRUE(left.Make(m_folder, error)) << error;
        dropped = left.Path();
        EXPECT_NE(kept, dropped);
        // Ours by its name, with the settings that keep the browser from offering to save passwords.
        EXPECT_EQ(std::filesystem::path(dropped).filename().string().rfind(chromium::kProfilePrefix, 0), 0u);
        std::ifstream preferences(dropped + "/Default/Preferences");
        std::string text((std::istreambuf_iterator<char>(preferences)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"credentials_enable_service\":false"), std::string::npos) << text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_FALSE(std::filesystem::exists(dropped));
}

// In use from the moment it is made: a start beside it, which judges by the lock, never takes it for
// abandoned; once handed over, the lock is the keeper's, and no longer ours to hold.
TEST_F(TemporaryProfileTest, IsLockedFromItsMakingUntilHandedOver) {
    chromium::TemporaryProfile profile;
    std::string error;
    ASSERT_TRUE(profile.Make(m_folder, error)) << error;
    chromium::UniqueFd taken;
    EXPECT_EQ(chromium::TakeProfileLock(profile.Path(), taken), chromium::ProfileLock::Held);
    chromium::RemoveStaleProfiles(m_folder);
    EXPECT_TRUE(std::filesystem::is_directory(profile.Path()));
    profile.HandOver();
    EXPECT_EQ(chromium::TakeProfileLock(profile.Path(), taken), chromium::ProfileLock::Free);
    EXPECT_TRUE(taken.Valid());
}

TEST_F(TemporaryProfileTest, AFolderThatCannotBeMadeIsNamed) {
    chromium::TemporaryProfile profile;
    std::string error;
    // The parent "missing" was never created, so making a folder inside it fails whatever the
    // user's rights.
    EXPECT_FALSE(profile.Make(m_folder + "/missing", error));
    EXPECT_NE(error.find("cannot make a profile folder"), std::string::npos) << error;
    EXPECT_TRUE(profile.Path().empty());
}

}  // namespace
