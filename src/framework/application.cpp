/*
 * Keeps one global pointer to the application object and runs the program: Run makes a
 * QApplication if none exists, sets its names, calls InitInstance once and gives back the stored
 * exit code.
 */
#include "framework/application.h"

#include <QApplication>
#include <QIcon>
#include <memory>

#include "framework/resources.h"
#include "orvelin_config.h"
#include "res/version.h"

namespace framework {
namespace {
Application* g_current = nullptr;
}

Application::Application(std::string name) : m_name(std::move(name)) { g_current = this; }

Application::~Application() {
    // An object made later has taken the pointer over and must not lose it here.
    if (g_current == this) {
        g_current = nullptr;
    }
}

Application* Application::Current() { return g_current; }

bool Application::InitInstance() { return false; }

int Application::Run(int argc, char** argv) {
    std::unique_ptr<QApplication> toolkit;
    if (!QCoreApplication::instance()) {
        toolkit = std::make_unique<QApplication>(argc, argv);
    }
    // Dialogs end the program, not the last closed window: the setup dialog closes before the main one shows.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QString::fromStdString(m_name));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(res::kVersionText));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVELIN_APP_ID));  // its desktop entry's name
    // Reset before InitInstance, so a code set before Run is lost; the bool that InitInstance
    // returns is ignored.
    m_exitCode = 0;
    InitInstance();
    return m_exitCode;
}

IconHandle LoadIcon(int resourceId) {
    if (IconImagePaths(resourceId).empty()) {
        return {};
    }
    return IconHandle{resourceId};
}

}  // namespace framework
