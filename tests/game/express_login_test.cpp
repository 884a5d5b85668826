#include "game/express_login.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "fakes/fake_drive_map.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_process_list.h"
#include "game/previous_prefs.h"
#include "platform/linux/posix_launcher.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty game folder under a temporary root. Only the spelling "horizons", used
// for the preference file, is created; the client's folder is spelled "Horizons", which need not
// exist because the fake launcher does not go there.
class LaunchExpressTest : public testing::Test {
protected:
    void SetUp() override {
        drives.root = temp.path().string();
        prefsFile = temp.path() / "Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
        fs::create_directories(prefsFile.parent_path());
    }
    testsupport::ScopedTempDir temp;  // also the current directory, where templates are
    fakes::FakeDriveMap drives;
    fakes::FakeLauncher launcher;
    fs::path prefsFile;
};

TEST_F(LaunchExpressTest, WritesThePreferenceFileThenStartsTheClientFromItsFolder) {
    // The template mixes the cases the rewriting must tell apart: two password lines to fill in, a
    // comment that mentions the password, a "Password" key in another letter case, a bare \n
    // ending and a last line with no ending.
    const std::string templateBytes =
        " \tstring userName = \"wanderer\"\r\n"
        "\tstring password = \"\"\r\n"
        "\tbool savePassword = true\r\n"
        "// The password is only kept when savePassword is true.\r\n"
        "\tstring Password = \"other\"\r\n"
        "\r\n"
        "\tstring password = \"left from an old template\"\n"
        "\tbool netEnabled = true";
    testsupport::WriteBytes("Aldric.def", templateBytes);
    // Both lowercase password lines are filled in and every line now ends in \r\n, including the
    // one that ended in \n and the last one. The password goes in raw: its quote and backslash are
    // not escaped and its %d is not expanded.
    const std::string expected =
        " \tstring userName = \"wanderer\"\r\n"
        "\tstring password = \"p\"%d\\x%\"\r\n"
        "\tbool savePassword = true\r\n"
        "// The password is only kept when savePassword is true.\r\n"
        "\tstring Password = \"other\"\r\n"
        "\r\n"
        "\tstring password = \"p\"%d\\x%\"\r\n"
        "\tbool netEnabled = true\r\n";
    std::string seenAtStart;
    // Reading the file inside the spawn hook shows what a client would find at its first moment,
    // which a check after LaunchExpress returns could not prove.
    launcher.onSpawn = [&] { seenAtStart = testsupport::ReadBytes(prefsFile); };

    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "p\"%d\\x%");
    EXPECT_TRUE(result.Started());
    EXPECT_EQ(seenAtStart, expected);  // complete before the client starts
    struct stat info;
    ASSERT_EQ(stat(prefsFile.c_str(), &info), 0);
    // The file holds the password in plain text, so it is readable and writable by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[0].what, "chdir");
    EXPECT_EQ(launcher.calls[0].path, drives.root + "/Program Files/Artifact Entertainment/Horizons");
    EXPECT_EQ(launcher.calls[1].what, "spawn");
    // The client is spawned by its bare name, so the change of directory must come first for the
    // name to mean the game's copy.
    EXPECT_EQ(launcher.calls[1].path, "horizons.exe");
    EXPECT_EQ(launcher.calls[1].arguments, std::vector<std::string>{"horizons.exe"});
    EXPECT_TRUE(launcher.calls[1].environment.empty());              // a map without a prefix names none
    EXPECT_EQ(testsupport::ReadBytes("Aldric.def"), templateBytes);  // the template is only read
    // The check before the write gets the folder by its full path, as the current directory has
    // not changed at that point. Checks are recorded apart from calls, which is why calls holds
    // two entries.
    EXPECT_EQ(launcher.checks, std::vector<std::string>{launcher.calls[0].path + "|horizons.exe"});
    EXPECT_EQ(launcher.currentDirectory, launcher.calls[0].path);  // the client's folder stays current

    // A failed change of directory goes unnoticed, and a second run writes the same file.
    launcher.chdirSucceeds = false;
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "Aldric", "p\"%d\\x%").Started());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), expected);
}

