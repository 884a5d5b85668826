#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"
#include "framework/application.h"
#include "platform/services.h"

namespace app {

// The application: runs the main dialog once, and the program ends with it.
class LoginApp : public framework::Application {
public:
    explicit LoginApp(platform::Services& services);
    bool InitInstance() override;

    // A login the command line asks for, run in the dialog as a player would.
    void SetCommandLinePlay(const PlayRequest& play) { m_play = play; }
    // Why that login was refused, for standard error; empty when it was not.
    const std::string& commandLineError() const { return m_commandLineError; }

private:
    platform::Services& m_services;  // the platform the dialogs are given
    std::optional<PlayRequest> m_play;
    std::string m_commandLineError;
};

}  // namespace app
