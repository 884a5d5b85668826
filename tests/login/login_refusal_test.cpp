#include "login/login_refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browser/browser_automation.h"
#include "fakes/fake_services.h"

using fakes::FakeNode;
using fakes::Input;
using fakes::MakePage;
using fakes::Tag;

namespace {

constexpr const char* kSite = "http://accounts.example:8642/login";

// The sign-in page as the run sends it: the form filled in, with a notice every visitor sees.
std::vector<FakeNode> SignInPage() {
    return {Tag(
        "BODY",
        {Tag("H1").Text("Account Login"),
         Tag("DIV").Attribute("class", "notice").Text("Accounts are locked after five failed sign-ins."),
         Tag("FORM",
             {Input("text", "user", "acc"), Input("password", "pass", "pw"), Input("submit", "submit")})})};
}

// The characters page, which refuses nothing.
std::vector<FakeNode> CharactersPage(std::vector<FakeNode> more = {}) {
    std::vector<FakeNode> body{Tag("H1").Text("Horizons"), Tag("H2").Text("Choose a character"),
                               Tag("DIV").Attribute("class", "roster").Text("Aldric")};
    body.insert(body.end(), more.begin(), more.end());
    return {Tag("BODY", body)};
}

// The login form again, as a site shows it with its refusal (or none) above it.
std::vector<FakeNode> FormAgain(std::vector<FakeNode> above) {
    above.push_back(
        Tag("FORM", {Input("text", "user", "acc"), Input("password", "pass"), Input("submit", "submit")}));
    return {Tag("BODY", {Tag("H1").Text("Account Login"), Tag("DIV", above)})};
}

}  // namespace

// The site's answer to the sign-in, however the page shows it; words it showed before the sign-in was
// sent, words in no place that speaks for the page, and pages elsewhere or still loading say nothing.
TEST(LoginRefusal, TheSitesAnswerIsReadFromTheWholePageItShows) {
    struct Case {
        const char* what;
        std::vector<FakeNode> page;
        std::string title = "Account Login";
        std::string url = kSite;
        bool loading = false;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"the title", CharactersPage(), "Horizons \xC2\xB7 Login failed", kSite, false,
         "Horizons \xC2\xB7 Login failed"},
        {"a heading",
         {Tag("BODY", {Tag("H1").Text("Horizons"), Tag("H2").Text("Wrong password")})},
         "Horizons",
         kSite,
         false,
         "Wrong password"},
        {"a paragraph marked as an error, the form shown again",
         FormAgain({Tag("P")
                        .Attribute("class", "form-msg loginError")
                        .Text("The account name or the password is wrong.")}),
         "Account Login", kSite, false, "The account name or the password is wrong."},
        {"an id naming an error",
         CharactersPage({Tag("SPAN").Attribute("id", "err_box").Text("Invalid account.")}), "Account Login",
         kSite, false, "Invalid account."},
        {"role alert", CharactersPage({Tag("DIV").Attribute("role", "alert").Text(" Sign-in denied ")}),
         "Account Login", kSite, false, "Sign-in denied"},
        {"aria-live",
         CharactersPage({Tag("DIV").Attribute("aria-live", "polite").Text("Login unsuccessful")}),
         "Account Login", kSite, false, "Login unsuccessful"},
        {"the first line, unmarked",
         {Tag("BODY", {Tag("P").Text("Login failed."), Tag("A").Text("Back")})},
         "Account Login",
         kSite,
         false,
         "Login failed."},
        {"the form back with its password empty, no words", FormAgain({}), "Account Login", kSite, false, ""},
        {"\"failed\" in an unrelated place",
         CharactersPage({Tag("P").Text("Payment failed? Write to support."),
                         Tag("DIV").Attribute("class", "footer").Text("Wrong way? Go back.")}),
         "Horizons", kSite, false, std::nullopt},
        {"aria-live off", CharactersPage({Tag("DIV").Attribute("aria-live", "off").Text("Login failed")}),
         "Horizons", kSite, false, std::nullopt},
        {"an error box the page hides",
         CharactersPage({Tag("DIV").Attribute("class", "error").Hidden().Text("Wrong password")}), "Horizons",
         kSite, false, std::nullopt},
        {"the notice the sign-in page showed too",
         CharactersPage({Tag("DIV")
                             .Attribute("class", "notice")
                             .Text("Accounts are locked after five failed sign-ins.")}),
         "Horizons", kSite, false, std::nullopt},
        {"the same words on another origin",
         CharactersPage({Tag("DIV").Attribute("role", "alert").Text("Invalid password")}), "Login failed",
         "http://elsewhere.example/login", false, std::nullopt},
        {"a page still loading", CharactersPage(), "Login failed", kSite, true, std::nullopt},
    };
    for (const Case& c : cases) {
        fakes::FakeServices fake;
        fake.automation = &fake.browsers;
        platform::Services services = fake.services();
        browser::BrowserAutomation automation(services, "dummy string");
        ASSERT_TRUE(automation.OpenBrowser());
        auto window = fake.browsers.LastWindow();
        auto show = [&](std::vector<FakeNode> roots, const std::string& title, const std::string& url) {
            window->page = MakePage(std::move(roots), title);
            window->page->url = url;
            window->locationName = title;
        };
        login::CredentialOrigins origins("accounts.example:8642", {});
        login::RefusalRecogniser recogniser(origins);
        show(SignInPage(), "Account Login", kSite);
        recogniser.NoteSignInPage(automation);

        show(c.page, c.title, c.url);
        window->busy = c.loading;
        EXPECT_EQ(recogniser.Refusal(automation), c.refusal) << c.what;
    }
}

// A sign-in page with a second form whose password is empty (to register) is judged by its words only.
TEST(LoginRefusal, AnEmptyPasswordTheSignInPageAlreadyShowedIsNoAnswer) {
    fakes::FakeServices fake;
    fake.automation = &fake.browsers;
    platform::Services services = fake.services();
    browser::BrowserAutomation automation(services, "dummy string");
    ASSERT_TRUE(automation.OpenBrowser());
    auto window = fake.browsers.LastWindow();
    auto page = [](bool typed) {
        return MakePage(
            {Tag("BODY", {Tag("FORM", {Input("text", "user", typed ? "acc" : ""),
                                       Input("password", "pass", typed ? "pw" : "")}),
                          Tag("FORM", {Input("text", "newuser"), Input("password", "newpass")})})});
    };
    window->page = page(true);
    window->page->url = kSite;
    login::CredentialOrigins origins("accounts.example:8642", {});
    login::RefusalRecogniser recogniser(origins);
    recogniser.NoteSignInPage(automation);
    window->page = page(false);
    window->page->url = kSite;
    EXPECT_EQ(recogniser.Refusal(automation), std::nullopt);
}

TEST(LoginRefusal, AClassOrIdMarksAnErrorByOneOfItsWords) {
    struct Mark {
        const char* marks;
        bool error;
    };
    for (const Mark& m :
         {Mark{"error", true}, Mark{"alert alert-danger", true}, Mark{"loginError", true},
          Mark{"msg_err", true}, Mark{"WARNING", true}, Mark{"flash-message", true}, Mark{"terror", false},
          Mark{"alerted merry", false}, Mark{"footer content", false}, Mark{"", false}}) {
        EXPECT_EQ(login::MarksAnError(m.marks), m.error) << m.marks;
    }
}
