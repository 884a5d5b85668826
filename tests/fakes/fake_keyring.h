#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/keyring.h"

namespace fakes {

// A keyring in memory that records every request. With status set to anything but Ok every request
// fails so, as a locked or missing keyring does, and nothing is stored or forgotten.
class FakeKeyring : public platform::Keyring {
public:
    struct Call {
        std::string what;  // "store", "lookup" or "forget all"
        std::string account;
        bool operator==(const Call&) const = default;
    };
    platform::KeyringResult Store(const std::string& account, const std::string& password) override {
        calls.push_back({"store", account});
        if (status != platform::KeyringResult::Status::Ok) {
            return Failure();
        }
        passwords[account] = password;
        return {};
    }
    platform::KeyringResult Lookup(const std::string& account) override {
        calls.push_back({"lookup", account});
        if (status != platform::KeyringResult::Status::Ok) {
            return Failure();
        }
        platform::KeyringResult result;
        auto stored = passwords.find(account);
        if (stored == passwords.end()) {
            result.status = platform::KeyringResult::Status::NotFound;
        } else {
            result.password = stored->second;
        }
        return result;
    }
    platform::KeyringResult ForgetAll() override {
        calls.push_back({"forget all", {}});
        if (status != platform::KeyringResult::Status::Ok) {
            return Failure();
        }
        passwords.clear();
        return {};
    }

    std::map<std::string, std::string> passwords;
    std::vector<Call> calls;
    platform::KeyringResult::Status status = platform::KeyringResult::Status::Ok;
    std::string reason = "the fake keyring says no";

private:
    platform::KeyringResult Failure() const {
        platform::KeyringResult result;
        result.status = status;
        result.reason = reason;
        return result;
    }
};

}  // namespace fakes
