#include "game/game_process.h"

#include <gtest/gtest.h>

#include "fakes/fake_process_list.h"

namespace {

using Install = platform::ProcessInstall;

TEST(IsGameRunning, OffWithoutCloseBrowserEvenWhileTheGameRuns) {
    fakes::FakeProcessList processes;
    processes.Start("horizons.exe");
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
        for (const std::string& name : c.names) {
            processes.Start(name);
        }
        EXPECT_EQ(game::IsGameRunning(processes, 1), c.running) << testing::PrintToString(c.names);
    }
}

TEST(IsGameRunning, AnyNonzeroSettingAsksAndAFailedSnapshotIsFalse) {
    fakes::FakeProcessList processes;
    processes.Start("horizons.exe");
    EXPECT_TRUE(game::IsGameRunning(processes, -3));
    processes.failSnapshot = true;
    EXPECT_FALSE(game::IsGameRunning(processes, 1));
    EXPECT_EQ(processes.snapshots, 2);
}

// Only a client that was not running when the games before were noted counts: told by id and start
// time, so an id that an ended client's successor got counts as new, and so does a start time that
// another id had.
TEST(IsGameRunning, ClientsRunningBeforeDoNotCount) {
    struct Case {
        const char* what;
        void (*after)(fakes::FakeProcessList&);
        bool running;
    };
    const Case cases[] = {
        {"the one before runs on", [](fakes::FakeProcessList&) {}, false},
        {"another program starts", [](fakes::FakeProcessList& p) { p.Start("bash"); }, false},
        {"a second client starts", [](fakes::FakeProcessList& p) { p.Start("horizons.exe"); }, true},
        {"the one before ended, a new one has its id",
         [](fakes::FakeProcessList& p) {
             p.End(100);
             p.Start("horizons.exe", Install::Same, 100);
         },
         true},
        {"a new one with the start time of the one before",
         [](fakes::FakeProcessList& p) {
             p.running.push_back({{555, 1, "horizons.exe"}});
         },
         true},
        {"the one before ended", [](fakes::FakeProcessList& p) { p.End(100); }, false},
    };
    for (const Case& c : cases) {
        fakes::FakeProcessList processes;
        ASSERT_EQ(processes.Start("horizons.exe").id, 100);
        processes.Start("init");
        const game::GamesBefore before = game::GamesBefore::Now(processes);
        EXPECT_EQ(before.Count(), 1u);
        c.after(processes);
        EXPECT_EQ(game::IsGameRunning(processes, 1, before), c.running) << c.what;
    }

    // None noted, as when that snapshot failed: every client counts.
    fakes::FakeProcessList processes;
    processes.failSnapshot = true;
    const game::GamesBefore none = game::GamesBefore::Now(processes);
    processes.failSnapshot = false;
    processes.Start("horizons.exe");
    EXPECT_TRUE(game::IsGameRunning(processes, 1, none));
}

// The clients of the installation are those that run from it and those that cannot be told; the
// question goes only to the clients, with the prefix and the folder as given.
TEST(GamesOfInstall, TheClientsThatRunFromItOrMay) {
    fakes::FakeProcessList processes;
    processes.Start("horizons.exe", Install::Same);
    processes.Start("horizons.exe", Install::Other);
    processes.Start("bash", Install::Same);
    processes.Start("horizons.exe", Install::Unknown);
    const std::vector<platform::RunningProcess> games = game::GamesOfInstall(processes, "/w", "/w/drive_c/H");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].id, 100);
    EXPECT_EQ(games[1].id, 103);
    EXPECT_EQ(processes.installsAsked, (std::vector<std::string>(3, "/w|/w/drive_c/H")));

    processes.failSnapshot = true;
    EXPECT_TRUE(game::GamesOfInstall(processes, "/w", "/w/drive_c/H").empty());
}

}  // namespace
