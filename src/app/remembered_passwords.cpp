/*
 * Keeps the "Remember passwords" switch in a small text file and words the keyring's failures for
 * the player. The switch is one line, and whatever cannot be read as "on" counts as off. The two
 * message builders share a pair of helpers, one giving the cause and one the remedy, whose phrases
 * carry no capital or full stop because they land in the middle of sentences.
 */
#include "app/remembered_passwords.h"

#include "files/text_file.h"

namespace app {
namespace {

constexpr const char* kOn = "on";

std::string WhyNot(const platform::KeyringResult& result) {
    switch (result.status) {
        case platform::KeyringResult::Status::Locked:
            return "your desktop keyring is locked";
        case platform::KeyringResult::Status::Absent:
            return "no desktop keyring answers (" + result.reason + ")";
        default:
            // Any status without a case of its own ends here, so a new one would be told as a
            // refusal.
            return "the desktop keyring refused (" + result.reason + ")";
    }
}

std::string WhatToDo(const platform::KeyringResult& result) {
    if (result.status == platform::KeyringResult::Status::Locked) {
        return "unlock it (it opens when you log in to the desktop; the desktop's password manager, such "
               "as \"Passwords and Keys\", unlocks it too)";
    }
    return "make sure a keyring runs on your desktop (on Debian the package gnome-keyring gives one)";
}

}  // namespace

bool ReadRememberPasswords() {
    files::TextFile file;
    if (!file.Open(kRememberFileName, files::TextFile::Mode::Read)) {
        return false;
    }
    std::string line;
    try {
        // The match is exact: "On", or "on" with a trailing space, reads as off, and so does an
        // empty file.
        return file.ReadLine(line) && line == kOn;
    } catch (const files::FileError&) {
        return false;
    }
}

// Returns an empty string on success, else the reason, which the caller sets into its own
// sentence.
std::string WriteRememberPasswords(bool on) {
    files::TextFile file;
    if (!file.Open(kRememberFileName, files::TextFile::Mode::Rewrite)) {
        return file.OpenErrorText();
    }
    try {
        file.WriteString(on ? "on\n" : "off\n");
        // Closed inside the try, so that an error thrown on closing is returned as a reason too.
        file.Close();
    } catch (const files::FileError& error) {
        return error.reason();
    }
    return {};
}

std::string KeyringUnavailableText(const platform::KeyringResult& result) {
    return "ORVELIN cannot remember passwords now: " + WhyNot(result) +
           ".\n\nType the password as usual. Until ORVELIN is started again it neither fills in nor keeps "
           "passwords, and logs in as it does with \"Remember passwords\" off.\n\nTo have them "
           "remembered, " +
           WhatToDo(result) + ", then start ORVELIN again.";
}

std::string KeyringNotForgottenText(const platform::KeyringResult& result) {
    return "\"Remember passwords\" is off, but ORVELIN could not take the passwords it kept out of the "
           "keyring: " +
           WhyNot(result) +
           ".\n\nThey stay there, each labelled \"ORVELIN: \" and the account's name. To remove them, " +
           WhatToDo(result) +
           " and turn \"Remember passwords\" on and off again, or delete them in the desktop's password "
           "manager.";
}

}  // namespace app
