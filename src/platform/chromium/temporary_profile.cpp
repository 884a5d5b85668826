#include "platform/chromium/temporary_profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/chromium/profile_lock.h"
#include "platform/chromium/profile_owner.h"

namespace chromium {

namespace {

// False when they could not be written whole.
bool WritePreferences(const std::string& profile) {
    std::string folder = profile + "/Default";
    ::mkdir(folder.c_str(), 0700);
    std::ofstream preferences(folder + "/Preferences");
    preferences << R"({"credentials_enable_service":false,"credentials_enable_autosignin":false,)"
                << R"("profile":{"password_manager_enabled":false,"password_manager_leak_detection":false},)"
                << R"("autofill":{"profile_enabled":false,"credit_card_enabled":false},)"
                << R"("translate":{"enabled":false},"browser":{"check_default_browser":false},)"
                << R"("session":{"restore_on_startup":5}})";
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the check below. A file that could not be opened fails it too.
    preferences.close();
    return !preferences.fail();
}

}  // namespace

std::string TemporaryFolder() {
    const char* temporary = std::getenv("TMPDIR");
    return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

TemporaryProfile::~TemporaryProfile() {
    if (!m_path.empty() && !m_handedOver) {
        // The error code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

bool TemporaryProfile::Make(const std::string& temporaryFolder, std::string& error,
                            SettingsWriter writeSettings) {
    std::string pattern = temporaryFolder + "/" + kProfilePrefix + "XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (::mkdtemp(folder.data()) == nullptr) {
        error = std::string("cannot make a profile folder: ") + std::strerror(errno);
        return false;
    }
    m_path = folder.data();
    m_lock = LockProfile(m_path);
    if (!(writeSettings != nullptr ? writeSettings : WritePreferences)(m_path)) {
        error = "cannot write the browser profile's preferences in " + m_path;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        m_path.clear();
        m_lock.Reset();
        return false;
    }
    return true;
}

}  // namespace chromium
