// Saving the settings file when another ORVELIN on the folder may have saved it since this one read it:
// the account lists are merged under the folder's lock, and a file saved on purpose ends readable.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "files/folder_lock.h"
#include "store/account_merge.h"
#include "store/store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

using Names = std::vector<std::string>;

TEST(MergeAccounts, KeepsTheOtherProgramsChangesAndThisOnesRemovals) {
    const struct {
        const char* what;
        Names read, mine, now, merged;
    } cases[] = {
        {"each added one", {"a"}, {"a", "mine"}, {"a", "theirs"}, {"a", "mine", "theirs"}},
        {"nobody changed anything", {"b", "a"}, {"a", "b"}, {"b", "a"}, {"a", "b"}},
        {"removed here stays removed", {"a", "gone"}, {"a"}, {"a", "gone", "theirs"}, {"a", "theirs"}},
        {"removed there stays removed", {"a", "gone"}, {"a", "gone", "mine"}, {"a"}, {"a", "mine"}},
        {"both added the same", {}, {"x"}, {"x"}, {"x"}},
        {"both removed the same", {"a", "x"}, {"a"}, {"a"}, {"a"}},
        {"a name held twice, one removed here", {"d", "d"}, {"d"}, {"d", "d"}, {"d"}},
        {"an empty name is a name", {""}, {"", "mine"}, {"", "theirs"}, {"", "mine", "theirs"}},
        {"the file was emptied", {"a", "b"}, {"a", "b", "mine"}, {}, {"mine"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store::MergeAccounts(c.read, c.mine, c.now), c.merged) << c.what;
    }
}

constexpr const char* kNumbers = "250\r\n5\r\n1\r\n0\r\n1\r\n";

store::SettingsSave Save(const store::Settings& settings, bool keepFileNumbers, const Names& read,
                         const Names& accounts, bool replaceUnreadable = false) {
    store::SettingsSave save;
    save.settings = settings;
    save.keepFileNumbers = keepFileNumbers;
    save.readAccounts = read;
    save.accounts = accounts;
    save.replaceUnreadable = replaceUnreadable;
    return save;
}

// Two programs read the file, each adds an account and saves: the second keeps the first's. The second
// runs as a process of its own, as a second ORVELIN would.
TEST(SaveSettings, TwoProgramsOnOneFolderKeepEachOthersAccounts) {
    testsupport::ScopedTempDir dir;
    WriteBytes(store::kSettingsFileName, std::string(kNumbers) + "demo\r\n");
    store::Settings mine;
    Names read;
    ASSERT_TRUE(store::ReadSettings(mine, read));

    testsupport::InChild([] {
        store::Settings theirs;
        Names accounts;
        ASSERT_TRUE(store::ReadSettings(theirs, accounts));
        theirs.expressMode = 1;
        accounts.push_back("acctA");
        store::SettingsSaved saved = store::SaveSettings(Save(theirs, false, {"demo"}, accounts));
        EXPECT_TRUE(saved.write) << saved.write.reason;
    });
    ASSERT_EQ(ReadBytes(store::kSettingsFileName), "250\r\n5\r\n1\r\n1\r\n1\r\ndemo\r\nacctA\r\n");

    // An account change keeps the numbers the other saved; SETTINGS writes its own.
    mine.timingDelay = 999;
    store::SettingsSaved saved = store::SaveSettings(Save(mine, true, read, {"acctB", "demo"}));
    ASSERT_TRUE(saved.write) << saved.write.reason;
    EXPECT_EQ(saved.accounts, (Names{"acctB", "demo", "acctA"}));
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "250\r\n5\r\n1\r\n1\r\n1\r\nacctB\r\ndemo\r\nacctA\r\n");
    saved = store::SaveSettings(Save(mine, false, saved.accounts, {"acctA", "demo"}));
    ASSERT_TRUE(saved.write);
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "999\r\n5\r\n1\r\n0\r\n1\r\nacctA\r\ndemo\r\n");
}

