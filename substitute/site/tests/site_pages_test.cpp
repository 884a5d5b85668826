// The pages as the login sequence sees them: which input each of its element calls meets, and which
// element its character search clicks.
#include <cctype>

#include "site_fixture.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SitePagesTest : public SiteFixture {};

// Returns the first form whose source text holds the needle, or null. The search is on the raw
// text, so the needle must be spelled as in the page, quotes included.
const HtmlElement* FormHolding(const std::vector<HtmlElement>& elements, const std::string& needle) {
    for (const HtmlElement& element : elements) {
        if (element.tag == "form" && element.innerHtml.find(needle) != std::string::npos) {
            return &element;
        }
    }
    return nullptr;
}

// The texts of the elements whose inner HTML could begin a character name: all but those that begin with
// markup or a space.
std::vector<std::string> TextsThatCouldBeANameOn(const std::string& page) {
    std::vector<std::string> texts;
    for (const HtmlElement& element : WalkHtml(page)) {
        const std::string& text = element.innerHtml;
        // An element whose content starts with a child tag is passed over here, and the child is
        // then judged by its own entry in the list.
        if (!text.empty() && text[0] != '<' && !std::isspace(static_cast<unsigned char>(text[0]))) {
            // The tag is kept in front, so a caller can require that the text belongs to a link,
            // and a failure shows which element it was.
            texts.push_back("<" + element.tag + ">" + element.innerHtml);
        }
    }
    return texts;
}

// Every element that holds text begins with markup, so no fixed text of a page can be taken for a
// character, whatever the character is called.
void ExpectNoElementBeginsWithANameOn(const std::string& page) {
    // Comparing with an empty vector makes a failure print the offending texts.
    EXPECT_EQ(TextsThatCouldBeANameOn(page), std::vector<std::string>{});
}

TEST_F(SitePagesTest, LoginFormHasTheInputsTheLoginFills) {
    struct Case {
        std::string submitName;
        bool submittedByNameSubmit;
    };
    // The submit input is named "submit", then something else, then nothing, and the site is
    // started afresh with each name.
    for (const Case& c : {Case{"submit", true}, Case{"login", false}, Case{"", false}}) {
        SCOPED_TRACE("submit input named \"" + c.submitName + "\"");
        site::SiteOptions options;
        options.submitName = c.submitName;
        StartSite(options);
        const auto res = Client().Get("/");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const auto elements = WalkHtml(res->body);
        const HtmlElement* user = FirstInput(elements, "name", "user");
        const HtmlElement* pass = FirstInput(elements, "name", "pass");
        const HtmlElement* firstSubmit = FirstInput(elements, "type", "submit");
        // An ASSERT leaves the test on failure, so the pointers can be used below.
        ASSERT_TRUE(user && pass && firstSubmit);
        // Reads the attribute itself, so the type must be written out in the page; FirstInput
        // would also accept an input without one as text.
        EXPECT_EQ(user->Attribute("type"), "text");
        EXPECT_EQ(pass->Attribute("type"), "password");
        // Both searches point into the same vector, so equal pointers mean the same input. With
        // the names "login" and "" the search by name gives null, which differs from firstSubmit.
        EXPECT_EQ(FirstInput(elements, "name", "submit") == firstSubmit, c.submittedByNameSubmit);
        EXPECT_EQ(FirstInput(elements, "name", "btnStart"), nullptr);
        // Takes the form around the user field, so the action and method checked are those that
        // its values are sent with.
        const HtmlElement* form = FormHolding(elements, "name=\"user\"");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Attribute("action"), "/login");
        EXPECT_EQ(form->Attribute("method"), "post");
        ExpectNoElementBeginsWithANameOn(res->body);
        // Ends this server before the next pass puts another one in m_server.
        m_server->Stop();
    }
}

