#pragma once

#include <string>

#include "platform/chromium/descriptors.h"

// The fresh profile folder each browser we start gets, with the settings that keep it from offering to save
// passwords or translate, and locked as in use (profile_lock.h) from the moment it is made. It removes
// itself when destroyed unless handed over to the keeper, which removes it once the browser has ended.
namespace chromium {

// TMPDIR, or /tmp when it is unset or empty.
std::string TemporaryFolder();

class TemporaryProfile {
public:
    TemporaryProfile() = default;
    ~TemporaryProfile();
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;

    // The browser's own settings written into a fresh profile; false when they could not be written whole.
    using SettingsWriter = bool (*)(const std::string& profile);

    // Makes the folder (mode 0700) in temporaryFolder and writes its preferences, Chromium's unless others
    // are given; false with error saying why, leaving nothing behind. Without its preferences the browser
    // would offer to save the typed password.
    bool Make(const std::string& temporaryFolder, std::string& error, SettingsWriter writeSettings = nullptr);
    // From now on the folder is the keeper's to remove, and the lock the keeper's and the browser's to hold.
    void HandOver() {
        m_handedOver = true;
        m_lock.Reset();
    }
    const std::string& Path() const { return m_path; }
    // The descriptor that holds the profile's lock, for the keeper; -1 when the lock could not be taken, and
    // the profile is then told in use by its record alone.
    int Lock() const { return m_lock.Get(); }

private:
    std::string m_path;
    UniqueFd m_lock;
    bool m_handedOver = false;
};

}  // namespace chromium
