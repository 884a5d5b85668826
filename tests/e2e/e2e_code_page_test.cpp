// Names and a password from files of the old code page, on either browser: the page receives the text
// their bytes stand for (each byte that is no UTF-8 as its Windows-1252 character), and the program's
// files keep the bytes exactly.

#include "e2e/failures_fixture.h"

using namespace e2e;

namespace {

// 0x80 to 0x9F as Windows-1252 has them, from its published table; the five it leaves undefined are the
// C1 controls of the same number.
const char* const kHighRow[32] = {
    "€",      "\u0081", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\u008d", "Ž", "\u008f",
    "\u0090", "‘",      "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\u009d", "ž", "Ÿ",
};

std::string Bytes(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// What the page gets for bytes none of which is part of a valid UTF-8 sequence: each its own character.
std::string PageTextOf(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else if (byte < 0xA0) {
            text += kHighRow[byte - 0x80];
        } else {
            text += {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
        }
    }
    return text;
}

// Cut short and overlong: sequences that look like UTF-8 and are none (an encoded surrogate follows
// where a no-break space may stand).
const std::string kFalseUtf8 = " \xe2\x82 \xf0\x9f\x98 \xc0\xaf \xe0\x80\xaf";

// The account and the password hold every byte from 0x80 on; the character every one but 0xA0, as the
// site's page writes a no-break space back differently, which no name may hold there.
const std::string kAccountBytes = "Jos\xe9 " + Bytes(0x80, 0xFF) + kFalseUtf8 + " \xed\xa0\x80";
const std::string kCharacterBytes =
    "Ren\xe9"
    "e " +
    Bytes(0x80, 0x9F) + Bytes(0xA1, 0xFF) + kFalseUtf8;
const std::string kPasswordBytes = "caf\xe9 " + Bytes(0x80, 0xFF) + kFalseUtf8 + " \xed\xa0\x80";

struct BrowserCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* program;  // needed on this machine; empty: the program's own choice
};

void PrintTo(const BrowserCase& browser, std::ostream* out) { *out << browser.name; }

class OldCodePage : public Failures, public ::testing::WithParamInterface<BrowserCase> {
protected:
    void SetUp() override {
        Failures::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (*GetParam().program != '\0' && !fs::exists(GetParam().program)) {
            GTEST_SKIP() << "needs " << GetParam().program;
        }
        browserEnvironment = GetParam().environment;
        // The site knows the account by the text the player knows it as.
        WriteBytes(game / "accounts.txt", std::string(kAccount) + "\t" + kPassword + "\t" + kCharacter +
                                              "\n" + PageTextOf(kAccountBytes) + "\t" +
                                              PageTextOf(kPasswordBytes) + "\t" +
                                              PageTextOf(kCharacterBytes) + ",Sidekick\n");
        // The launcher's files, copied from the old system: no delay, the browser closed once the game runs.
        WriteBytes(launcher / "OV.ini",
                   std::string("0\r\n30\r\n0\r\n0\r\n1\r\n") + kAccount + "\r\n" + kAccountBytes + "\r\n");
        WriteBytes(launcher / kAccountBytes, kCharacterBytes + "\r\nSidekick\r\n");
    }

    // The run went through: the site had the account, the password and the character as their text, and
    // the files hold the bytes they were given.
    void ExpectLoggedInWithTheTextAndTheBytesKept(const std::string& passwordText) {
        ASSERT_TRUE(orvelin.WaitForExit(90s)) << ReadBytes(root.path() / "orvelin.out")
                                              << ReadBytes(root.path() / "site.log") << WindowName(main);
        EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");
        const std::string siteLog = ReadBytes(root.path() / "site.log");
        EXPECT_TRUE(Holds(siteLog, "client started for account \"" + PageTextOf(kAccountBytes) +
                                       "\" character \"" + PageTextOf(kCharacterBytes) + "\""))
            << siteLog;
        EXPECT_FALSE(Holds(siteLog, passwordText));
        EXPECT_EQ(ReadBytes(launcher / "OVlastused.hal"), kAccountBytes + "\r\n" + kCharacterBytes + "\r\n");
        const std::string captured = ReadBytes(launcher / (kCharacterBytes + ".def"));
        EXPECT_TRUE(Holds(captured, " \tstring userName = \"" + kAccountBytes + "\"\r\n")) << captured;
        EXPECT_FALSE(Holds(captured, passwordText));
        EXPECT_EQ(ReadBytes(launcher / kAccountBytes), kCharacterBytes + "\r\nSidekick\r\n");
    }
};

// Picked in the dialog, the account shows as its text and reads its own character file. The password is
// typed there, so it is the player's own text (and ASCII, as the desktop's test keyboard types no more).
TEST_P(OldCodePage, TheNamesPickedInTheDialogReachThePageAsTheirText) {
    const std::string typed = "typed pw";
    WriteBytes(game / "accounts.txt", std::string(kAccount) + "\t" + kPassword + "\t" + kCharacter + "\n" +
                                          PageTextOf(kAccountBytes) + "\t" + typed + "\t" +
                                          PageTextOf(kCharacterBytes) + ",Sidekick\n");
    StartSite();
    StartOrvelin(browserEnvironment);
    main = MainWindow();
    ASSERT_FALSE(main.empty());
    // Tab order: LOGIN !, Cancel, ADD, username, password, character. The account is the list's second.
    Keys({"Tab", "Tab", "Tab", "alt+Down", "Down", "Down", "Return"});
    Keys({"Tab"});
    Type(typed);
    Keys({"Return"});
    ExpectLoggedInWithTheTextAndTheBytesKept(typed);
}

// "LOGIN !" from the command line with the password's bytes on standard input.
TEST_P(OldCodePage, TheNamesAndThePasswordGivenOnTheCommandLineReachThePageAsTheirText) {
    WriteBytes(root.path() / "password", kPasswordBytes + "\n");
    StartSite();
    std::map<std::string, std::string> environment = commonEnvironment;
    environment["WINEPREFIX"] = prefix.string();
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["TMPDIR"] = BrowserFolder();
    environment.insert(browserEnvironment.begin(), browserEnvironment.end());
    orvelin = Program("/bin/sh",
                      {"-c", "exec \"$0\" --login \"$1\" \"$2\" --password-stdin < \"$3\"", ORVELIN_PROGRAM,
                       kAccountBytes, kCharacterBytes, (root.path() / "password").string()},
                      launcher, environment, (root.path() / "orvelin.out").string());
    ExpectLoggedInWithTheTextAndTheBytesKept(PageTextOf(kPasswordBytes));
}

INSTANTIATE_TEST_SUITE_P(Browsers, OldCodePage,
                         ::testing::Values(BrowserCase{"Chromium", {}, ""},
                                           BrowserCase{"Firefox",
                                                       {{"CHROME_PATH", ""},
                                                        {"FIREFOX_PATH", "/usr/bin/firefox-esr"}},
                                                       "/usr/bin/firefox-esr"}),
                         [](const ::testing::TestParamInfo<BrowserCase>& info) { return info.param.name; });

}  // namespace
