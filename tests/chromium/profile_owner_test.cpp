#include "platform/chromium/profile_owner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/chromium/profile_lock.h"

namespace {

namespace fs = std::filesystem;

// A pid that no process has now: a child that has ended and been reaped.
pid_t EndedPid() {
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

class StaleProfiles : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvelin-stale-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Profile(const std::string& unique) {
        std::string path = m_folder + "/" + chromium::kProfilePrefix + unique;
        fs::create_directories(path + "/Default");
        std::ofstream(path + "/Default/Preferences") << "{}";
        return path;
    }

    std::string m_folder;
};

TEST_F(StaleProfiles, OnlyOurOwnProfilesWhoseProcessesHaveAllEndedGo) {
    pid_t ended = EndedPid();
    std::string dead = Profile("dead01");
    ASSERT_TRUE(chromium::WriteProfileOwner(dead, ended, ended));
    // Its browser's singleton socket folder beside it goes too.
    std::string socketFolder = m_folder + "/.org.chromium.Chromium.abc123";
    fs::create_directory(socketFolder);
    fs::create_symlink(socketFolder + "/SingletonSocket", dead + "/SingletonSocket");

    // The keeper was killed, the browser still runs (this process stands in for it).
    std::string orphan = Profile("orphan");
    ASSERT_TRUE(chromium::WriteProfileOwner(orphan, ended, getpid()));
    std::string keeperRuns = Profile("keeper");
    ASSERT_TRUE(chromium::WriteProfileOwner(keeperRuns, getpid(), ended));
    // The pid runs, but it is another process than the one recorded: its start time differs.
    std::string reused = Profile("reused");
    std::ofstream(reused + "/orvelin-owner") << getpid() << " 1 " << getpid() << " 1\n";
    // Being made: the record is not written yet.
    std::string unrecorded = Profile("making");
    std::string garbled = Profile("garble");
    std::ofstream(garbled + "/orvelin-owner") << "not a record";
    // Not ours: another name, another length, a link to a stale profile elsewhere.
    std::string otherName = m_folder + "/orvelin-other-dead01";
    fs::create_directory(otherName);
    ASSERT_TRUE(chromium::WriteProfileOwner(otherName, ended, ended));
    std::string longer = Profile("dead0123");
    ASSERT_TRUE(chromium::WriteProfileOwner(longer, ended, ended));
    std::string elsewhere = m_folder + "/elsewhere";
    fs::create_directory(elsewhere);
    ASSERT_TRUE(chromium::WriteProfileOwner(elsewhere, ended, ended));
    std::string link = m_folder + "/" + chromium::kProfilePrefix + "linked";
    fs::create_directory_symlink(elsewhere, link);
    // A stale profile whose socket link names another profile: that one stays.
    std::string pointing = Profile("point1");
    ASSERT_TRUE(chromium::WriteProfileOwner(pointing, ended, ended));
    fs::create_symlink(keeperRuns + "/SingletonSocket", pointing + "/SingletonSocket");
    std::string foreign;
    if (geteuid() == 0) {
        foreign = Profile("foreig");
        ASSERT_TRUE(chromium::WriteProfileOwner(foreign, ended, ended));
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    }

    // With a lock file, its lock tells first: held, the profile is in use whatever its record says, as
    // the processes it names may be in another process namespace; free, it goes unless its record names
    // a process that runs here, and even without a record.
    std::string locked = Profile("locked");
    chromium::UniqueFd held = chromium::LockProfile(locked);
    ASSERT_TRUE(held.Valid());
    ASSERT_TRUE(chromium::WriteProfileOwner(locked, ended, ended));
    std::string lockedUnrecorded = Profile("lockur");
    chromium::UniqueFd heldToo = chromium::LockProfile(lockedUnrecorded);
    ASSERT_TRUE(heldToo.Valid());
    std::string freed = Profile("freed1");
    ASSERT_TRUE(chromium::LockProfile(freed).Valid());
    ASSERT_TRUE(chromium::WriteProfileOwner(freed, ended, ended));
    std::string freedUnrecorded = Profile("freeur");
    ASSERT_TRUE(chromium::LockProfile(freedUnrecorded).Valid());
    std::string freedRunning = Profile("freern");
    ASSERT_TRUE(chromium::LockProfile(freedRunning).Valid());
    ASSERT_TRUE(chromium::WriteProfileOwner(freedRunning, ended, getpid()));
    // A link in the lock file's place is no free lock.
    std::string linkedLock = Profile("lnklck");
    ASSERT_TRUE(chromium::WriteProfileOwner(linkedLock, ended, ended));
    fs::create_symlink(freed + "/orvelin-lock", linkedLock + "/orvelin-lock");

    chromium::RemoveStaleProfiles(m_folder);

    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(socketFolder));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_FALSE(fs::exists(pointing));
    EXPECT_FALSE(fs::exists(freed));
    EXPECT_FALSE(fs::exists(freedUnrecorded));
    for (const std::string& kept :
         {orphan, keeperRuns, unrecorded, garbled, otherName, longer, elsewhere, elsewhere + "/orvelin-owner",
          locked, lockedUnrecorded, freedRunning, linkedLock}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    if (!foreign.empty()) {
        EXPECT_TRUE(fs::exists(foreign));
    }
}

}  // namespace
