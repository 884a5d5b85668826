// Wires the real platform services into the application and runs it.

#include <QApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/login_app.h"
#include "framework/qt_message_box.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/linux/event_loop_clock.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/proc_fs_process_list.h"
#include "platform/linux/user_folder.h"
#include "platform/linux/wine_drive_map.h"

namespace {

platform::EventLoopClock g_clock;
platform::ProcFsProcessList g_processes;
platform::PosixLauncher g_launcher;
platform::WineDriveMap g_drives;
chromium::ChromiumAutomation g_automation;
framework::QtMessageBox g_messageBox;
platform::Services g_services{g_clock, g_processes, g_launcher, g_drives, g_automation, g_messageBox};

// Exit status of a command line that names an option the program does not know (sysexits' EX_USAGE).
constexpr int kUsageError = 64;

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

app::LoginApp theApp(g_services);

int main(int argc, char** argv) {
    using Action = app::CommandLine::Action;
    // Help and version are answered before the toolkit starts, which would refuse to without a display.
    // Once started, it has taken its own options (-platform, -display, ...) off the command line.
    app::CommandLine options = app::ParseCommandLine(Arguments(argc, argv));
    std::unique_ptr<QApplication> toolkit;
    if (!options.PrintsOnly()) {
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
            std::cerr << "orvelin: " << options.error << "\nTry 'orvelin --help'.\n";
            return kUsageError;
        case Action::RunDialog:
            break;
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
    return theApp.Run(argc, argv);
}
