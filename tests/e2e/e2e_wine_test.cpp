// The hand-off to the real game's kind of client: a Windows program under real Wine, in a Wine prefix
// of the test's own. The client itself records where it ran, how it was called and what it read.

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"
#include "platform/linux/proc_fs_process_list.h"

using namespace e2e;

namespace {

// The game folder as the Windows client sees it.
const char* const kWindowsGameFolder = "C:\\Program Files\\Artifact Entertainment\\Horizons";

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (candidate.starts_with("/") && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Wine : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) {
            return;
        }
#ifndef ORVELIN_WINDOWS_CLIENT_PROGRAM
        GTEST_SKIP() << "the Windows client is not built (no mingw-w64 cross compiler; scripts/bootstrap "
                        "installs g++-mingw-w64-x86-64)";
#else
        wine = FindOnPath("wine");
        wineboot = FindOnPath("wineboot");
        wineserver = FindOnPath("wineserver");
        if (wine.empty() || wineboot.empty() || wineserver.empty()) {
            GTEST_SKIP() << "Wine is not installed (scripts/bootstrap installs Debian's wine and wine64)";
        }
        // Quiet, and without the prompts to install Mono and Gecko, which nothing here needs.
        commonEnvironment = {
            {"WINEPREFIX", prefix.string()}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
        // The prefix is made off the display, so no window of Wine's lands among the program's.
        std::map<std::string, std::string> bootEnvironment = commonEnvironment;
        bootEnvironment["DISPLAY"] = "";
        prefixMade = true;
        const auto started = std::chrono::steady_clock::now();
        Program boot(wineboot, {"--init"}, root.path().string(), bootEnvironment,
                     (root.path() / "wineboot.out").string());
        ASSERT_TRUE(boot.WaitForExit(120s)) << ReadBytes(root.path() / "wineboot.out");
        ASSERT_EQ(boot.status(), 0) << ReadBytes(root.path() / "wineboot.out");
        // The registry reaches the disk only when the server ends; the system folder is there at once.
        ASSERT_TRUE(fs::exists(prefix / "drive_c" / "windows" / "system32" / "kernel32.dll"))
            << ReadBytes(root.path() / "wineboot.out");
        RecordProperty("wineboot_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           std::chrono::steady_clock::now() - started)
                                                           .count()));
        fs::copy_file(ORVELIN_WINDOWS_CLIENT_PROGRAM, game / "horizons.exe",
                      fs::copy_options::overwrite_existing);
#endif
    }

    // Every Wine process of the prefix ends with its server, whatever the test left running.
    void TearDown() override {
        EndToEnd::TearDown();
        if (!prefixMade) {
            return;
        }
        Program kill(wineserver, {"-k"}, root.path().string(), commonEnvironment,
                     (root.path() / "wineserver.out").string());
        kill.WaitForExit(10s);
        if (!WaitUntil([&] { return WineProcesses().empty(); }, 10s)) {
            const std::vector<pid_t> left = WineProcesses();
            for (pid_t pid : left) {
                ::kill(pid, SIGKILL);
            }
            ADD_FAILURE() << left.size() << " Wine processes outlived wineserver -k";
        }
    }

    // The processes that run in this test's prefix: Wine hands its environment on to all of them.
    std::vector<pid_t> WineProcesses() const {
        const std::string marker = "WINEPREFIX=" + prefix.string();
        std::vector<pid_t> found;
        DIR* dir = opendir("/proc");
        if (!dir) {
            return found;
        }
        while (const dirent* entry = readdir(dir)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0) {
                continue;
            }
            const std::string environ = ReadBytes(fs::path("/proc") / entry->d_name / "environ");
            for (size_t start = 0; start < environ.size();) {
                size_t end = environ.find('\0', start);
                if (end == std::string::npos) {
                    end = environ.size();
                }
                if (environ.compare(start, end - start, marker) == 0) {
                    found.push_back(pid);
                }
                start = end + 1;
            }
        }
        closedir(dir);
        return found;
    }

    // What /proc says of a running Windows client: its short name, what it executes, its command line.
    std::string DescribeClients() const {
        std::string text;
        for (pid_t pid : WineProcesses()) {
            const fs::path folder = fs::path("/proc") / std::to_string(pid);
            std::string comm = ReadBytes(folder / "comm");
            if (!Holds(comm, "horizons")) {
                continue;
            }
            std::error_code ignored;
            std::string cmdline = ReadBytes(folder / "cmdline");
            std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
            const fs::path exe = fs::read_symlink(folder / "exe", ignored);
            text += "comm=" + comm.substr(0, comm.find('\n')) + " exe-name=" + exe.filename().string() +
                    " exe=" + exe.string() + " cmdline=" + cmdline + "\n";
        }
        return text;
    }

    void Settings(const std::string& numbers) {
        WriteBytes(launcher / "OV.ini", numbers + kAccount + "\r\n");
    }

    // Express mode on, and a template for the character.
    void ExpressReady() {
        Settings("1500\r\n30\r\n0\r\n1\r\n1\r\n");
        WriteBytes(launcher / "Hero.def",
                   " \tstring userName = \"demo\"\r\n\tstring password = \"\"\r\n"
                   "\tbool requireCommandLineParams = false\r\n\tbool netEnabled = true\r\n");
    }

    // The main dialog with the account, the password and the character typed, the focus on the character.
    void Open(const std::map<std::string, std::string>& extraEnvironment = {}) {
        StartOrvelin(extraEnvironment);
        main = MainWindow();
        ASSERT_FALSE(main.empty());
        Keys({"Tab", "Tab", "Tab"});
        Type(kAccount);
        Keys({"Tab"});
        Type(kPassword);
        Keys({"Tab"});
        Type(kCharacter);
    }

    std::string WaitForClientLog(const std::string& part, std::chrono::milliseconds limit) {
        WaitUntil([&] { return Holds(ReadBytes(game / "client.log"), part); }, limit);
        return ReadBytes(game / "client.log");
    }

    std::string wine, wineboot, wineserver, main;
    bool prefixMade = false;
};

}  // namespace

