// Wires the real platform services into the application and runs it.

#include "app/login_app.h"
#include "framework/qt_message_box.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/linux/event_loop_clock.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/proc_fs_process_list.h"
#include "platform/linux/wine_drive_map.h"

namespace {

platform::EventLoopClock g_clock;
platform::ProcFsProcessList g_processes;
platform::PosixLauncher g_launcher;
platform::WineDriveMap g_drives;
chromium::ChromiumAutomation g_automation;
framework::QtMessageBox g_messageBox;
platform::Services g_services{g_clock, g_processes, g_launcher, g_drives, g_automation, g_messageBox};

}  // namespace

app::LoginApp theApp(g_services);

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
