#pragma once

#include "platform/browser.h"
#include "platform/drive_map.h"
#include "platform/launcher.h"
#include "platform/process_list.h"

// Stand-ins for the services whose Linux implementations are not in place yet: each one fails or
// does nothing, so the program runs and the commands that need them simply find nothing.
namespace platform {

class PlaceholderAutomation : public AutomationRuntime {
public:
    bool Initialize() override { return true; }
    void Uninitialize() override {}
    bool CreateBrowser(std::unique_ptr<WebBrowser>&) override { return false; }
    bool CreateShellWindows(std::unique_ptr<ShellWindows>&) override { return false; }
};

class PlaceholderProcessList : public ProcessList {
public:
    bool Snapshot(std::vector<std::string>&) override { return false; }
};

class PlaceholderLauncher : public Launcher {
public:
    bool ChangeDirectory(const std::string&) override { return false; }
    bool SpawnNoWait(const std::string&, const std::vector<std::string>&) override { return false; }
};

class PlaceholderDriveMap : public DriveMap {
public:
    std::string Resolve(const std::string& windowsPath) const override { return windowsPath; }
};

}  // namespace platform
