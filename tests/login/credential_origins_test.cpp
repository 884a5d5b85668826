#include "login/credential_origins.h"

#include <gtest/gtest.h>

#include "login/login_refusal.h"

namespace {

struct Case {
    const char* url;
    bool admitted;
};

void ExpectAdmitted(const login::CredentialOrigins& origins, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(origins.Admits(c.url), c.admitted) << c.url;
    }
}

}  // namespace

// The site address is a bare host and port, navigated as http: only that scheme, host and port receive the
// credentials, or a subdomain of a name on the same scheme and port.
TEST(CredentialOrigins, TheSiteAddressAdmitsItsOwnOriginAndItsSubdomainsOnly) {
    ExpectAdmitted(login::CredentialOrigins("accounts.example:8642", {}),
                   {{"http://accounts.example:8642/login", true},
                    {"HTTP://ACCOUNTS.Example.:8642/", true},
                    {"http://user@accounts.example:8642/", true},
                    {"http://www.accounts.example:8642/start", true},
                    {"http://accounts.example:8643/", false},
                    {"http://accounts.example/", false},
                    {"https://accounts.example:8642/", false},
                    {"http://www.accounts.example/start", false},
                    {"http://accounts.example.evil.test:8642/", false},
                    {"http://evil.test:8642/?next=accounts.example:8642", false},
                    {"http://accounts.example:8642@evil.test:8642/", false},
                    {"http://accounts.example:86420/", false},
                    {"http://accounts.example:8642x/", false},
                    {"file:///accounts.example/login.html", false},
                    {"chrome-error://chromewebdata/", false},
                    {"accounts.example:8642", false}});
    // Port 80 is http's own, said or not; an address has no subdomains.
    ExpectAdmitted(login::CredentialOrigins("accounts.example", {}),
                   {{"http://accounts.example/", true},
                    {"http://accounts.example:80/", true},
                    {"https://accounts.example/", false},
                    {"http://accounts.example:8080/", false}});
    ExpectAdmitted(login::CredentialOrigins("127.0.0.1:19102", {}), {{"http://127.0.0.1:19102/", true},
                                                                     {"http://127.0.0.1:19103/", false},
                                                                     {"http://x.127.0.0.1:19102/", false}});
    ExpectAdmitted(login::CredentialOrigins("[::1]:8642", {}),
                   {{"http://[::1]:8642/", true}, {"http://[::1]:8643/", false}});
}

// The build may add origins: with a scheme they are exact; a bare "host:port" is http, as the site
// address is; a bare "host" is both http and https on their own ports, as the older hosts setting was.
TEST(CredentialOrigins, ExtraOriginsAreTakenWithTheirSchemeAndPort) {
    ExpectAdmitted(login::CredentialOrigins("accounts.example", {"https://login.partner.test:8443/"}),
                   {{"https://login.partner.test:8443/x", true},
                    {"https://eu.login.partner.test:8443/", true},
                    {"https://login.partner.test/", false},
                    {"http://login.partner.test:8443/", false},
                    {"http://accounts.example/", true}});
    ExpectAdmitted(login::CredentialOrigins("accounts.example", {"https://partner.test:443"}),
                   {{"https://partner.test/", true}, {"http://partner.test/", false}});
    ExpectAdmitted(login::CredentialOrigins("accounts.example", {"partner.test:8080"}),
                   {{"http://partner.test:8080/", true}, {"https://partner.test:8080/", false}});
    ExpectAdmitted(login::CredentialOrigins("accounts.example", {"partner.test", "ftp://files.test", ""}),
                   {{"http://partner.test/", true},
                    {"https://www.partner.test/", true},
                    {"https://partner.test:8443/", false},
                    {"ftp://files.test/", false}});
}

TEST(CredentialOrigins, PlacesAreSaidAsTheirOriginOrWhatTheAddressHas) {
    struct Place {
        const char* url;
        const char* said;
    };
    for (const Place& p : {Place{"http://127.0.0.1:19103/login", "http://127.0.0.1:19103"},
                           Place{"https://Accounts.Example:443/", "https://accounts.example"},
                           Place{"http://accounts.example:80/", "http://accounts.example"},
                           Place{"chrome-error://chromewebdata/", "chrome-error://chromewebdata"},
                           Place{"file:///home/x/login.html", "file"},
                           Place{"data:text/html,http://accounts.example/", "data"}}) {
        EXPECT_EQ(login::PlaceOf(p.url), p.said) << p.url;
    }
}

TEST(LoginRefusal, WordsOfAFailedLoginAreFoundAsWholeWordsInAnyCase) {
    struct Text {
        const char* text;
        bool says;
    };
    for (const Text& t : {Text{"Horizons \xC2\xB7 Login failed", true}, Text{"INVALID PASSWORD", true},
                          Text{"Incorrect account name or password", true}, Text{"Access denied.", true},
                          Text{"Login\xE2\x80\x94wrong password", true},
                          Text{"Horizons \xC2\xB7 characters", false}, Text{"Choose a character", false},
                          Text{"Failsafe mode", false}, Text{"Start the game", false}, Text{"", false}}) {
        EXPECT_EQ(login::SaysLoginFailed(t.text), t.says) << t.text;
    }
}
