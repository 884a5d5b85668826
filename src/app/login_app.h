#pragma once

#include "framework/application.h"
#include "platform/services.h"

namespace app {

// The application: runs the main dialog once, and the program ends with it.
class LoginApp : public framework::Application {
public:
    explicit LoginApp(platform::Services& services);
    bool InitInstance() override;

private:
    platform::Services& m_services;  // the platform the dialogs are given
};

}  // namespace app
