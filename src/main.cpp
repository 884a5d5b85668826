// Wires the real platform services into the application and runs it.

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
#include "framework/qt_message_box.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/linux/display_session.h"
#include "platform/linux/event_loop_clock.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/proc_fs_process_list.h"
#include "platform/linux/secret_keyring.h"
#include "platform/linux/user_folder.h"
#include "platform/linux/wine_drive_map.h"

namespace {

platform::EventLoopClock g_clock;
platform::ProcFsProcessList g_processes;
platform::PosixLauncher g_launcher;
platform::WineDriveMap g_drives;
chromium::ChromiumAutomation g_automation;
framework::QtMessageBox g_messageBox;
platform::SecretKeyring g_keyring;
platform::Services g_services{g_clock,      g_processes,  g_launcher, g_drives,
                              g_automation, g_messageBox, g_keyring};

int Refuse(const std::string& why) {
    std::cerr << "orvelin: " << why << "\n";
    return app::kRefusedStatus;
}

// The first line of standard input, without its line end; none when there is no such line or it is empty.
std::optional<std::string> PasswordFromStdin() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// The toolkit's own options have one dash (-platform, -display, ...); the program's have two.
bool HasToolkitOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '-' && argv[i][1] != '\0') return true;
    return false;
}

}  // namespace

app::LoginApp theApp(g_services);

int main(int argc, char** argv) {
    using Action = app::CommandLine::Action;
    // Help and version are answered before the toolkit starts, which would refuse to without a display.
    // Once started, it has taken its own options (-platform, -display, ...) off the command line.
    app::CommandLine options = app::ParseCommandLine(Arguments(argc, argv));
    std::unique_ptr<QApplication> toolkit;
    // A refusal is also told without a display, unless a toolkit option may be what was not understood.
    const bool refusedOutright =
        options.action == app::CommandLine::Action::Refuse && !HasToolkitOption(argc, argv);
    if (!options.PrintsOnly() && !refusedOutright) {
        // A QT_QPA_PLATFORM or -platform of the player's still wins.
        const std::string platform = platform::PreferredToolkitPlatform(platform::DisplaySession::Current());
        if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
        toolkit = std::make_unique<QApplication>(argc, argv);
        options = app::ParseCommandLine(Arguments(argc, argv));
    }
    switch (options.action) {
        case Action::ShowHelp:
            std::cout << app::UsageText();
            return 0;
        case Action::ShowVersion:
            std::cout << app::VersionText();
            return 0;
        case Action::Refuse:
            return Refuse(options.error + "\nTry 'orvelin --help'.");
        case Action::RunDialog:
            break;
    }
    if (!options.folder.empty() && !g_launcher.ChangeDirectory(options.folder))
        return Refuse("cannot use the folder " + options.folder + ": " + std::strerror(errno));
    if (options.play) {
        // Read before anything is shown, so a script's pipe is not left waiting.
        if (options.play->passwordFromStdin) options.play->password = PasswordFromStdin();
        theApp.SetCommandLinePlay(*options.play);
    }
    if (options.userFolder) {
        const platform::UserFolderResult folder = platform::EnterUserFolder("orvelin");
        if (!folder.ok()) {
            std::cerr << "orvelin: cannot use " << folder.path << ": " << folder.reason << "\n";
            g_messageBox.Show(app::UserFolderFailureText(folder.path, folder.reason), "ORVELIN",
                              platform::MessageIcon::Error);
            return 1;
        }
    }
    const int status = theApp.Run(argc, argv);
    if (!theApp.commandLineError().empty()) return Refuse(theApp.commandLineError());
    return status;
}
