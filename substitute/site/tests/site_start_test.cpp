// The start button and the site's faults: the client started from the game folder, detached, with the
// launcher's arguments, and never a password in the log.
#include <signal.h>
#include <unistd.h>

#include "site_fixture.h"

namespace {

// The tests act over HTTP and judge a start by three traces: the page sent back, the record the
// started program leaves, and the site's log.
class SiteStartTest : public SiteFixture {
protected:
    // Sends name, password and character together and no cookie, so a start here rests on the
    // credentials in the form alone. The result is empty when no response came, which is why
    // callers assert it before they read the status.
    httplib::Result PressStart(const std::string& user, const std::string& pass,
                               const std::string& character) {
        return Client().Post(
            "/start",
            httplib::Params{{"character", character}, {"user", user}, {"pass", pass}, {"btnStart", ""}});
    }
};

TEST_F(SiteStartTest, StartStartsTheClientDetachedWithLauncherArguments) {
    StartSite();
    const auto res = PressStart("Dana", "dana pass", "Dana the Bold");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("The game is starting"), std::string::npos);

    // The started program writes its record in its own time, so the test waits for it and does not
    // read it as soon as the page arrives.
    const std::string record = AwaitStartRecord();
    // The path is made canonical because a process is told its working directory with symbolic
    // links resolved. The newline at the end keeps a folder below this one from matching.
    EXPECT_NE(record.find("cwd=" + std::filesystem::canonical(GameDir()).string() + "\n"), std::string::npos);
    // One search over all five lines checks their order too. A character name split at its spaces
    // would give "arg=Dana", "arg=the" and "arg=Bold" and not match.
    EXPECT_NE(record.find("arg=-launcher\narg=-account\narg=Dana\narg=-character\narg=Dana the Bold\n"),
              std::string::npos)
        << record;
    EXPECT_EQ(record.find("dana pass"), std::string::npos);
    // A session of its own, and none of the site's sockets or files.
    EXPECT_EQ(record.find("sid=" + std::to_string(getsid(0)) + "\n"), std::string::npos);
    // Linux shows an open socket among a process's descriptors as "socket:[number]", so the bare
    // prefix finds whichever one was inherited.
    EXPECT_EQ(record.find("socket:"), std::string::npos) << record;
    EXPECT_EQ(record.find("site.log"), std::string::npos) << record;
    EXPECT_NE(ReadFile(LogPath()).find("client started for account \"Dana\" character \"Dana the Bold\""),
              std::string::npos);
}

TEST_F(SiteStartTest, ClientCanBeStoppedThoughTheSiteBlocksItsStopSignals) {
    // As the site's main does before its threads exist; they inherit the mask.
    sigset_t stopSignals, before;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // A new thread takes the signal mask of the thread that creates it, so the block must be in
    // place before StartSite and may be lifted for the test's own thread after it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
    auto* pipeBefore = signal(SIGPIPE, SIG_IGN);
    StartSite();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    signal(SIGPIPE, pipeBefore);

    ASSERT_TRUE(PressStart("Dana", "dana pass", "Dana"));
    const std::string record = AwaitStartRecord();
    // The mask is in hexadecimal with signal n at bit n-1. SIGHUP (1) and SIGTERM (15) left
    // blocked would read 0000000000004001, and since a blocked mask outlives exec the client could
    // then not be stopped by them.
    EXPECT_NE(record.find("SigBlk:\t0000000000000000\n"), std::string::npos) << record;
    // Ignored signals stay ignored across exec as well, unlike handlers, which are reset. SIGPIPE
    // (13) would show here as 0000000000001000.
    EXPECT_NE(record.find("SigIgn:\t0000000000000000\n"), std::string::npos) << record;
}

TEST_F(SiteStartTest, StartChecksTheCredentialsAgain) {
    StartSite();
    struct Case {
        std::string what, user, pass, character;
    };
    // Each row spoils one part of the form. In the third the name and password belong together,
    // and it is the character that is not alice's, so checking the password alone would let it
    // through.
    for (const Case& c : {Case{"wrong password", "Dana", "dana", "Dana"},
                          Case{"no such account", "nobody", "dana pass", "Dana"},
                          Case{"someone else's character", "alice", "S3cret-Alice!", "Dana"},
                          Case{"no character", "Dana", "dana pass", ""}}) {
        SCOPED_TRACE(c.what);
        const auto res = PressStart(c.user, c.pass, c.character);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        EXPECT_EQ(FirstInput(WalkHtml(res->body), "name", "*"), nullptr);
    }
    // The client would have been started by now: the start is done before the page is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One look after the loop covers all four refusals, as a client started by one of them would
    // have left the record.
    EXPECT_FALSE(std::filesystem::exists(StartRecord()));
}