TEST_F(Wine, ExpressLoginStartsTheWindowsClientInItsFolderWithThePassword) {
    ExpressReady();
    Open();
    const auto pressed = std::chrono::steady_clock::now();
    Keys({"Tab", "Tab", "space"});  // past SETTINGS to "Express  Login"
    ASSERT_TRUE(orvelin.WaitForExit(20s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 0);

    const std::string log = WaitForClientLog("login=", 30s);
    RecordProperty("client_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now() - pressed)
                                                     .count()));
    // Its own working folder, as Wine shows it to the game; nothing on its command line.
    EXPECT_TRUE(Holds(log, std::string("folder=\"") + kWindowsGameFolder + "\" arguments=0 prefs=read"))
        << log;
    EXPECT_TRUE(Holds(log, std::string("file=\"") + kWindowsGameFolder + "\\ClientPrefs.def\"")) << log;
    EXPECT_TRUE(
        Holds(log, "requireCommandLineParams=false netEnabled=true account=\"demo\" password=present"))
        << log;
    EXPECT_TRUE(Holds(log, "login=accepted")) << log;
    EXPECT_FALSE(Holds(log, kPassword));
    EXPECT_TRUE(Holds(ReadBytes(game / "ClientPrefs.def"),
                      std::string("\tstring password = \"") + kPassword + "\"\r\n"));
}

TEST_F(Wine, WebLoginSeesTheWineProcessThenClosesTheBrowserAndCaptures) {
    StartSite();
    Settings("0\r\n30\r\n0\r\n0\r\n1\r\n");  // no timing delay; Close IE on Launch on
    Open();
    const auto pressed = std::chrono::steady_clock::now();
    Keys({"Return"});
    ASSERT_TRUE(orvelin.WaitForExit(60s)) << ReadBytes(root.path() / "orvelin.out");
    RecordProperty("login_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - pressed)
                                                    .count()));
    EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");

    // The client the site started runs on under Wine (it stays 8 s), and the program's own process list
    // names it as the game. The program may see its process before Wine has brought the client as far as
    // its first log line, so the line is waited for.
    const std::string log = WaitForClientLog("started folder=", 20s);
    EXPECT_TRUE(Holds(log, std::string("started folder=\"") + kWindowsGameFolder +
                               "\" arguments=5 \"-launcher\" \"-account\" \"demo\" \"-character\" \"Hero\""))
        << log << ReadBytes(root.path() / "site.log");
    EXPECT_FALSE(Holds(log, "ended")) << "the program had to see the client while it ran";
    const std::string clients = DescribeClients();
    EXPECT_TRUE(Holds(clients, "comm=horizons.exe exe-name=wine")) << clients;  // the Wine loader
    std::vector<platform::RunningProcess> running;
    platform::ProcFsProcessList processes;
    ASSERT_TRUE(processes.Snapshot(running));
    EXPECT_TRUE(std::any_of(running.begin(), running.end(), [](const platform::RunningProcess& process) {
        return process.executableName == "horizons.exe";
    })) << clients;

    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 5s));
    const std::string capturedTemplate = ReadBytes(launcher / "Hero.def");
    EXPECT_TRUE(Holds(capturedTemplate, " \tstring userName = \"demo\"\r\n")) << capturedTemplate;
    EXPECT_TRUE(Holds(capturedTemplate, "\tbool requireCommandLineParams = false\r\n")) << capturedTemplate;
    EXPECT_FALSE(Holds(capturedTemplate, kPassword));
    EXPECT_FALSE(Holds(ReadBytes(root.path() / "site.log"), kPassword));
}

