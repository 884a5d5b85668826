#include "platform/linux/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedVariable;

unsigned ModeOf(const fs::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(UserFolderPath, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "/home/p", "/home/p/.local/share/orvelin"},
        {"/data/p", "/home/p", "/data/p/orvelin"},
        // An empty or relative XDG_DATA_HOME is ignored, as the base directory rules say.
        {"", "/home/p", "/home/p/.local/share/orvelin"},
        {"data", "/home/p", "/home/p/.local/share/orvelin"},
        {"./data", "/home/p", "/home/p/.local/share/orvelin"},
        // Without a home folder given in full there is no folder.
        {nullptr, "", ""},
        {nullptr, "home/p", ""},
        {"/data/p", "", "/data/p/orvelin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::UserFolderPath(c.xdgDataHome, c.home, "orvelin"), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << c.home;
    }
}

class EnterUserFolderTest : public testing::Test {
protected:
    testsupport::ScopedTempDir temp;
    ScopedVariable home{"HOME", (temp.path() / "home").c_str()};
    ScopedVariable data{"XDG_DATA_HOME", nullptr};
    // The test's temporary folder is current before and after each test.
    void TearDown() override { fs::current_path(temp.path()); }
};

// Made on the first start with the folders on its way, readable by the player only; entered again on
// the next without a change of mode.
TEST_F(EnterUserFolderTest, MakesTheFolderOnceAndEntersIt) {
    fs::create_directory(temp.path() / "home");
    const fs::path folder = temp.path() / "home/.local/share/orvelin";
    platform::UserFolderResult result = platform::EnterUserFolder("orvelin");
    EXPECT_TRUE(result.Ok()) << result.reason;
    EXPECT_EQ(result.path, folder.string());
    EXPECT_EQ(fs::current_path(), folder);
    for (const fs::path& made : {folder.parent_path().parent_path(), folder.parent_path(), folder}) {
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    }

    fs::current_path(temp.path());
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    testsupport::WriteBytes(folder / "OV.ini", "kept");
    result = platform::EnterUserFolder("orvelin");
    EXPECT_TRUE(result.Ok()) << result.reason;
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_EQ(ModeOf(folder), 0750u);
    EXPECT_EQ(testsupport::ReadBytes("OV.ini"), "kept");
}

TEST_F(EnterUserFolderTest, FolderThatCannotBeMadeOrEnteredIsToldWithTheReason) {
    // A file where a folder on the way should be.
    fs::create_directories(temp.path() / "home/.local");
    testsupport::WriteBytes(temp.path() / "home/.local/share", "not a folder");
    platform::UserFolderResult result = platform::EnterUserFolder("orvelin");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.path, (temp.path() / "home/.local/share/orvelin").string());
    EXPECT_EQ(result.reason, (temp.path() / "home/.local/share").string() + " is a file, not a folder");
    EXPECT_EQ(fs::current_path(), temp.path());

    // A file where the folder itself should be.
    ScopedVariable elsewhere("XDG_DATA_HOME", temp.path().c_str());
    testsupport::WriteBytes(temp.path() / "orvelin", "not a folder");
    result = platform::EnterUserFolder("orvelin");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.path, (temp.path() / "orvelin").string());
    EXPECT_EQ(result.reason, (temp.path() / "orvelin").string() + " is a file, not a folder");
    EXPECT_EQ(fs::current_path(), temp.path());

    // A home folder that is not named in full leaves no folder to make.
    ScopedVariable noData("XDG_DATA_HOME", nullptr);
    ScopedVariable relativeHome("HOME", "home");
    result = platform::EnterUserFolder("orvelin");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.path, "");
    EXPECT_NE(result.reason.find("HOME"), std::string::npos) << result.reason;
    EXPECT_EQ(fs::current_path(), temp.path());
}

}  // namespace
