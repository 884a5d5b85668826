// Wires the real platform services into the application and runs it.

#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/login_app.h"
#include "framework/event_loop_clock.h"
#include "framework/qt_message_box.h"
#include "platform/browser_choice/chosen_browser_automation.h"
#include "platform/linux/core_dumps.h"
#include "platform/linux/display_session.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/proc_fs_process_list.h"
#include "platform/linux/secret_keyring.h"
#include "platform/linux/user_folder.h"
#include "platform/linux/wine_drive_map.h"
#include "platform/linux/xdg_desktop_shortcuts.h"

namespace {

framework::EventLoopClock g_clock;
platform::ProcFsProcessList g_processes;
platform::PosixLauncher g_launcher;
platform::WineDriveMap g_drives;
// Its waits on the browser keep the dialog painting and take its cancel, as the clock's pauses do.
platform::ChosenBrowserAutomation g_automation{&g_clock};
framework::QtMessageBox g_messageBox;
platform::SecretKeyring g_keyring;
platform::XdgDesktopShortcuts g_shortcuts;
platform::Services g_services{g_clock,      g_processes,  g_launcher, g_drives,
                              g_automation, g_messageBox, g_keyring,  g_shortcuts};

std::vector<std::string> g_arguments;  // after the program's name, as it was started

// A toolkit that puts windows on no screen, where a box would wait for a press that never comes.
bool ShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Told on standard error, and in a box too when standard error is not a terminal: a desktop shortcut
// or a game library shows nobody what a program writes there.
int Refuse(const std::string& why, bool aboutOptions = false) {
    std::cerr << "orvelin: " << why << "\n";
    if (aboutOptions) {
        std::cerr << "Try 'orvelin --help'.\n";
    }
    if (!isatty(STDERR_FILENO) && QApplication::instance() && ShowsWindows()) {
        std::string text = app::RefusalBoxText(why, g_arguments);
        if (aboutOptions) {
            text += "\n\n'orvelin --help' in a terminal lists the options.";
        }
        g_messageBox.Show(text, "ORVELIN", platform::MessageIcon::Warning);
    }
    return app::kRefusedStatus;
}

// Whether the toolkit may be started to show a refusal: it ends the program when it finds no display.
bool DisplayGiven() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return true;
        }
    }
    return false;
}

// Far above any password, and small enough that a stream without a line end is refused at once.
constexpr std::size_t kPasswordLimit = 4096;

// The first line of standard input, without its line end (the input's end also ends it); none when there
// is no such line or it is empty. False when no line end comes within the limit.
bool PasswordFromStdin(std::optional<std::string>& password) {
    std::string line;
    for (int c = std::cin.get(); c != std::char_traits<char>::eof() && c != '\n'; c = std::cin.get()) {
        if (line.size() == kPasswordLimit) {
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    password = line.empty() ? std::nullopt : std::optional<std::string>(line);
    return true;
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// What the toolkit is given: the program's name and the words before "--", since it takes its options
// (-platform, -display, ...) from anywhere it is given, names included. It keeps argc and argv for its
// whole life.
struct ToolkitArguments {
    ToolkitArguments(char** argv, size_t optionsEnd) : words(argv, argv + 1 + optionsEnd) {
        words.push_back(nullptr);
        argc = static_cast<int>(optionsEnd) + 1;
    }
    // Its leftovers, then "--" and the words after it, which it never saw.
    std::vector<std::string> Remaining(const std::vector<std::string>& arguments, size_t optionsEnd) {
        std::vector<std::string> remaining = Arguments(argc, words.data());
        remaining.insert(remaining.end(), arguments.begin() + static_cast<std::ptrdiff_t>(optionsEnd),
                         arguments.end());
        return remaining;
    }

    std::vector<char*> words;
    int argc = 0;
};

// The toolkit's own options have one dash (-platform, -display, ...); the program's have two.
bool HasToolkitOption(const std::vector<std::string>& arguments, size_t optionsEnd) {
    for (size_t i = 0; i < optionsEnd; ++i) {
        const std::string& word = arguments[i];
        if (word.size() > 1 && word[0] == '-' && word[1] != '-') {
            return true;
        }
    }
    return false;
}

}  // namespace

app::LoginApp theApp(g_services);

int main(int argc, char** argv) {
    using Action = app::CommandLine::Action;
    // Before any password is read: from standard input, the keyring or the dialog.
    platform::KeepOutOfCoreDumps();
    // Help and version are answered before the toolkit starts, which would refuse to without a display.
    // Once started, it has taken its own options (-platform, -display, ...) off the command line.
    g_arguments = Arguments(argc, argv);
    g_shortcuts.SetStartedAs(argc > 0 ? argv[0] : "");
    app::CommandLine options = app::ParseCommandLine(g_arguments);
    const size_t optionsEnd = app::OptionsEnd(g_arguments);
    ToolkitArguments toolkitArguments(argv, optionsEnd);
    std::unique_ptr<QApplication> toolkit;
    // A refusal is also told without a display, unless a toolkit option may be what was not understood;
    // with a display it is shown in a box too, for a shortcut started with no terminal.
    const bool refusedOutright =
        options.action == app::CommandLine::Action::Refuse && !HasToolkitOption(g_arguments, optionsEnd);
    const bool boxForRefusal = !isatty(STDERR_FILENO) && DisplayGiven();
    if (!options.PrintsOnly() && (!refusedOutright || boxForRefusal)) {
        // A QT_QPA_PLATFORM or -platform of the player's still wins.
        const std::string platform = platform::PreferredToolkitPlatform(platform::DisplaySession::Current());
        if (!platform.empty()) {
            setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
        }
        toolkit = std::make_unique<QApplication>(toolkitArguments.argc, toolkitArguments.words.data());
        options = app::ParseCommandLine(toolkitArguments.Remaining(g_arguments, optionsEnd));
    }
    switch (options.action) {
        case Action::ShowHelp:
            std::cout << app::UsageText();
            return 0;
        case Action::ShowVersion:
            std::cout << app::VersionText();
            return 0;
        case Action::Refuse:
            return Refuse(options.error, true);
        case Action::RunDialog:
            break;
    }
    if (!options.folder.empty() && !g_launcher.ChangeDirectory(options.folder)) {
        return Refuse("cannot use the folder " + options.folder + ": " + std::strerror(errno));
    }
    if (options.play) {
        // Read before anything is shown, so a script's pipe is not left waiting.
        if (options.play->passwordFromStdin && !PasswordFromStdin(options.play->password)) {
            return Refuse("the password on standard input has no line end within its first " +
                          std::to_string(kPasswordLimit) + " bytes");
        }
        theApp.SetCommandLinePlay(*options.play);
    }
    if (options.userFolder) {
        const platform::UserFolderResult folder = platform::EnterUserFolder("orvelin");
        if (!folder.Ok()) {
            std::cerr << "orvelin: cannot use " << folder.path << ": " << folder.reason << "\n";
            g_messageBox.Show(app::UserFolderFailureText(folder.path, folder.reason), "ORVELIN",
                              platform::MessageIcon::Error);
            return 1;
        }
    }
    const int status = theApp.Run(toolkitArguments.argc, toolkitArguments.words.data());
    if (!theApp.commandLineError().empty()) {
        return Refuse(theApp.commandLineError());
    }
    return status;
}