// A player who keeps the game in a Lutris prefix and has no WINEPREFIX: ORVELIN finds the game there, and
// Wine runs it in that prefix, not in a ~/.wine of its own making.
TEST_F(Wine, ExpressLoginFindsTheGameInALutrisPrefix) {
    // The test's prefix becomes a Lutris one once its server has ended, so that it is whole on disk.
    Program wait(wineserver, {"-w"}, root.path().string(), commonEnvironment,
                 (root.path() / "wineserver.out").string());
    ASSERT_TRUE(wait.WaitForExit(30s));
    const fs::path home = root.path() / "home";
    fs::create_directories(home / "Games");
    fs::rename(prefix, home / "Games" / "horizons");
    prefix = home / "Games" / "horizons";
    game = prefix / "drive_c" / "Program Files" / "Artifact Entertainment" / "Horizons";
    commonEnvironment["WINEPREFIX"] = prefix.string();  // where the test ends every Wine process
    ExpressReady();
    Open({{"WINEPREFIX", ""}, {"HOME", home.string()}, {"XDG_DATA_HOME", ""}});
    Keys({"Tab", "Tab", "space"});  // past SETTINGS to "Express  Login"
    ASSERT_TRUE(orvelin.WaitForExit(20s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 0);

    const std::string log = WaitForClientLog("login=", 30s);
    EXPECT_TRUE(Holds(log, std::string("folder=\"") + kWindowsGameFolder + "\" arguments=0 prefs=read"))
        << log;
    EXPECT_TRUE(Holds(log, "login=accepted")) << log;
    EXPECT_FALSE(fs::exists(home / ".wine"));
}

// Another account's Windows client runs in the prefix under Wine, from the same game folder: express
// login asks before it writes the preference file, and No leaves the file as it was.
TEST_F(Wine, ExpressLoginAsksFirstWhileTheWindowsClientRunsInThePrefix) {
    ExpressReady();
    Program client(wine, {(game / "horizons.exe").string(), "-launcher", "--stay-seconds=600"}, game.string(),
                   commonEnvironment, (root.path() / "running-client.out").string());
    ASSERT_TRUE(Holds(WaitForClientLog(" started ", 30s), " started "))
        << ReadBytes(root.path() / "running-client.out");
    const std::string prefsBefore = ReadBytes(game / "ClientPrefs.def");
    Open();
    Keys({"Tab", "Tab", "space"});  // past SETTINGS to "Express  Login"
    const std::string box = WaitForOtherWindow(orvelin.pid(), main, 15s);
    ASSERT_FALSE(box.empty()) << ReadBytes(root.path() / "orvelin.out");
    const std::string question = MessageBoxText(box);
    EXPECT_TRUE(Holds(question, "The game runs already from the installation")) << question;
    Focus(box);
    Keys({"Return"});  // No
    EXPECT_TRUE(WaitUntil([&] { return WaitForOtherWindow(orvelin.pid(), main, 100ms).empty(); }, 10s));
    Focus(main);
    Keys({"Escape"});
    ASSERT_TRUE(orvelin.WaitForExit(10s));
    EXPECT_EQ(orvelin.status(), 2);
    EXPECT_EQ(ReadBytes(game / "ClientPrefs.def"), prefsBefore);
    EXPECT_FALSE(Holds(ReadBytes(game / "client.log"), "login="));
}
