#pragma once

#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/desktop_shortcuts.h"
#include "platform/drive_map.h"
#include "platform/keyring.h"
#include "platform/launcher.h"
#include "platform/message_box.h"
#include "platform/process_list.h"

namespace platform {

// Every platform service the program's logic uses. The application fills it with the real
// implementations; tests fill it with the fakes of tests/fakes/.
struct Services {
    Clock& clock;
    ProcessList& processes;
    Launcher& launcher;
    DriveMap& drives;
    AutomationRuntime& automation;
    MessageBox& messageBox;
    Keyring& keyring = NoKeyring::Instance();
    DesktopShortcuts& shortcuts = NoDesktopShortcuts::Instance();
};

}  // namespace platform