TEST_F(SiteStartTest, LoginWithWrongCredentialsGivesAPageWithoutInputs) {
    StartSite();
    // The first two rows differ from alice's real credentials in the case of one letter, first in
    // the password and then in the name: both are compared exactly.
    for (const auto& [user, pass] : std::vector<std::pair<std::string, std::string>>{
             {"alice", "s3cret-alice!"}, {"Alice", "S3cret-Alice!"}, {"nobody", ""}, {"", ""}}) {
        SCOPED_TRACE(user + "/" + pass);
        const auto res = Login(user, pass);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        // A refused login must not hand out a session.
        EXPECT_FALSE(res->has_header("Set-Cookie"));
        const auto elements = WalkHtml(res->body);
        EXPECT_EQ(FirstInput(elements, "name", "*"), nullptr);
        // Bob is a character of alice's, so his name on the page would tell a stranger what the
        // account holds.
        EXPECT_EQ(FirstByInnerHtml(elements, "Bob"), nullptr);
    }
}

// The credentials are good and the page is the usual one. That nothing was tried shows in the 200,
// because the same missing folder gives 500 in the next test, where noStart is off.
TEST_F(SiteStartTest, NoStartShowsTheStartingPageAndStartsNothing) {
    site::SiteOptions options;
    options.noStart = true;
    options.gameDir = (m_dir.Path() / "no-game-here").string();  // a start attempt would fail with 500
    StartSite(options);
    const auto res = PressStart("Dana", "dana pass", "Dana");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("The game is starting"), std::string::npos);
    EXPECT_NE(ReadFile(LogPath()).find("not carried out"), std::string::npos);
}

TEST_F(SiteStartTest, ClientThatCannotStartGivesAnErrorPage) {
    site::SiteOptions options;
    options.gameDir = (m_dir.Path() / "no-game-here").string();
    StartSite(options);
    const auto res = PressStart("Dana", "dana pass", "Dana");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_NE(ReadFile(LogPath()).find("failed: cannot enter the game folder"), std::string::npos);
}

// A Windows client is handed to the first wine on PATH, in the game folder, with the same arguments.
TEST_F(SiteStartTest, WindowsClientIsStartedThroughWine) {
    StartSite();
    WriteFile(GameDir() / "horizons.exe", std::string("MZ") + std::string(62, '\0'));
    const std::filesystem::path bin = m_dir.Path() / "bin";
    std::filesystem::create_directory(bin);
    // The script writes to a second name and then renames it, so a reader waiting for started.txt
    // cannot find it half written. Both names are relative and land in the folder the script was
    // started in.
    WriteFile(bin / "wine",
              "#!/bin/sh\n"
              "{ echo \"cwd=$(pwd)\"; for a in \"$@\"; do echo \"arg=$a\"; done; } > started.part\n"
              "mv started.part started.txt\n");
    std::filesystem::permissions(bin / "wine", std::filesystem::perms::owner_all);
    // Copied into a string because setenv below may make the pointer from getenv stale. An unset
    // PATH gives null, from which no string may be built.
    const std::string pathBefore = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        std::string path;
        int status;
    };
    for (const Case& c : {Case{bin.string() + ":" + pathBefore, 200}, Case{m_dir.Path().string(), 500}}) {
        SCOPED_TRACE(c.path);
        setenv("PATH", c.path.c_str(), 1);
        const auto res = PressStart("Dana", "dana pass", "Dana");
        // The environment belongs to the whole process, site and test alike. It is put back before
        // the assertion, which may leave the test.
        setenv("PATH", pathBefore.c_str(), 1);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    const std::string game = std::filesystem::canonical(GameDir()).string();
    EXPECT_EQ(AwaitStartRecord(),
              "cwd=" + game + "\narg=" + GameDir().string() +
                  "/horizons.exe\narg=-launcher\narg=-account\narg=Dana\narg=-character\narg=Dana\n");
    EXPECT_NE(ReadFile(LogPath()).find("it is a Windows program and there is no wine on PATH"),
              std::string::npos);
}

