// The keyring against a real Secret Service, started by private_keyring.sh on a D-Bus session of its own;
// each suite runs in the state its name says.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/login_dialog_fixture.h"
#include "app/remembered_passwords.h"
#include "game/prefs_capture.h"
#include "platform/linux/secret_keyring.h"
#include "platform/linux/wine_drive_map.h"

namespace {

namespace fs = std::filesystem;
using Status = platform::KeyringResult::Status;

// Every file under root whose bytes hold secret.
std::vector<fs::path> FilesHolding(const fs::path& root, const std::string& secret) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it =
             fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        if (testsupport::ReadBytes(it->path()).find(secret) != std::string::npos) {
            found.push_back(it->path());
        }
    }
    return found;
}

fs::path Home() { return std::getenv("HOME"); }

// A player's set-up for one account and character, with a game in a Wine prefix of its own: the folder
// of the program (the current folder), express mode on, the character's prefs template, and the
// substitute client, which checks the password the game preference file gives it.
class PlayerFixture : public LoginDialogTest {
protected:
    PlayerFixture() : realServices(WithRealKeyring()) {}
    platform::Services WithRealKeyring() {
        fakes.keyring = &keyring;
        return fakes.services();
    }
    void Open() {
        dialog = std::make_unique<app::LoginDialog>(nullptr, realServices);
        ASSERT_TRUE(dialog->Create());
        testsupport::Activate(*dialog);
    }
    void SetUp() override {
        prefix = dir.path() / "wine";
        game = prefix / "drive_c/Program Files/Artifact Entertainment/Horizons";
        fs::create_directories(game);
        const fs::path built = ORVELIN_SUBSTITUTE_CLIENT;
        fs::copy_file(built, game / "horizons.exe");
        fs::copy_file(built.parent_path() / "ClientPrefs.def", game / "ClientPrefs.def");
        testsupport::WriteBytes(game / "accounts.txt", "smith\t" + password + "\tDagna\n");
        folder = dir.path() / "launcher";
        fs::create_directories(folder);
        fs::current_path(folder);
        platform::WineDriveMap drives(prefix.string());
        game::CaptureCharacterPrefs(drives, "Dagna", "smith", 0);
        ASSERT_TRUE(fs::exists(folder / "Dagna.def"));
        testsupport::WriteBytes(folder / "OV.ini", "1500\r\n30\r\n0\r\n1\r\n0\r\nsmith\r\n");
        testsupport::WriteBytes(folder / "smith", "Dagna\r\n");
        testsupport::WriteBytes(folder / "OVlastused.hal", "smith\r\nDagna\r\n");
        fakes.drives.root = (prefix / "drive_c").string();
    }
    void TearDown() override {
        dialog.reset();
        keyring.ForgetAll();
    }
    void RememberPasswords(bool on) {
        testsupport::WriteBytes(folder / app::kRememberFileName, on ? "on\r\n" : "off\r\n");
    }
    std::string PasswordBox() {
        return testsupport::EditOf(*dialog, res::IDC_PASSWORD)->text().toStdString();
    }