// An empty character box names the template ".def"; an empty password gives two quotes side by side.
TEST_F(LaunchExpressTest, EmptyCharacterAndPassword) {
    testsupport::WriteBytes(".def", "\tstring password = \"x\"\r\n");
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "", "").Started());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"\"\r\n");
}

TEST_F(LaunchExpressTest, UnwritablePreferenceFileStartsNothing) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    // The template can still be read and the fake launcher's check still passes, so writing the
    // preference file is the first step that can fail.
    fs::remove_all(temp.path() / "Program Files");  // no game folder
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::PrefsNotWritable);
    EXPECT_EQ(result.fileName, prefsFile.string());
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(launcher.calls.empty());
    const std::string text = game::ExpressFailureText(result);
    EXPECT_NE(text.find(prefsFile.string()), std::string::npos);
    EXPECT_NE(text.find(result.reason), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

// A game running from the installation is asked about once the start is known to be possible and
// before anything is written, with the prefix and game folder of the start; No leaves the preference
// file and the directory as they were. Games of other installations are not asked about.
TEST_F(LaunchExpressTest, AGameOfTheInstallationRunningIsAskedAboutBeforeTheFileIsWritten) {
    using Install = platform::ProcessInstall;
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    drives.prefix = "/home/p/.wine";
    fakes::FakeProcessList processes;
    processes.Start("horizons.exe", Install::Other);
    processes.Start("bash");
    std::vector<std::vector<platform::RunningProcess>> asked;
    bool answer = false;
    game::RunningGameCheck check;
    check.processes = &processes;
    check.goOn = [&](const std::vector<platform::RunningProcess>& games) {
        asked.push_back(games);
        EXPECT_EQ(launcher.checks.size(), 1u);  // the start is known to be possible
        EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
        return answer;
    };
    const std::string folder = drives.root + "/Program Files/Artifact Entertainment/Horizons";

    // Only another installation's game: nothing to ask.
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "Aldric", "secret", check).Started());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(processes.installsAsked, std::vector<std::string>{"/home/p/.wine|" + folder});

    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    launcher = {};
    const platform::RunningProcess running = processes.Start("horizons.exe", Install::Same);
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret", check);
    EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::vector<platform::RunningProcess>{running});
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    EXPECT_EQ(game::ExpressFailureText(result).find("secret"), std::string::npos);

    answer = true;
    launcher = {};
    EXPECT_TRUE(game::LaunchExpress(drives, launcher, "Aldric", "secret", check).Started());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"secret\"\r\n");

    const std::string question = game::GameRunsQuestion({running, {7, 1, "horizons.exe"}});
    EXPECT_NE(question.find("(horizons.exe, process 102, 7)"), std::string::npos) << question;
}

TEST_F(LaunchExpressTest, UnreadableTemplateLeavesThePreferenceFileAsItWas) {
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    // The character name goes into the file name as it is typed: "sub/Aldric" becomes
    // "sub/Aldric.def", in a folder that does not exist, and fails like a plain missing template.
    for (const char* character : {"Aldric", "sub/Aldric"}) {
        game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, character, "secret");
        EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::TemplateNotReadable) << character;
        EXPECT_EQ(result.fileName, std::string(character) + ".def");
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    // One entry means that just the old preference file is there: the template is read before
    // anything is created beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(prefsFile.parent_path()), fs::directory_iterator()), 1);
}

// The preference file's folder, with the file's own entries only (no temporary or kept link left).
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to make comparisons with a
    // literal list dependable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using Cause = platform::StartResult::Cause;
using Prefs = game::ExpressLaunchResult::Prefs;