TEST_F(SiteStartTest, NoFormShowsALoginPageWithoutInputs) {
    site::SiteOptions options;
    options.noForm = true;
    StartSite(options);
    const auto res = Client().Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(FirstInput(WalkHtml(res->body), "name", "*"), nullptr);
}

TEST_F(SiteStartTest, RedirectSendsTheLoginPageElsewhere) {
    site::SiteOptions options;
    // Nothing has to listen at this address: the client does not follow the redirect, so the test
    // sees the 302 itself.
    options.redirectTo = "http://127.0.0.1:1/elsewhere";
    StartSite(options);
    const auto res = Client().Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 302);
    EXPECT_EQ(res->get_header_value("Location"), "http://127.0.0.1:1/elsewhere");
}

TEST_F(SiteStartTest, DelayHoldsEveryResponseAndStopEndsIt) {
    site::SiteOptions options;
    options.delayMs = 300;
    StartSite(options);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(Client().Get("/"));
    ASSERT_TRUE(Login("Dana", "dana pass"));
    // Two requests at 300 ms each take at least 600 ms; a delay applied to just one of them would
    // fall short.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(600));
    m_server->Stop();

    // A stop does not sit out a pending delay.
    options.delayMs = 600000;
    StartSite(options);
    std::thread request([this] { Client().Get("/"); });
    // Gives the request time to reach the site and enter its delay before the stop is asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto stopAsked = std::chrono::steady_clock::now();
    m_server->Stop();
    // The delay is ten minutes, so 30 seconds tells the two apart even on a slow machine. The
    // check does not leave the test on failure, since the thread must still be joined.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(30));
    request.join();
}

// A held path gets its answer only at the stop, and the log says when the hold began; other pages are
// answered as ever meanwhile.
TEST_F(SiteStartTest, HeldPathIsAnsweredOnlyAtTheStop) {
    site::SiteOptions options;
    options.holdPath = "/characters";
    StartSite(options);
    // Stays empty if no answer comes, which the last check tells apart from a wrong status. It is
    // read after the join, so the two threads never touch it at once.
    std::optional<int> heldStatus;
    std::thread held([this, &heldStatus] {
        httplib::Client client("127.0.0.1", m_server->Port());
        if (auto res = client.Get("/characters")) {
            heldStatus = res->status;
        }
    });
    // Waits up to 500 times 10 ms, about 5 seconds, for the hold to begin. Without this the checks
    // below could pass before the request had even arrived.
    for (int i = 0; i < 500 && ReadFile(LogPath()).find("holding GET /characters\n") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(ReadFile(LogPath()).find("holding GET /characters\n"), std::string::npos);
    const auto login = Client().Get("/");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    // An answered request is logged with its status, so the absence of this line shows that the
    // path is still held.
    EXPECT_EQ(ReadFile(LogPath()).find("GET /characters 403"), std::string::npos);
    m_server->Stop();
    held.join();
    // Answered once the stop let it go: the page of one who is not signed in.
    EXPECT_EQ(heldStatus, std::optional<int>(403));
}

TEST_F(SiteStartTest, LogNamesEveryRequestAndNoPassword) {
    StartSite();
    const std::string password = "S3cret-Alice!";
    Client().Get("/");
    Login("alice", "wrong-" + password);
    Login(password, password);  // the password typed into the name box as well
    const auto login = Login("alice", password);
    // Here the password stands in the address. The log line expected below, "GET /start 200", has
    // the path without its query.
    Client().Get("/start?character=Bob&pass=" + password, {{"Cookie", SessionCookie(login)}});
    PressStart("alice", password, "Bob");
    AwaitStartRecord();
    m_server->Stop();

    const std::string log = ReadFile(LogPath());
    // Searches for the beginning of the password, which is part of each spelling sent above, the
    // wrong one included.
    EXPECT_EQ(log.find("S3cret"), std::string::npos) << log;
    // The unknown name is not repeated in its log line, as it may be a password typed into the
    // wrong box. A known account is named.
    for (const char* line :
         {"GET / 200\n", "POST /login 403\n", "POST /login 200\n", "GET /start 200\n", "POST /start 200\n",
          "login refused: no such account\n", "login refused: wrong password for account \"alice\"\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

}  // namespace
