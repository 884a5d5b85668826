#pragma once

#include <string>

namespace platform {

// What a keyring request did. Locked and Absent are told apart because the player acts differently on
// each: unlock the keyring, or install and start one.
struct KeyringResult {
    enum class Status {
        Ok,        // done; for a lookup, password holds what was stored
        NotFound,  // a lookup found nothing stored for the account
        Locked,    // the keyring is there but locked; nothing was asked of the player
        Absent,    // no keyring service answers on the desktop session (or none in time)
        Failed,    // the service answered with an error; see reason
    };
    Status status = Status::Ok;
    std::string password;
    std::string reason;  // what the service or the session said, for Absent and Failed

    bool Ok() const { return status == Status::Ok; }
    bool Unavailable() const { return status == Status::Locked || status == Status::Absent; }
};

// The desktop's password store, holding one password per account of this program. No request waits for
// the player (an unlock prompt, say) and none takes longer than a few seconds, however the service fares.
class Keyring {
public:
    virtual ~Keyring() = default;
    virtual KeyringResult Store(const std::string& account, const std::string& password) = 0;
    virtual KeyringResult Lookup(const std::string& account) = 0;
    // Removes every password of this program, of every account.
    virtual KeyringResult ForgetAll() = 0;
};

// Where no keyring is wired in (tools and benchmarks): every request finds no keyring.
class NoKeyring : public Keyring {
public:
    static NoKeyring& Instance() {
        static NoKeyring none;
        return none;
    }
    KeyringResult Store(const std::string&, const std::string&) override { return None(); }
    KeyringResult Lookup(const std::string&) override { return None(); }
    KeyringResult ForgetAll() override { return None(); }

private:
    static KeyringResult None() { return {KeyringResult::Status::Absent, {}, "no keyring is wired in"}; }
};

}  // namespace platform
