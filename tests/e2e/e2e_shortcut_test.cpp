// One click from the desktop: a command line that cannot play says why in a box, as a desktop entry
// shows nobody its standard error, and the shortcut the dialog makes plays through a desktop entry
// launcher.

#include <cstdlib>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"

using namespace e2e;

namespace {

const char* const kStartDisplay = std::getenv("DISPLAY");
const std::string kDisplay = kStartDisplay ? kStartDisplay : "";
const std::string kQuoted = "Jo \"the\" Wise";  // a character named with spaces and quotes

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Shortcuts : public EndToEnd {
protected:
    void SetUp() override {
        if (!kDisplay.empty()) {
            setenv("DISPLAY", kDisplay.c_str(), 1);
        }
        EndToEnd::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Express mode on, the character listed with a template; no password is remembered.
        WriteBytes(launcher / "OV.ini", std::string("1500\r\n30\r\n0\r\n1\r\n0\r\n") + kAccount + "\r\n");
        WriteBytes(launcher / kAccount, kQuoted + "\r\n" + kCharacter + "\r\n");
        WriteBytes(launcher / (kQuoted + ".def"),
                   " \tstring userName = \"demo\"\r\n\tstring password = \"\"\r\n"
                   "\tbool requireCommandLineParams = false\r\n\tbool netEnabled = true\r\n");
        WriteBytes(launcher / "OVlastused.hal", std::string(kAccount) + "\r\n" + kQuoted + "\r\n");
        xdgData = root.path() / "xdg data";
    }

    // The box the program shows with no window of its own beside it: its text, then Enter closes it.
    std::string ReadAndCloseBox(pid_t pid, const std::string& besides = {}) {
        std::string box = WaitForOtherWindow(pid, besides, 15s);
        if (box.empty()) {
            return {};
        }
        std::string text = MessageBoxText(box);
        Focus(box);
        Keys({"Return"});
        return text;
    }

    std::map<std::string, std::string> Environment() { return {{"XDG_DATA_HOME", xdgData.string()}}; }

    // From the password box of a dialog ready for it: the password, then "Express  Login", which
    // starts the game; true when the client accepted the login.
    void PlayWithExpressLogin() {
        Type(kPassword);
        Keys({"Tab", "Tab", "Tab", "space"});  // past the character and SETTINGS to "Express  Login"
        ASSERT_TRUE(orvelin.WaitForExit(20s));
        ASSERT_TRUE(WaitUntil([&] { return Holds(ReadBytes(game / "client.log"), "login="); }, 10s));
        const std::string clientLog = ReadBytes(game / "client.log");
        EXPECT_TRUE(Holds(clientLog, "account=\"demo\" password=present login=accepted")) << clientLog;
    }

    // The shortcut the dialog's system menu makes for the character chosen: the file, after its box.
    fs::path MakeShortcut(std::string& box) {
        std::string main = MainWindow();
        if (main.empty()) {
            return {};
        }
        Keys({"alt+space", "s"});  // the system menu's "Make a desktop shortcut..."
        box = ReadAndCloseBox(orvelin.pid(), main);
        fs::path entry;
        if (fs::exists(xdgData / "applications")) {
            for (const auto& file : fs::directory_iterator(xdgData / "applications")) {
                entry = file.path();
            }
        }
        Focus(main);
        Keys({"Escape"});
        return entry;
    }

    fs::path xdgData;
};

}  // namespace

TEST_F(Shortcuts, ACommandLineThatCannotPlayIsToldInABoxAndOnStandardError) {
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    const Case cases[] = {
        {{"--express", kAccount, kQuoted},
         "No password for the account 'demo': \"Remember passwords\" is off"},
        {{"--express", kAccount, "Nobody"}, "The account 'demo' has no character 'Nobody' in its list"},
        {{"--express", kAccount, kCharacter},
         "Express login cannot start the game for 'Hero' now. No prefs template for Hero yet"},
        {{"--expres", kAccount, kCharacter}, "Unknown option '--expres'"},
    };
    for (const Case& c : cases) {
        fs::remove(root.path() / "orvelin.out");
        StartOrvelin(Environment(), c.arguments);
        const std::string text = ReadAndCloseBox(orvelin.pid());
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_TRUE(Holds(text, "The command line was:\n    orvelin " + c.arguments[0])) << text;
        ASSERT_TRUE(orvelin.WaitForExit(10s));
        EXPECT_EQ(orvelin.status(), 2);
        // Standard error says it too, for a terminal or a log.
        std::string said = c.says;
        said[0] = static_cast<char>(said[0] - 'A' + 'a');
        EXPECT_TRUE(Holds(ReadBytes(root.path() / "orvelin.out"), "orvelin: " + said))
            << ReadBytes(root.path() / "orvelin.out");
        EXPECT_FALSE(fs::exists(game / "client.log"));
    }
}

