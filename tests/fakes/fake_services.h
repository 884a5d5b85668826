#pragma once

#include "fakes/fake_browser.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop_shortcuts.h"
#include "fakes/fake_drive_map.h"
#include "fakes/fake_keyring.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_process_list.h"
#include "fakes/null_automation.h"
#include "platform/services.h"

namespace fakes {

// The whole fake platform in one place; services() hands it to the code under test. A test that needs a
// scripted browser points automation at browsers (or at a runtime of its own).
struct FakeServices {
    FakeClock clock;
    FakeProcessList processes;
    FakeLauncher launcher;
    FakeDriveMap drives;
    NullAutomation nullAutomation;
    FakeAutomation browsers;
    FakeMessageBox messageBox;
    FakeKeyring fakeKeyring;
    FakeDesktopShortcuts shortcuts;
    platform::AutomationRuntime* automation = &nullAutomation;
    platform::Keyring* keyring = &fakeKeyring;  // a test of the real keyring points it there

    platform::Services services() {
        return platform::Services{clock,       processes,  launcher, drives,
                                  *automation, messageBox, *keyring, shortcuts};
    }
};

}  // namespace fakes