// One way a start can fail, with what the launcher reports and what the player must then be told.
// The same rows serve both for a failure seen by the early check and for one seen at the spawn.
struct FailureCase {
    const char* name;
    Cause cause;
    // Empty when Wine was not involved. It separates the two ExecFailed rows: with a Wine path the
    // message blames the Wine installation, without one it blames the program.
    const char* wine;
    const char* errorText;
    std::vector<std::string> said;  // parts of the message besides the program or folder
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

const FailureCase kFailureCases[] = {
    {"NotFound",
     Cause::NotFound,
     "",
     "",
     {"horizons.exe was found neither", "Check that the game is installed"}},
    {"NotExecutable",
     Cause::NotExecutable,
     "",
     "Permission denied",
     {"may not be run (Permission denied)", "install the game again"}},
    {"NoWine",
     Cause::NoWine,
     "",
     "",
     {"is a Windows program",
      "Install Wine (the Debian package wine) so that ORVELIN can start the Windows game."}},
    {"WineFails",
     Cause::ExecFailed,
     "/usr/bin/wine",
     "Exec format error",
     {"Wine\n/usr/bin/wine\ncould not be started", "(Exec format error)", "Check the Wine installation"}},
    {"ProgramFails",
     Cause::ExecFailed,
     "",
     "No such file or directory",
     {"could not be started (No such file or directory)", "install the game again"}},
    {"NoProcess",
     Cause::ForkFailed,
     "",
     "Resource temporarily unavailable",
     {"could not make a new process", "Close some programs and try again."}},
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the one from LaunchExpressTest.
class StartFailureTest : public LaunchExpressTest, public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        // The base must run first, because it sets drives.root, from which the paths below are
        // built.
        LaunchExpressTest::SetUp();
        testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n\tbool netEnabled = true\r\n");
        gameFolder = drives.root + "/Program Files/Artifact Entertainment/Horizons";
        program = gameFolder + "/horizons.exe";
        // A client that was not found has no program path to report, so that case leaves it empty
        // and the message has to name the folder instead.
        failure = fakes::FakeLauncher::Failure(
            GetParam().cause, GetParam().cause == Cause::NotFound ? "" : program, GetParam().errorText);
        failure.wine = GetParam().wine;
    }
    // Every failure names the program, or the folder it was looked for in, and keeps the password out.
    void ExpectTold(const game::ExpressLaunchResult& result, const std::string& prefsPart) {
        // Shared by both failure tests; prefsPart is the sentence about the preference file, the
        // part of the message that depends on when the failure was seen.
        EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::GameNotStarted);
        EXPECT_FALSE(result.Started());
        const std::string text = game::ExpressFailureText(result);
        EXPECT_TRUE(Holds(text, "The game was not started")) << text;
        // The line breaks on both sides matter: program begins with gameFolder, so a bare search
        // for the folder would also succeed on a message that names the program.
        EXPECT_TRUE(Holds(
            text, GetParam().cause == Cause::NotFound ? "\n" + gameFolder + "\n" : "\n" + program + "\n"))
            << text;
        for (const std::string& part : GetParam().said) {
            EXPECT_TRUE(Holds(text, part)) << text;
        }
        EXPECT_TRUE(Holds(text, prefsPart)) << text;
        EXPECT_FALSE(Holds(text, "secret"));
    }
    std::string gameFolder;
    std::string program;
    platform::StartResult failure;
};

// Seen before anything is written (the real check cannot see an exec failure, but the message does not
// depend on when the failure was seen): nothing is written, the directory stays, nothing is started.
TEST_P(StartFailureTest, SeenBeforeTheWriteChangesNothing) {
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    // The early check fails here, so LaunchExpress must stop before it writes, changes directory
    // or spawns.
    launcher.checkResult = failure;
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    ExpectTold(result, "The game preference file was not changed.");
    EXPECT_EQ(result.prefs, Prefs::Unchanged);
    EXPECT_EQ(launcher.checks, std::vector<std::string>{gameFolder + "|horizons.exe"});
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    EXPECT_EQ(Entries(prefsFile.parent_path()), std::vector<std::string>{"ClientPrefs.def"});
}

