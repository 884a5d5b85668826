#pragma once

#include <chrono>
#include <functional>

#include "platform/keyring.h"

namespace platform {

// The desktop's Secret Service keyring (GNOME Keyring, KWallet's bridge, KeePassXC, ...) through
// libsecret, on the D-Bus session. Each password is an item of the default keyring labelled
// "ORVELIN: <account>" with the attributes application "orvelin" and account <account>.
//
// libsecret's calls block on D-Bus; each runs on a thread of its own and is given up after timeLimit, so
// a service that hangs costs the dialog that long and no more. A locked keyring is reported, never
// unlocked: no prompt can hold the dialog.
class SecretKeyring : public Keyring {
public:
    explicit SecretKeyring(std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    KeyringResult Store(const std::string& account, const std::string& password) override;
    KeyringResult Lookup(const std::string& account) override;
    KeyringResult ForgetAll() override;

private:
    KeyringResult WithinTimeLimit(std::function<KeyringResult()> request) const;

    std::chrono::milliseconds m_timeLimit;
};

}  // namespace platform
