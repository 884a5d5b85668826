// Two games at once: one account's game runs while the player logs in with another.

#include "e2e/failures_fixture.h"

using namespace e2e;

namespace {

class TwoGames : public Failures {
protected:
    void TearDown() override {
        otherGame.Stop();
        Failures::TearDown();
    }

    // Another account's game, started from the game folder as the site starts one; it runs until the test
    // ends it.
    void StartOtherGame() {
        otherGame = Program((game / "horizons.exe").string(),
                            {"-launcher", "-account", "other", "--stay-seconds=600"}, game.string(),
                            commonEnvironment, (root.path() / "other-game.out").string());
        ASSERT_TRUE(WaitUntil([&] { return Holds(ReadBytes(game / "client.log"), " started "); }, 10s))
            << ReadBytes(game / "client.log");
    }

    Program otherGame;
};

}  // namespace

// The site starts no game for this login: the game already running is not taken for it, so the run
// ends as one that never saw its game, captures nothing from the other game and says why.
TEST_F(TwoGames, AGameRunningBeforeTheStartButtonDoesNotFinishTheWebLogin) {
    StartOtherGame();
    StartSite({"--no-start"});
    Settings("0\r\n2\r\n0\r\n0\r\n1\r\n");  // no timing delay, 2 retries, Close IE on Launch on
    Open();
    Keys({"Return"});
    const std::string text = ReadAndCloseBox(60s);
    EXPECT_TRUE(Opens(text,
                      "waiting for the game: the game client (horizons.exe) was not seen running after 3 "
                      "checks."))
        << text;
    EXPECT_TRUE(Holds(text, "A game client was already running when the start button was pressed")) << text;
    EXPECT_TRUE(Holds(text, "left open")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
    EXPECT_FALSE(OurBrowsers().empty());
    EXPECT_TRUE(otherGame.Running());
}

// Express login with a game of the same folder running asks before it writes the preference file: No
// leaves it as it was and the dialog open; Yes writes it and starts the game.
TEST_F(TwoGames, ExpressLoginWhileTheGameRunsAsksBeforeItWritesThePreferenceFile) {
    Settings("1500\r\n30\r\n0\r\n1\r\n1\r\n");
    WriteBytes(launcher / "Hero.def",
               " \tstring userName = \"demo\"\r\n\tstring password = \"\"\r\n"
               "\tbool requireCommandLineParams = false\r\n");
    StartOtherGame();
    const std::string prefsBefore = ReadBytes(game / "ClientPrefs.def");
    Open();
    Keys({"Tab", "Tab", "space"});                      // past SETTINGS to "Express  Login"
    const std::string question = ReadAndCloseBox(15s);  // Enter answers No
    EXPECT_TRUE(Opens(question, "The game runs already from the installation")) << question;
    EXPECT_TRUE(Holds(question, "process " + std::to_string(otherGame.pid()) + ")")) << question;
    EXPECT_FALSE(Holds(question, kPassword));
    ASSERT_TRUE(orvelin.Running());
    EXPECT_EQ(ReadBytes(game / "ClientPrefs.def"), prefsBefore);
    EXPECT_FALSE(Holds(ReadBytes(game / "client.log"), "login="));

    Focus(main);
    Keys({"space"});  // the express button still has the focus
    const std::string box = WaitForOtherWindow(orvelin.pid(), main, 15s);
    ASSERT_FALSE(box.empty());
    Focus(box);
    Keys({"alt+y"});
    ExpectEndWithStatus(0);
    EXPECT_TRUE(WaitUntil([&] { return Holds(ReadBytes(game / "client.log"), "login="); }, 10s));
    EXPECT_TRUE(Holds(ReadBytes(game / "client.log"), "login=accepted")) << ReadBytes(game / "client.log");
    EXPECT_TRUE(otherGame.Running());
}