// Seen only at the start: the previous preference file comes back, bytes and mode, and the launcher's
// folder is current again.
TEST_P(StartFailureTest, SeenAtTheStartPutsThePreferenceFileBack) {
    // These bytes have a bare \n and no final line ending, so a file written again line by line
    // with \r\n would not compare equal afterwards.
    testsupport::WriteBytes(prefsFile, "the previous preferences\n\tstring password = \"old\"");
    // Mode 0640 differs from the 0600 of a newly written file, so finding it again later shows
    // that the old mode came back and not just the old text.
    fs::permissions(prefsFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The check still passes and just the spawn fails, so the new file is already in place when
    // the failure is noticed.
    launcher.spawnResult = failure;
    std::string seenAtStart;
    launcher.onSpawn = [&] { seenAtStart = testsupport::ReadBytes(prefsFile); };
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    // Proves that the old file really had been replaced at the spawn; without this, a launch that
    // never wrote anything would also pass the checks for a restored file.
    EXPECT_EQ(seenAtStart, "\tstring password = \"secret\"\r\n\tbool netEnabled = true\r\n");
    ExpectTold(result, "The game preference file was put back as it was.");
    EXPECT_EQ(result.prefs, Prefs::Restored);
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\n\tstring password = \"old\"");
    EXPECT_EQ(fs::status(prefsFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The old file is kept under a second name during the launch, and that name must be gone once
    // the file is back.
    EXPECT_EQ(Entries(prefsFile.parent_path()), std::vector<std::string>{"ClientPrefs.def"});
    // Into the game folder, the failed spawn, and back again. The way back is needed because
    // templates are opened by relative names, so a second try would otherwise look in the game
    // folder.
    ASSERT_EQ(launcher.calls.size(), 3u);
    EXPECT_EQ(launcher.calls[0].path, gameFolder);
    EXPECT_EQ(launcher.calls[1].what, "spawn");
    EXPECT_EQ(launcher.calls[2].what, "chdir");
    EXPECT_EQ(launcher.calls[2].path, "/home/player/orvelin");
    EXPECT_EQ(launcher.currentDirectory, "/home/player/orvelin");
}

// Each of the six rows runs through both tests above. The row's name becomes part of the test
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Causes, StartFailureTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A game folder that is not there is told with its cause, both for a client that was not found and for
// a preference file that could not be written; with nothing missing the texts stay as they were.
TEST_F(LaunchExpressTest, MissingGameFolderIsToldWithItsCause) {
    using Where = platform::MissingPart::Where;
    struct Case {
        const char* name;
        platform::MissingPart missing;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"NoDefaultPrefix",
         {Where::Prefix, "/home/p/.wine", false, "/home/p/.wine"},
         {"ORVELIN looks for the game in the Wine prefix that WINEPREFIX names; when it is not set, in "
          "~/.wine and then in the Wine prefixes of Lutris (~/Games), Bottles and PlayOnLinux.\n\nThere is "
          "no Wine prefix: WINEPREFIX is not set and ~/.wine does not exist (/home/p/.wine).",
          "If the game is installed in a Wine prefix of your own, set WINEPREFIX to it",
          "install Wine (the Debian package wine), then install the game by running its installer with "
          "wine"}},
        {"NoNamedPrefix",
         {Where::Prefix, "/games/prefix", true, "/games/prefix"},
         {"There is no Wine prefix at\n/games/prefix\nwhich WINEPREFIX names; with WINEPREFIX set, ORVELIN "
          "looks for the game there only.",
          "Set WINEPREFIX"}},
        {"NoDrive",
         {Where::Drive, "/home/p/.wine", false, "/home/p/.wine/drive_c"},
         {"The folder\n/home/p/.wine\nis not a Wine prefix: it has no drive_c."}},
        {"NotInstalled",
         {Where::Below, "/home/p/.wine", false, "/home/p/.wine/drive_c/Program Files/Artifact Entertainment"},
         {"The game is not installed in the Wine prefix\n/home/p/.wine\n(/home/p/.wine/drive_c/Program "
          "Files/Artifact Entertainment does not exist).",
          "its folder is\nc:\\Program Files\\Artifact Entertainment\\Horizons\n(letter case does not "
          "matter)"}},
        {"NothingMissing", {}, {}},
    };
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    fs::remove_all(temp.path() / "Program Files");
    for (const Case& c : cases) {
        drives.missing = c.missing;
        drives.explained.clear();
        const bool nothing = c.missing.where == Where::Nothing;

        launcher.checkResult = fakes::FakeLauncher::Failure(Cause::NotFound);
        game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
        std::string text = game::ExpressFailureText(result);
        EXPECT_TRUE(Holds(text, "horizons.exe was found neither in the game folder\n")) << c.name << text;
        EXPECT_EQ(Holds(text, "Check that the game is installed in that folder."), nothing) << c.name << text;
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Holds(text, part)) << c.name << text;
        }
        EXPECT_EQ(drives.explained,
                  std::vector<std::string>{"c:\\Program Files\\Artifact Entertainment\\Horizons"});

        drives.explained.clear();
        launcher.checkResult = {};
        result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
        ASSERT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::PrefsNotWritable) << c.name;
        text = game::ExpressFailureText(result);
        EXPECT_TRUE(Holds(text, "The game preference file cannot be written:\n" + result.fileName + "\n" +
                                    result.reason + (nothing ? "" : "\n\n")))
            << c.name << text;
        if (nothing) {
            EXPECT_EQ(text.find(result.reason) + result.reason.size(), text.size()) << text;
        }
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Holds(text, part)) << c.name << text;
        }
        EXPECT_EQ(drives.explained,
                  std::vector<std::string>{"c:\\Program Files\\Artifact Entertainment\\horizons"});
        EXPECT_FALSE(Holds(text, "secret"));
    }
    EXPECT_TRUE(launcher.calls.empty());
}

