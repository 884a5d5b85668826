#pragma once

#include <string>

#include "framework/dialog.h"

namespace framework {

// The application object: the program derives from it, makes exactly one, and Run calls its
// InitInstance once. When InitInstance returns, the program ends; there is no message loop of its own.
class Application {
public:
    explicit Application(std::string name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool InitInstance();

    // Starts the toolkit when no one has, runs InitInstance and gives the process's exit code.
    int Run(int argc, char** argv);
    // What Run gives: 0 unless InitInstance says otherwise.
    void SetExitCode(int code) { m_exitCode = code; }

    // Kept for the start-up sequence's sake: Qt hosts no ActiveX controls and its widgets look 3-D
    // already, so both do nothing.
    void EnableControlContainer() {}
    void Enable3dControls() {}

    IconHandle LoadIcon(int resourceId) const { return framework::LoadIcon(resourceId); }
    const std::string& name() const { return m_name; }

    // The application object that exists now, or null.
    static Application* Current();

    Dialog* m_pMainWnd = nullptr;

private:
    std::string m_name;
    int m_exitCode = 0;
};

}  // namespace framework