TEST_F(SitePagesTest, CharacterSearchClicksTheCharactersOwnLink) {
    StartSite();
    struct Case {
        std::string user, pass;
        std::vector<std::string> listed, searches;
    };
    // The accounts file lists alice's characters as "Bobby, Bob ,Carol,Bob". The page must show
    // them trimmed, without the duplicate and with Bob before Bobby, since a search for "Bob"
    // matches both links and takes the first.
    for (const Case& c :
         {Case{
              "alice", "S3cret-Alice!", {"Bob", "Bobby", "Carol"}, {"Bob", "Bobby", "bob", "BOBBY", "Carol"}},
          Case{
              "Dana", "dana pass", {"Dana", "Dana the Bold", "Élise"}, {"Dana", "Dana the Bold", "Élise"}}}) {
        SCOPED_TRACE(c.user);
        const auto res = Login(c.user, c.pass);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        // Kept in a variable because the pointers found below point into it.
        const auto elements = WalkHtml(res->body);
        // Only the links, one per character, in an order where a name that begins another comes first.
        std::vector<std::string> links;
        for (const std::string& name : c.listed) {
            // Written the way TextsThatCouldBeANameOn writes a link, tag first.
            links.push_back("<a>" + name);
        }
        EXPECT_EQ(TextsThatCouldBeANameOn(res->body), links);
        for (const std::string& character : c.searches) {
            SCOPED_TRACE(character);
            const HtmlElement* hit = FirstByInnerHtml(elements, character);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->tag, "a");
            // The link text serves as the pattern here, and a prefix match alone is not enough: if
            // the search for "Bobby" had hit "Bob", the match would hold, but the sizes 3 and 5
            // differ. Together the two conditions mean the same name apart from ASCII case.
            EXPECT_TRUE(PrefixWildcardMatchNoCase(hit->innerHtml, character) &&
                        hit->innerHtml.size() == character.size())
                << "took the link of " << hit->innerHtml;
            EXPECT_TRUE(hit->Attribute("href").starts_with("/start?character="));
        }
        // The character page is where the login's second press of a submit input may land: it holds
        // one, which shows the same page again, and nothing the later element calls would fill.
        const HtmlElement* submit = FirstInput(elements, "type", "submit");
        ASSERT_TRUE(submit);
        EXPECT_EQ(FormHolding(elements, "type=\"submit\"")->Attribute("action"), "/characters");
        EXPECT_EQ(FirstInput(elements, "name", "user"), nullptr);
        EXPECT_EQ(FirstInput(elements, "name", "btnStart"), nullptr);
        // The client does not keep cookies, so the session from the login is passed on by hand.
        const auto again = Client().Get("/characters", {{"Cookie", SessionCookie(res)}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 200);
        EXPECT_EQ(again->body, res->body);
    }
}