// The game found in one game manager's prefix is played there: the preference file is written in it and
// Wine is told to run the game in it.
TEST_F(LaunchExpressTest, GameInOneGameManagersPrefixIsPlayedThere) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    const std::string found = (temp.path() / "Games/horizons").string();
    const fs::path foundPrefs =
        found + "/drive_c/Program Files/Artifact Entertainment/horizons/ClientPrefs.def";
    fs::create_directories(foundPrefs.parent_path());
    // The flag says that the game managers' prefixes were searched, and the list holds those where
    // the game was found. Exactly one entry means there is nothing for the player to choose.
    drives.search = {true, {found}};

    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    ASSERT_TRUE(result.Started()) << game::ExpressFailureText(result);
    // The search is given the folder, the program and the preference file's name, and it is made
    // once for the whole launch.
    EXPECT_EQ(drives.chosen,
              std::vector<std::string>{
                  "c:\\Program Files\\Artifact Entertainment\\Horizons|horizons.exe|ClientPrefs.def"});
    EXPECT_EQ(testsupport::ReadBytes(foundPrefs), "\tstring password = \"secret\"\r\n");
    // The default prefix has a folder ready for the file, so this shows that the write really
    // moved to the found prefix.
    EXPECT_FALSE(fs::exists(prefsFile));
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[0].path, found + "/drive_c/Program Files/Artifact Entertainment/Horizons");
    // The client must run in the prefix that got the preference file, or Wine would use its
    // default prefix and the client would not see the password.
    EXPECT_EQ(launcher.calls[1].environment, std::vector<std::string>{"WINEPREFIX=" + found});
}