TEST_F(Shortcuts, TheShortcutMadeInTheDialogOpensItReadyForThePasswordAndTheGameStarts) {
    StartOrvelin(Environment());
    std::string text;
    const fs::path entry = MakeShortcut(text);
    ASSERT_EQ(entry.extension(), ".desktop") << text;
    EXPECT_TRUE(Holds(text, entry.string())) << text;
    ASSERT_TRUE(orvelin.WaitForExit(10s));

    // The format's own checker finds nothing to say of it.
    EXPECT_EQ(
        CommandOutput({"sh", "-c", "desktop-file-validate \"$0\" 2>&1; echo status $?", entry.string()}),
        "status 0\n");

    // A desktop entry launcher runs its Exec line: the dialog comes up on the account and the character,
    // with the keyboard in the password box.
    std::map<std::string, std::string> environment = commonEnvironment;
    environment["WINEPREFIX"] = prefix.string();
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["TMPDIR"] = BrowserFolder();
    environment["XDG_DATA_HOME"] = xdgData.string();
    ASSERT_TRUE(fs::exists("/usr/bin/gio"))
        << "gio comes with libglib2.0-bin, which scripts/bootstrap installs";
    Program gio("/usr/bin/gio", {"launch", entry.string()}, root.path().string(), environment,
                (root.path() / "gio.out").string());
    ASSERT_TRUE(gio.WaitForExit(20s));
    EXPECT_EQ(gio.status(), 0) << ReadBytes(root.path() / "gio.out");
    const std::string played = std::string("--play") + '\0' + "--" + '\0' + kAccount + '\0' + kQuoted + '\0';
    std::vector<pid_t> started;
    ASSERT_TRUE(WaitUntil([&] { return !(started = ProcessesWith(played)).empty(); }, 10s))
        << ReadBytes(root.path() / "gio.out");
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    Type(kPassword);
    Keys({"Tab", "Tab", "Tab", "space"});  // past the character and SETTINGS to "Express  Login"
    ASSERT_TRUE(WaitUntil([&] { return ProcessesWith(played).empty(); }, 20s));
    ASSERT_TRUE(WaitUntil([&] { return Holds(ReadBytes(game / "client.log"), "login="); }, 10s));
    const std::string clientLog = ReadBytes(game / "client.log");
    EXPECT_TRUE(Holds(clientLog, "account=\"demo\" password=present login=accepted")) << clientLog;
}

// A character named as one of the toolkit's options plays: after "--" the toolkit never sees it, and
// ORVELIN takes it as a name.
TEST_F(Shortcuts, ACharacterNamedAsAToolkitOptionPlaysAfterTheEndOfOptions) {
    const std::string named = "-platform";
    WriteBytes(launcher / kAccount, named + "\r\n" + kQuoted + "\r\n");
    WriteBytes(launcher / (named + ".def"), ReadBytes(launcher / (kQuoted + ".def")));
    StartOrvelin(Environment(), {"--play", kAccount, "--", named});
    ASSERT_FALSE(MainWindow().empty());
    PlayWithExpressLogin();
    EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");
}

// A shortcut names the program by the path it was started by, which an upgrade fills with the new
// program; when that path is gone, the package's program on PATH. Never the running file's link, which
// says "(deleted)" once the file is replaced.
TEST_F(Shortcuts, TheShortcutNamesTheProgramAsInstalledAfterItsFileWasReplacedOrRemoved) {
    const fs::path onPath = root.path() / "path" / "orvelin";
    fs::create_directories(onPath.parent_path());
    fs::copy_file(ORVELIN_PROGRAM, onPath);
    std::map<std::string, std::string> environment = Environment();
    environment["PATH"] = onPath.parent_path().string() + ":" + std::getenv("PATH");
    for (const bool replaced : {true, false}) {
        const fs::path installed = root.path() / "installed" / "orvelin";
        fs::remove_all(installed.parent_path());
        fs::remove_all(xdgData);
        fs::create_directories(installed.parent_path());
        fs::copy_file(ORVELIN_PROGRAM, installed);
        StartOrvelin(environment, {}, installed.string());
        ASSERT_FALSE(MainWindow().empty());
        if (replaced) {
            fs::copy_file(ORVELIN_PROGRAM, installed.string() + ".new");
            fs::rename(installed.string() + ".new", installed);
        } else {
            fs::remove(installed);
        }
        std::string text;
        const fs::path entry = MakeShortcut(text);
        ASSERT_FALSE(entry.empty()) << text << ReadBytes(root.path() / "orvelin.out");
        ASSERT_TRUE(orvelin.WaitForExit(10s));
        const std::string written = ReadBytes(entry);
        const fs::path expected = replaced ? installed : onPath;
        EXPECT_TRUE(Holds(written, "\nExec=" + expected.string() + " --folder ")) << replaced << "\n"
                                                                                  << written;
        EXPECT_FALSE(Holds(written, "deleted")) << written;
    }
}
