#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "login/credential_origins.h"

namespace browser {
class BrowserAutomation;
}

namespace login {

// Whether a text of a page says that a login failed: it holds a word such as "failed", "invalid",
// "incorrect", "wrong" or "denied", in any letter case.
bool SaysLoginFailed(const std::string& text);

// Whether a class or id names an error, alert or warning: one of its words ("login-error", "alertBox",
// "msg_err") is such a name, in any letter case.
bool MarksAnError(const std::string& classesOrId);

// The line of the page shown that says the account has no characters ("This account has no characters
// yet", "You have not made any characters"); empty when none does.
std::string NoCharactersLine(browser::BrowserAutomation& browser);

// Tells the site's refusal of a sign-in from the page it answered with, however the page shows it: in
// its title or first headings, in an element it marks as an alert or error (a role, aria-live, a class
// or id naming one), in its first line, each in the words SaysLoginFailed knows; or by showing the login
// form again with its password field empty, which needs no words. Only a page of the site's own origins
// that has finished loading is judged, and words the sign-in page showed before its form was sent (a
// notice that failed sign-ins lock the account) are no answer.
class RefusalRecogniser {
public:
    explicit RefusalRecogniser(const CredentialOrigins& origins) : m_origins(origins) {}

    // Keeps what the sign-in page says once its form is filled in, before it is sent; a page that shows
    // an empty password field even then (a second form, to register) is not judged by its form.
    void NoteSignInPage(browser::BrowserAutomation& browser);
    // The page's refusal in its own words, empty for a form shown again without any; none when the page
    // shown does not refuse the sign-in or cannot be judged.
    std::optional<std::string> Refusal(browser::BrowserAutomation& browser);

private:
    struct Reading {
        std::vector<std::string> statements;  // what it says of a failed login, the most telling first
        bool formBack = false;                // it shows the sign-in form with an empty password
    };
    // None when the page shown cannot be judged.
    std::optional<Reading> Read(browser::BrowserAutomation& browser) const;

    const CredentialOrigins& m_origins;
    std::set<std::string> m_before;
    bool m_formBefore = false;
};

}  // namespace login