TEST_F(SitePagesTest, StartPageHasTheInputsOfTheSecondSignIn) {
    StartSite();
    const auto login = Login("Dana", "dana pass");
    ASSERT_TRUE(login);
    // The element list is a temporary that lives to the end of this statement; Attribute returns a
    // copy, so href stays valid after it.
    const std::string href = FirstByInnerHtml(WalkHtml(login->body), "Dana the Bold")->Attribute("href");
    EXPECT_EQ(href, "/start?character=Dana%20the%20Bold");

    // The link is followed exactly as the page gives it, still percent-encoded.
    const auto res = Client().Get(href, {{"Cookie", SessionCookie(login)}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const auto elements = WalkHtml(res->body);
    const HtmlElement* user = FirstInput(elements, "name", "user");
    const HtmlElement* start = FirstInput(elements, "name", "btnStart");
    ASSERT_TRUE(user && FirstInput(elements, "name", "pass") && start);
    EXPECT_EQ(start->Attribute("type"), "submit");
    // The chosen character travels on in an input of this page, decoded again from
    // "Dana%20the%20Bold".
    EXPECT_EQ(FirstInput(elements, "name", "character")->Attribute("value"), "Dana the Bold");
    ExpectNoElementBeginsWithANameOn(res->body);
}

TEST_F(SitePagesTest, PagesWithoutASessionOfferNothingToFill) {
    StartSite();
    const auto login = Login("alice", "S3cret-Alice!");
    ASSERT_TRUE(login);
    struct Case {
        std::string what, path, cookie;
        int status;
    };
    // Without a valid session the answer is 403, even for Bob, who is one of alice's characters.
    // With her session, a character that is not hers and an unknown path both give 404.
    for (const Case& c :
         {Case{"no cookie", "/characters", "", 403},
          Case{"made-up session", "/characters", "orvelin_session=0123456789abcdef", 403},
          Case{"start without a session", "/start?character=Bob", "", 403},
          Case{"someone else's character", "/start?character=Dana", SessionCookie(login), 404},
          Case{"no such page", "/nowhere", SessionCookie(login), 404}}) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers;
        // An empty cookie means that no Cookie header is sent at all.
        if (!c.cookie.empty()) {
            headers.emplace("Cookie", c.cookie);
        }
        const auto res = Client().Get(c.path, headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        // The pattern "*" also matches an input without a name, so null here means the page has no
        // input whatever.
        EXPECT_EQ(FirstInput(WalkHtml(res->body), "name", "*"), nullptr);
        ExpectNoElementBeginsWithANameOn(res->body);
    }
}

// A refusal shown in the page only: the login page again under its own title, the form's password empty,
// the refusal in a paragraph of its body.
TEST_F(SitePagesTest, ARefusalInTheBodyKeepsTheLoginPagesTitleAndForm) {
    site::SiteOptions options;
    options.refusalInBody = true;
    StartSite(options);
    const auto refused = Login("alice", "wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    const auto login = Client().Get("/");
    ASSERT_TRUE(login);
    const auto title = [](const std::string& page) {
        return page.substr(page.find("<title>"), page.find("</title>") - page.find("<title>"));
    };
    EXPECT_EQ(title(refused->body), title(login->body));
    EXPECT_EQ(refused->body.find("failed"), std::string::npos);
    EXPECT_NE(refused->body.find("<p class=\"error\">"), std::string::npos);
    EXPECT_NE(refused->body.find("The account name or the password is wrong."), std::string::npos);
    const auto elements = WalkHtml(refused->body);
    const HtmlElement* pass = FirstInput(elements, "name", "pass");
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->Attribute("value"), "");
    ExpectNoElementBeginsWithANameOn(refused->body);
}

// With padding every element the login looks for comes after that many empty elements on each page it
// walks, and the login still goes through to the client's start.
TEST_F(SitePagesTest, PaddedPagesStillLogIn) {
    // Covers no padding, a single element and a long run of them.
    for (int padding : {0, 1, 2500}) {
        SCOPED_TRACE("padding " + std::to_string(padding));
        site::SiteOptions options;
        options.padding = padding;
        StartSite(options);
        // All passes share one game folder, so a record left by the pass before would satisfy
        // AwaitStartRecord at once. On the first pass there is nothing to remove, which is no
        // error.
        std::filesystem::remove(StartRecord());
        // Where the login's search for it stops: it has passed every element before this one.
        auto searched = [&](const std::vector<HtmlElement>& elements, const HtmlElement* found) {
            EXPECT_TRUE(found);
            // A lambda that returns a value cannot use the ASSERT macros, so it reports the
            // failure and returns false; the callers wrap it in ASSERT_TRUE to end the test.
            if (!found) {
                return false;
            }
            // The difference of the two pointers is the element's index, which is also the number
            // of elements before it. It holds only if found points into this same vector.
            EXPECT_GE(found - elements.data(), padding) << "found <" << found->tag << "> too early";
            return true;
        };

        const auto login = Client().Get("/");
        ASSERT_TRUE(login);
        ASSERT_EQ(login->status, 200);
        const auto loginElements = WalkHtml(login->body);
        ASSERT_TRUE(searched(loginElements, FirstInput(loginElements, "name", "user")));
        ASSERT_TRUE(searched(loginElements, FirstInput(loginElements, "name", "pass")));
        const HtmlElement* submit = FirstInput(loginElements, "name", "submit");
        ASSERT_TRUE(searched(loginElements, submit));
        // Searching by name and by type must lead to the same input, padded or not.
        EXPECT_EQ(submit, FirstInput(loginElements, "type", "submit"));
        ExpectNoElementBeginsWithANameOn(login->body);

        const auto characters = Login("Dana", "dana pass");
        ASSERT_TRUE(characters);
        ASSERT_EQ(characters->status, 200);
        const auto characterElements = WalkHtml(characters->body);
        ASSERT_TRUE(searched(characterElements, FirstInput(characterElements, "type", "submit")));
        const HtmlElement* link = FirstByInnerHtml(characterElements, "Dana the Bold");
        ASSERT_TRUE(searched(characterElements, link));
        EXPECT_EQ(link->tag, "a");
        EXPECT_EQ(TextsThatCouldBeANameOn(characters->body),
                  (std::vector<std::string>{"<a>Dana", "<a>Dana the Bold", "<a>Élise"}));

        // The session comes from the response to the login, since the first page was fetched
        // without one.
        const auto start = Client().Get(link->Attribute("href"), {{"Cookie", SessionCookie(characters)}});
        ASSERT_TRUE(start);
        ASSERT_EQ(start->status, 200);
        const auto startElements = WalkHtml(start->body);
        ASSERT_TRUE(searched(startElements, FirstInput(startElements, "name", "user")));
        ASSERT_TRUE(searched(startElements, FirstInput(startElements, "name", "pass")));
        ASSERT_TRUE(searched(startElements, FirstInput(startElements, "name", "btnStart")));
        ExpectNoElementBeginsWithANameOn(start->body);

        // Sent without a cookie: the account and password in the form are what the start goes by.
        const auto started = Client().Post(
            "/start",
            httplib::Params{
                {"character", "Dana the Bold"}, {"user", "Dana"}, {"pass", "dana pass"}, {"btnStart", ""}});
        ASSERT_TRUE(started);
        EXPECT_EQ(started->status, 200);
        // The response can arrive before the started script has written its record, so this waits
        // up to 500 times 10 ms, 5 seconds. Finding the two lines next to each other shows that
        // the name, spaces included, arrived as one argument.
        EXPECT_NE(AwaitStartRecord().find("arg=-character\narg=Dana the Bold\n"), std::string::npos);
        m_server->Stop();
    }
}

TEST_F(SitePagesTest, NamesAreEscapedInThePages) {
    // One account x"y with password pw and one character A'b "c". StartSite writes its own
    // accounts file, so this test builds its server itself.
    WriteFile(m_dir.Path() / "odd.txt", "x\"y\tpw\tA'b \"c\"\n");
    std::string error;
    auto accounts = site::Accounts::Load((m_dir.Path() / "odd.txt").string(), error);
    ASSERT_TRUE(accounts) << error;
    ASSERT_TRUE(m_log.Open(LogPath().string()));
    site::SiteOptions options;
    options.port = 0;
    // A local object, so it is destroyed before the fixture's log and folder, which it uses.
    site::SiteServer server(options, std::move(*accounts), m_log);
    ASSERT_TRUE(server.Start(error));
    httplib::Client client("127.0.0.1", server.Port());
    const auto res = client.Post("/login", httplib::Params{{"user", "x\"y"}, {"pass", "pw"}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // As text of the link, the apostrophe and the quotes become character references.
    EXPECT_NE(res->body.find(">A&#39;b &quot;c&quot;</a>"), std::string::npos);
    // Inside the address the same characters are percent-encoded (%27, %20, %22), so no quote of
    // the name can end the href attribute.
    EXPECT_NE(res->body.find("href=\"/start?character=A%27b%20%22c%22\""), std::string::npos);
    EXPECT_NE(res->body.find("Signed in as x&quot;y."), std::string::npos);
}

}  // namespace