// The save waits while another program holds the folder's lock, and gives up, writing nothing, when it
// never lets go. A lock taken through another descriptor stands for another program's.
TEST(SaveSettings, WaitsForAnotherProgramsSaveAndRefusesWhenItNeverEnds) {
    testsupport::ScopedTempDir dir;
    WriteBytes(store::kSettingsFileName, std::string(kNumbers) + "demo\r\n");
    auto held = std::make_unique<files::FolderLock>(".", std::chrono::milliseconds(0));
    ASSERT_TRUE(held->Locked());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    auto start = std::chrono::steady_clock::now();
    store::SettingsSaved saved = store::SaveSettings(Save({}, true, {"demo"}, {"demo", "late"}));
    letGo.join();
    EXPECT_TRUE(saved.write) << saved.write.reason;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), std::string(kNumbers) + "demo\r\nlate\r\n");

    files::FolderLock kept(".", std::chrono::milliseconds(0));
    ASSERT_TRUE(kept.Locked());
    for (store::WriteResult written :
         {store::SaveSettings(Save({}, true, {"demo"}, {})).write, store::AppendCharacter("demo", "Hero"),
          store::RemoveCharacter("demo", "Hero")}) {
        EXPECT_FALSE(written);
        EXPECT_EQ(written.reason,
                  "another ORVELIN in this folder was saving and did not finish within 3 seconds");
    }
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), std::string(kNumbers) + "demo\r\nlate\r\n");
    EXPECT_FALSE(std::filesystem::exists("demo"));
}

// A folder that cannot be locked (here one its user may not list) does not stop a save: only another
// program's lock does.
TEST(SaveSettings, FolderThatTakesNoLockStillSaves) {
    testsupport::ScopedTempDir dir;
    testsupport::GiveToChildUser(dir.path());
    testsupport::InChild([&] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        ASSERT_EQ(chmod(dir.path().c_str(), 0300), 0);
        EXPECT_FALSE(files::FolderLock(".", std::chrono::milliseconds(0)).Locked());
        EXPECT_TRUE(store::SaveSettings(Save({}, false, {}, {"demo"})).write);
        EXPECT_TRUE(store::AppendCharacter("demo", "Hero"));
        chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(ReadBytes(store::kSettingsFileName), "1500\r\n30\r\n0\r\n0\r\n0\r\ndemo\r\n");
        EXPECT_EQ(ReadBytes("demo"), "Hero\r\n");
    });
}

// A file that cannot be read now is not written over by an account change, which would lose what it
// holds; the player's own OK replaces it. One that has gone is written from this program's list.
TEST(SaveSettings, FileThatCannotBeReadAgainIsReplacedOnlyOnPurpose) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_symlink("/proc/self/mem", store::kSettingsFileName);  // opens, fails to read
    store::SettingsSaved saved = store::SaveSettings(Save({}, true, {"demo"}, {"demo", "new"}));
    EXPECT_FALSE(saved.write);
    EXPECT_EQ(saved.write.reason.find("it could not be read again before saving"), 0u) << saved.write.reason;
    EXPECT_TRUE(std::filesystem::is_symlink(store::kSettingsFileName));

    std::filesystem::remove(store::kSettingsFileName);
    std::filesystem::create_directory(store::kSettingsFileName);
    EXPECT_FALSE(store::SaveSettings(Save({}, false, {}, {"demo"})).write);
    std::filesystem::remove(store::kSettingsFileName);

    saved = store::SaveSettings(Save({}, true, {"demo", "gone"}, {"demo", "new"}));
    EXPECT_TRUE(saved.write);
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "1500\r\n30\r\n0\r\n0\r\n0\r\ndemo\r\nnew\r\n");
}

// A settings file its owner may not read would stop the next start again: once saved, its owner may
// read and write it, whether it is replaced or, in a folder that takes no new file, rewritten in place.
TEST(SaveSettings, FileSavedOnPurposeEndsReadableAndWritableByItsOwner) {
    for (bool folderReadOnly : {false, true}) {
        testsupport::ScopedTempDir dir;
        WriteBytes(store::kSettingsFileName, std::string(kNumbers) + "demo\r\n");
        chmod(store::kSettingsFileName, 0220);
        testsupport::GiveToChildUser(dir.path() / store::kSettingsFileName);
        testsupport::GiveToChildUser(dir.path());
        if (folderReadOnly) {
            testsupport::MakeFolderReadOnlyForChildUser(dir.path());
        }
        testsupport::InChild([&] {
            ASSERT_TRUE(testsupport::BecomeUnprivileged());
            store::Settings settings;
            Names accounts;
            ASSERT_TRUE(store::ReadSettings(settings, accounts).Unreadable());
            store::SettingsSaved saved = store::SaveSettings(Save({}, false, {}, {"demo"}, true));
            EXPECT_TRUE(saved.write) << saved.write.reason << folderReadOnly;
            struct stat st {};
            ASSERT_EQ(stat(store::kSettingsFileName, &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0620u) << folderReadOnly;
            EXPECT_EQ(ReadBytes(store::kSettingsFileName), "1500\r\n30\r\n0\r\n0\r\n0\r\ndemo\r\n")
                << folderReadOnly;
        });
        chmod(dir.path().c_str(), 0700);
    }
}

}  // namespace