    // Runs the built program in the player's folder and waits for it; stdin is given, stderr kept.
    int RunProgram(const std::string& arguments, const std::string& input) {
        const fs::path in = dir.path() / "stdin", err = dir.path() / "stderr";
        testsupport::WriteBytes(in, input);
        const std::string command = "cd / && WINEPREFIX='" + prefix.string() +
                                    "' timeout 60 '" ORVELIN_PROGRAM "' --folder '" + folder.string() + "' " +
                                    arguments + " <'" + in.string() + "' 2>'" + err.string() + "'";
        int status = std::system(command.c_str());
        standardError = testsupport::ReadBytes(err);
        fs::remove(in);
        fs::remove(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The substitute client's line for its start without arguments, once it has written one.
    std::string WaitForLogins(size_t count) {
        std::string log;
        for (int i = 0; i < 500; ++i) {
            log = testsupport::ReadBytes(game / "client.log");
            size_t lines = 0;
            for (size_t at = log.find("login="); at != std::string::npos; at = log.find("login=", at + 1)) {
                ++lines;
            }
            if (lines >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return log;
    }

    platform::SecretKeyring keyring;
    platform::Services realServices;
    fs::path prefix, game, folder;
    const std::string password = "one-click %pw\\7";
    std::string standardError;
};

using PrivateKeyring = PlayerFixture;

TEST_F(PrivateKeyring, StoresLooksUpAndForgetsUnderTheProgramsOwnAttributes) {
    ASSERT_EQ(keyring.Lookup("smith").status, Status::NotFound);
    ASSERT_TRUE(keyring.Store("smith", password).Ok());
    ASSERT_TRUE(keyring.Store("jones", "another").Ok());
    ASSERT_TRUE(keyring.Store("smith", "replaced").Ok());
    platform::KeyringResult found = keyring.Lookup("smith");
    ASSERT_TRUE(found.Ok()) << found.reason;
    EXPECT_EQ(found.password, "replaced");
    // Another program sees one item per account, labelled with it, under the attributes it is given.
    const std::string tool = "secret-tool search application orvelin account jones 2>&1";
    if (FILE* pipe = popen(tool.c_str(), "r")) {
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        int status = pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) != 127) {
            EXPECT_NE(out.find("label = ORVELIN: jones"), std::string::npos) << out;
            EXPECT_NE(out.find("secret = another"), std::string::npos) << out;
        }
    }
    EXPECT_TRUE(keyring.ForgetAll().Ok());
    EXPECT_EQ(keyring.Lookup("smith").status, Status::NotFound);
    EXPECT_EQ(keyring.Lookup("jones").status, Status::NotFound);
}

// A name and a password from files of the old code page: the keyring keeps the account as the text it
// stands for, and gives back the password's very bytes, as the game's preference file needs them.
TEST_F(PrivateKeyring, KeepsANameAndAPasswordOfTheOldCodePage) {
    const std::string account = "Jos\xe9 \x80\x81\xe2\x82";
    const std::string secret = "caf\xe9 \x9f\xc0\xaf";
    ASSERT_TRUE(keyring.Store(account, secret).Ok());
    platform::KeyringResult found = keyring.Lookup(account);
    ASSERT_TRUE(found.Ok()) << found.reason;
    EXPECT_EQ(found.password, secret);
    EXPECT_TRUE(keyring.ForgetAll().Ok());
}

// The whole way to one click: off, nothing is kept; on, an express login keeps nothing either, as the
// game starting proves nothing of the password; a password the site accepted (kept here as LOGIN ! keeps
// it) is not replaced by a mistyped one, whose game refuses it; from then on the command line logs in
// with nothing typed; turned off, the keyring forgets.
TEST_F(PrivateKeyring, OnceOnTheCommandLineLogsInWithNoTypingAndTheGameReadsThePassword) {
    EXPECT_EQ(RunProgram("--express smith Dagna --password-stdin", password + "\n"), 0) << standardError;
    EXPECT_EQ(keyring.Lookup("smith").status, Status::NotFound);
    EXPECT_NE(WaitForLogins(1).find("login=accepted"), std::string::npos);

    RememberPasswords(true);
    EXPECT_EQ(RunProgram("--express smith Dagna --password-stdin", password + "\n"), 0) << standardError;
    EXPECT_EQ(keyring.Lookup("smith").status, Status::NotFound);
    ASSERT_TRUE(keyring.Store("smith", password).Ok());
    EXPECT_EQ(RunProgram("--express smith Dagna --password-stdin", "typo\n"), 0) << standardError;
    EXPECT_NE(WaitForLogins(3).find("login=rejected"), std::string::npos);
    platform::KeyringResult stored = keyring.Lookup("smith");
    ASSERT_TRUE(stored.Ok()) << stored.reason;
    EXPECT_EQ(stored.password, password);

    // Nothing on standard input, nothing typed: the keyring gives it and the client accepts it.
    EXPECT_EQ(RunProgram("--express smith Dagna", ""), 0) << standardError;
    const std::string log = WaitForLogins(4);
    size_t accepted = 0;
    for (size_t at = log.find("login=accepted"); at != std::string::npos;
         at = log.find("login=accepted", at + 1)) {
        ++accepted;
    }
    EXPECT_EQ(accepted, 3u) << log;
    EXPECT_EQ(standardError, "");

    // What is not there is refused with status 2 and said on standard error.
    EXPECT_EQ(RunProgram("--express nobody Dagna", ""), 2);
    EXPECT_NE(standardError.find("there is no account 'nobody'"), std::string::npos) << standardError;
    EXPECT_EQ(RunProgram("--express smith Nobody", ""), 2);
    EXPECT_NE(standardError.find("has no character 'Nobody'"), std::string::npos) << standardError;
    EXPECT_EQ(RunProgram("--expres smith Dagna", ""), 2);
    EXPECT_NE(standardError.find("unknown option '--expres'"), std::string::npos) << standardError;

    // The password is in the game's preference file, as an express login writes it, and nowhere else:
    // not in the program's folder, not in HOME (where the keyring keeps its files).
    EXPECT_NE(testsupport::ReadBytes(game / "ClientPrefs.def").find(password), std::string::npos);
    EXPECT_EQ(FilesHolding(folder, password), std::vector<fs::path>{});
    EXPECT_EQ(FilesHolding(Home(), password), std::vector<fs::path>{});
    EXPECT_TRUE(fs::exists(Home() / ".local/share/keyrings"));
}

TEST_F(PrivateKeyring, ARestartFillsTheBoxAndTurningTheOptionOffForgets) {
    RememberPasswords(true);
    ASSERT_TRUE(keyring.Store("smith", password).Ok());
    Open();
    EXPECT_EQ(PasswordBox(), password);
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    fakes.messageBox.answer = true;
    dialog->OnSysCommand(app::kRememberPasswordsCommand, 0);
    EXPECT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_EQ(keyring.Lookup("smith").status, Status::NotFound);
    EXPECT_EQ(testsupport::ReadBytes(folder / app::kRememberFileName), "off\r\n");
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

using LockedKeyring = PlayerFixture;

// Locked: said once, in plain words, and the express login with a typed password goes on.
TEST_F(LockedKeyring, IsToldOnceAndTheProgramStillWorks) {
    ASSERT_TRUE(keyring.Store("smith", password).Ok());
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                          "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                          "array:objpath:/org/freedesktop/secrets/aliases/default >/dev/null"),
              0);
    EXPECT_EQ(keyring.Lookup("smith").status, Status::Locked);
    EXPECT_EQ(keyring.Store("smith", "new").status, Status::Locked);

    RememberPasswords(true);
    // The fake drive map matches letter case exactly, as the preference file's path does not.
    fs::create_directories(prefix / "drive_c/Program Files/Artifact Entertainment/horizons");
    Open();
    EXPECT_EQ(PasswordBox(), "");
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("your desktop keyring is locked"), std::string::npos);
    testsupport::TypeInto(*dialog, res::IDC_PASSWORD, password);
    Click(res::IDC_EXPRESS);
    EXPECT_EQ(dialog->ModalResult(), framework::IDOK) << fakes.messageBox.shown.back().text;
    EXPECT_EQ(fakes.messageBox.shown.size(), 1u);
    ASSERT_FALSE(fakes.launcher.calls.empty());
    EXPECT_EQ(fakes.launcher.calls.back().what, "spawn");
    keyring.ForgetAll();  // locked: nothing to do, nothing asked
}

using HungKeyring = PlayerFixture;

// A service that never answers costs the time limit, then counts as no keyring.
TEST_F(HungKeyring, GivesUpAtItsTimeLimit) {
    platform::SecretKeyring quick(std::chrono::milliseconds(1500));
    const auto start = std::chrono::steady_clock::now();
    platform::KeyringResult result = quick.Lookup("smith");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, Status::Absent);
    EXPECT_NE(result.reason.find("did not answer within 1500 ms"), std::string::npos) << result.reason;
    EXPECT_LT(took, std::chrono::seconds(3));
}

using NoKeyring = PlayerFixture;

TEST_F(NoKeyring, IsAbsentAndTheCommandLineSaysThereIsNoPassword) {
    platform::KeyringResult result = keyring.Lookup("smith");
    EXPECT_EQ(result.status, Status::Absent);
    EXPECT_FALSE(result.reason.empty());
    RememberPasswords(true);
    Open();
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("no desktop keyring answers"), std::string::npos);
}

}  // namespace