// Several prefixes holding the game, none named: nothing is written or started, and the box names them
// and how to choose.
TEST_F(LaunchExpressTest, SeveralPrefixesHoldingTheGameAreNamed) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    // The two paths need not exist, because with more than one entry the launch stops before it
    // uses either.
    drives.search = {true, {"/home/p/Games/horizons", "/home/p/.PlayOnLinux/wineprefix/Horizons"}};

    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    EXPECT_EQ(result.outcome, game::ExpressLaunchResult::Outcome::SeveralPrefixes);
    EXPECT_FALSE(result.Started());
    // Even the launcher's check is left out, as it needs a game folder and none has been settled
    // on.
    EXPECT_TRUE(launcher.checks.empty());
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    const std::string text = game::ExpressFailureText(result);
    // The parts include a ready export line that uses the first prefix of the list as its example.
    for (const char* part :
         {"The game was not started", "\n/home/p/Games/horizons\n",
          "\n/home/p/.PlayOnLinux/wineprefix/Horizons\n",
          "Start ORVELIN with WINEPREFIX set to the one you play in.",
          "\nexport WINEPREFIX=/home/p/Games/horizons\n", "The game preference file was not changed."}) {
        EXPECT_TRUE(Holds(text, part)) << part << "\n" << text;
    }
    EXPECT_FALSE(Holds(text, "secret"));
}

// A game found nowhere says that the game managers' prefixes were looked in too, whenever they were, and
// says where it was looked for before any advice to install.
TEST_F(LaunchExpressTest, GameFoundNowhereSaysWhereElseItWasLookedForBeforeWhatToDo) {
    using Where = platform::MissingPart::Where;
    struct Case {
        const char* name;
        platform::MissingPart missing;
        const char* why;
        const char* toDo;
    };
    const Case cases[] = {
        {"NotInstalled",
         {Where::Below, "/home/p/.wine", false, "/home/p/.wine/drive_c/x"},
         "The game is not installed in the Wine prefix",
         "Install the game into that prefix"},
        {"NoPrefixAtAll",
         {Where::Prefix, "/home/p/.wine", false, "/home/p/.wine"},
         "There is no Wine prefix: WINEPREFIX is not set",
         "If the game is installed in a Wine prefix of your own"},
    };
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    launcher.checkResult = fakes::FakeLauncher::Failure(Cause::NotFound);
    const std::string managers =
        "Nor is the game in a Wine prefix of Lutris (~/Games), Bottles or PlayOnLinux.";
    for (const Case& c : cases) {
        drives.missing = c.missing;
        for (bool searched : {false, true}) {
            drives.search = {searched, {}};
            const std::string text =
                game::ExpressFailureText(game::LaunchExpress(drives, launcher, "Aldric", "secret"));
            const size_t why = text.find(c.why);
            const size_t toDo = text.find(c.toDo);
            ASSERT_NE(why, std::string::npos) << c.name << text;
            ASSERT_NE(toDo, std::string::npos) << c.name << text;
            EXPECT_LT(why, toDo) << c.name << text;
            EXPECT_EQ(Holds(text, managers), searched) << c.name << text;
            if (searched) {
                EXPECT_LT(text.find(managers), toDo) << c.name << text;
            }
        }
    }
}

