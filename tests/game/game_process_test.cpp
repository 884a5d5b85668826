#include "game/game_process.h"

#include <gtest/gtest.h>

#include "fakes/fake_process_list.h"

namespace {

TEST(IsGameRunning, OffWithoutCloseBrowserEvenWhileTheGameRuns) {
    fakes::FakeProcessList processes;
    processes.names = {"horizons.exe"};
    EXPECT_FALSE(game::IsGameRunning(processes, 0));
    EXPECT_EQ(processes.snapshots, 0);
}

TEST(IsGameRunning, CaseSensitiveSubstringOfAnyName) {
    struct Case {
        std::vector<std::string> names;
        bool running;
    };
    const Case cases[] = {
        {{"init", "horizons.exe", "bash"}, true},
        {{"myhorizonsclient"}, true},
        {{"launcher", "horizons"}, true},
        {{"horizons.exe", "horizons.exe"}, true},
        {{"Horizons.exe", "HORIZONS.EXE", "horizon.exe", "horizon s"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        fakes::FakeProcessList processes;
        processes.names = c.names;
        EXPECT_EQ(game::IsGameRunning(processes, 1), c.running) << testing::PrintToString(c.names);
    }
}

TEST(IsGameRunning, AnyNonzeroSettingAsksAndAFailedSnapshotIsFalse) {
    fakes::FakeProcessList processes;
    processes.names = {"horizons.exe"};
    EXPECT_TRUE(game::IsGameRunning(processes, -3));
    processes.failSnapshot = true;
    EXPECT_FALSE(game::IsGameRunning(processes, 1));
    EXPECT_EQ(processes.snapshots, 2);
}

}  // namespace
