#pragma once

#include <cstdint>
#include <string>

#include "platform/keyring.h"
#include "store/store.h"

// "Remember passwords": whether the typed passwords go to the desktop keyring. The choice lives in a
// file of its own beside OV.ini, whose format stays as it always was.
namespace app {

constexpr const char* kRememberFileName = store::kRememberPasswordsFileName;
// The system menu's check entry; outside 0x0010-0x001F, which all open the About box.
constexpr uint32_t kRememberPasswordsCommand = 0x0040;
constexpr const char* kRememberPasswordsText = "Remember &passwords";

// Off when the file is missing or says anything but on.
bool ReadRememberPasswords();
// Empty when written; otherwise why not, as the system puts it.
std::string WriteRememberPasswords(bool on);

// The one message of a run that tells the keyring cannot be used, and that ORVELIN goes on without it.
std::string KeyringUnavailableText(const platform::KeyringResult& result);
// Told when turning the option off could not take the passwords out of the keyring.
std::string KeyringNotForgottenText(const platform::KeyringResult& result);

}  // namespace app