// What became of the preference file when it could not simply be put back.
TEST_F(LaunchExpressTest, FailedStartWithoutAPreviousFileOrItsKeptLink) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    // The check passes and the spawn fails, as a failure at exec would; both launches below share
    // this result.
    launcher.spawnResult =
        fakes::FakeLauncher::Failure(Cause::ExecFailed, "/game/horizons.exe", "Exec format error");

    // There was none: the one written with the password goes again.
    game::ExpressLaunchResult result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    EXPECT_EQ(result.prefs, Prefs::Removed);
    EXPECT_TRUE(Holds(game::ExpressFailureText(result), "which did not exist before, was removed again"));
    // The fixture made the folder without a file, so an empty folder is the state before the
    // launch, with no password left behind.
    EXPECT_TRUE(Entries(prefsFile.parent_path()).empty());

    // The previous file's kept link went away meanwhile: the new file stays, and the box says so.
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    // At the spawn the folder holds the new ClientPrefs.def and the second name that keeps the old
    // file. Removing all but the first takes away what the old file would be restored from.
    launcher.onSpawn = [&] {
        for (const std::string& name : Entries(prefsFile.parent_path())) {
            if (name != "ClientPrefs.def") {
                fs::remove(prefsFile.parent_path() / name);
            }
        }
    };
    result = game::LaunchExpress(drives, launcher, "Aldric", "secret");
    // Kept refers to the new file. Deleting it as well would leave the player with no preferences
    // at all, so it stays and the message gives its path with the warning about the password.
    EXPECT_EQ(result.prefs, Prefs::Kept);
    const std::string text = game::ExpressFailureText(result);
    EXPECT_TRUE(Holds(text, "could not be put back as it was")) << text;
    EXPECT_TRUE(Holds(text, "so it still holds the password:\n" + prefsFile.string())) << text;
    EXPECT_FALSE(Holds(text, "secret"));
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "\tstring password = \"secret\"\r\n");
    // Coming back to the launcher's folder does not depend on whether the preference file could be
    // restored.
    EXPECT_EQ(launcher.currentDirectory, "/home/player/orvelin");
}

// With the real launcher: a client whose exec fails leaves the launcher's folder current, where the
// stored files are, and the previous preference file in place.
TEST_F(LaunchExpressTest, RealFailedStartComesBackToTheLauncherFolder) {
    testsupport::WriteBytes("Aldric.def", "\tstring password = \"\"\r\n");
    testsupport::WriteBytes(prefsFile, "the previous preferences\r\n");
    const fs::path client = temp.path() / "Program Files/Artifact Entertainment/Horizons/horizons.exe";
    fs::create_directories(client.parent_path());  // the fake drive map tells the two spellings apart
    // The file exists and gets its execute permission below, so the check before the write lets it
    // through; exec then fails because the interpreter named in the first line does not exist.
    testsupport::WriteBytes(client, "#!/nonexistent/interpreter\n");
    fs::permissions(client, fs::perms::owner_all);
    platform::PosixLauncher real;
    game::ExpressLaunchResult result = game::LaunchExpress(drives, real, "Aldric", "secret");
    EXPECT_EQ(result.start.cause, Cause::ExecFailed);
    EXPECT_EQ(result.start.program, client.string());
    // The real process directory is compared here, which the fake launcher can only imitate; it
    // must be the folder that holds Aldric.def.
    EXPECT_EQ(fs::current_path(), temp.path());
    EXPECT_EQ(testsupport::ReadBytes(prefsFile), "the previous preferences\r\n");
    EXPECT_EQ(Entries(prefsFile.parent_path()), std::vector<std::string>{"ClientPrefs.def"});
}

// A file rewritten in place, as the text file does when its folder takes no new file, is the kept one
// too: it is not claimed to be put back.
TEST(PreviousPrefsTest, FileRewrittenInPlaceIsNotPutBack) {
    testsupport::ScopedTempDir temp;
    testsupport::WriteBytes("ClientPrefs.def", "old\r\n");
    // The old file is kept as a second link to the same file, not as a copy. That preserves it
    // when a new file takes over the name, but writing into the existing file changes what both
    // names show.
    game::PreviousPrefs previous("ClientPrefs.def");
    testsupport::WriteBytes("ClientPrefs.def", "new\r\n");  // the same file, truncated
    std::string reason;
    // Both names now lead to "new", so renaming the link back would restore nothing; PutBack must
    // notice this and report Failed instead of success.
    EXPECT_EQ(previous.PutBack(reason), game::PreviousPrefs::Restore::Failed);
    EXPECT_EQ(reason, "it was rewritten in place");
    EXPECT_EQ(testsupport::ReadBytes("ClientPrefs.def"), "new\r\n");
    // previous is still alive at this point, so the extra link was cleared away by the time
    // PutBack returned and not by the destructor.
    EXPECT_EQ(Entries(temp.path()), std::vector<std::string>{"ClientPrefs.def"});
}

}  // namespace
