#pragma once

// The failures' fixture: the main dialog opened with an account, a password and a character typed, and
// what the run's box and end say.

#include <cstdlib>
#include <map>
#include <string>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"

namespace e2e {

inline constexpr const char* kDefaults =
    "1500\r\n30\r\n0\r\n0\r\n1\r\n";  // delay, retries, discovery, express, close

inline bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Failures : public EndToEnd {
protected:
    void TearDown() override {
        // A test may leave the browser stopped; it must be able to end.
        for (pid_t pid : OurBrowsers()) {
            kill(pid, SIGCONT);
        }
        EndToEnd::TearDown();
    }

    void Settings(const std::string& numbers) {
        WriteBytes(launcher / "OV.ini", numbers + kAccount + "\r\n");
    }

    // Opens the main dialog and types the account, the password and the character, leaving the focus on
    // the character.
    void Open(std::map<std::string, std::string> environment = {}) {
        environment.insert(browserEnvironment.begin(), browserEnvironment.end());
        StartOrvelin(environment);
        main = MainWindow();
        ASSERT_FALSE(main.empty());
        Keys({"Tab", "Tab", "Tab"});
        Type(kAccount);
        Keys({"Tab"});
        Type(password);
        Keys({"Tab"});
        Type(character);
    }

    // The box is a second visible window of the program: its text, then Enter closes it.
    std::string ReadAndCloseBox(std::chrono::milliseconds limit) {
        std::string box = WaitForOtherWindow(orvelin.pid(), main, limit);
        if (box.empty()) {
            return {};
        }
        std::string text = MessageBoxText(box);
        Focus(box);
        Keys({"Return"});
        return text;
    }

    void ExpectEndWithStatus(int status) {
        ASSERT_TRUE(orvelin.WaitForExit(10s)) << ReadBytes(root.path() / "orvelin.out");
        EXPECT_EQ(orvelin.status(), status);
    }

    // A run whose character is not on the site, so that its character stage goes on trying; returns once
    // it does.
    void StartRunThatGoesOnTrying() {
        StartSite();
        Settings(kDefaults);
        character = "Nobody";
        Open();
        Keys({"Return"});
        ASSERT_TRUE(WaitUntil([&] { return Holds(WindowName(main), "choosing the character"); }, 30s))
            << WindowName(main);
    }

    // A failed run writes the last-used file and nothing else of the program's own.
    void ExpectOnlyTheLastUsedFileWritten() {
        EXPECT_EQ(ReadBytes(launcher / "OVlastused.hal"),
                  std::string(kAccount) + "\r\n" + character + "\r\n");
        EXPECT_FALSE(fs::exists(launcher / (character + ".def")));
        EXPECT_EQ(ReadBytes(game / "ClientPrefs.def"), ReadBytes(ORVELIN_SAMPLE_PREFS));
    }

    std::string main;
    // Names the browser every run of the test uses; empty: the one the program chooses.
    std::map<std::string, std::string> browserEnvironment;
    std::string password = kPassword;
    std::string character = kCharacter;
};

// Whether the box's message, below its title as the box copies it, begins with start.
inline bool Opens(const std::string& box, const std::string& start) {
    const std::string rule = "---------------------------\n";
    size_t title = box.find(rule);
    size_t message = title == std::string::npos ? title : box.find(rule, title + rule.size());
    return message != std::string::npos && box.compare(message + rule.size(), start.size(), start) == 0;
}

}  // namespace e2e
