#include "site_pages.h"

#include "html_text.h"

namespace site {
namespace {

const char* const kCrest = "<span class=\"crest\"></span>";

// A block of empty elements ahead of everything else, as a big page has before what the login looks for.
// They take no room, so the page looks the same.
std::string Padding(int padding) {
    if (padding <= 0) {
        return {};
    }
    std::string block = "<div class=\"padding\">";
    // Each empty element is 11 characters, and the closing tag with its line break is 7: for 3
    // elements the room is 21 + 33 + 7 = 61.
    block.reserve(block.size() + 11 * static_cast<size_t>(padding) + 7);
    for (int i = 0; i < padding; ++i) {
        block += "<div></div>";
    }
    return block + "</div>\n";
}

// title, main and footer are HTML already, so callers escape names first. A title element can hold
// no markup, so a space stands ahead of its text where other elements have the crest. With an
// empty footer its element is left out.
std::string Frame(int padding, const std::string& title, const std::string& main,
                  const std::string& footer = {}) {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title> Horizons &middot; " +
        title +
        "</title>\n"
        "<style>\n"
        "  body { margin: 0; background: #1d2330; color: #e8e2d0; font: 15px/1.5 sans-serif; }\n"
        "  #page { max-width: 40em; margin: 3em auto; background: #2a3142; border: 1px solid #566; }\n"
        "  #banner { padding: 0.5em 1em; background: #3b2f1e; }\n"
        "  #banner h1 { margin: 0; font: 600 1.6em serif; letter-spacing: 0.1em; }\n"
        "  #main { padding: 1em 2em; }\n"
        "  #footer { padding: 0.5em 2em; font-size: 0.85em; color: #aab; border-top: 1px solid #455; }\n"
        "  .crest { display: inline-block; width: 0.5em; height: 0.5em; margin-right: 0.6em;\n"
        "           background: #c9a74a; transform: rotate(45deg); }\n"
        "  label { display: inline-block; width: 10em; }\n"
        "  table.roster { border-collapse: collapse; width: 100%; }\n"
        "  table.roster td { padding: 0.4em; border-bottom: 1px solid #455; }\n"
        "  a { color: #f0c860; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n" +
        Padding(padding) +
        "<div id=\"page\">\n"
        "<div id=\"banner\"><h1>" +
        std::string(kCrest) +
        "Horizons</h1></div>\n"
        "<div id=\"main\">\n" +
        main + "</div>\n";
    if (!footer.empty()) {
        page += "<div id=\"footer\">" + footer + "</div>\n";
    }
    page += "</div>\n</body>\n</html>\n";
    return page;
}

std::string Heading(const std::string& text) { return "<h2>" + std::string(kCrest) + text + "</h2>\n"; }

std::string Paragraph(const std::string& html) { return "<p>" + std::string(kCrest) + html + "</p>\n"; }

// name serves as both id and form name: the label finds its input by the id, and the server reads
// the posted value by the name, so "user" and "pass" must match what the login and start handlers
// ask for.
std::string Field(const std::string& label, const std::string& type, const std::string& name,
                  const std::string& autocomplete) {
    return "<p><label for=\"" + name + "\">" + kCrest + label + "</label><input type=\"" + type + "\" id=\"" +
           name + "\" name=\"" + name + "\" autocomplete=\"" + autocomplete + "\"></p>\n";
}

std::string BackToLogin() {
    return "<p><a href=\"/\">" + std::string(kCrest) + "Back to the login</a></p>\n";
}

}  // namespace

std::string LoginPage(const std::string& submitName, int padding, const std::string& refusal) {
    const std::string nameAttribute = submitName.empty() ? "" : " name=\"" + EscapeHtml(submitName) + "\"";
    return Frame(
        padding, "account login",
        Heading("Account login") +
            (refusal.empty() ? std::string()
                             : "<p class=\"error\">" + std::string(kCrest) + EscapeHtml(refusal) + "</p>\n") +
            Paragraph("Sign in with your game account to choose a character.") +
            "<form id=\"login\" method=\"post\" action=\"/login\">\n" +
            Field("Account name", "text", "user", "username") +
            Field("Password", "password", "pass", "current-password") + "<p><input type=\"submit\"" +
            nameAttribute +
            " value=\"Log in\"></p>\n"
            "</form>\n");
}

std::string MaintenancePage(int padding) {
    return Frame(padding, "maintenance",
                 Heading("Down for maintenance") +
                     Paragraph("The account service is being updated. Please come back later."));
}

std::string CharacterPage(const Account& account, int padding) {
    std::string main = Heading("Choose a character");
    if (account.characters.empty()) {
        main += Paragraph("This account has no characters yet.");
    } else {
        main += "<table class=\"roster\">\n<tbody>\n";
        // The name is encoded in two ways: as a query component in the link and as HTML in the
        // text. The cell around the link begins with the link's tag, so a search that goes parents
        // first passes the cell and stops at the link. With "Bob" ahead of "Bobby" in the list, a
        // search for "Bob" meets the right link first.
        for (const std::string& character : account.characters) {
            main += "<tr><td class=\"name\"><a href=\"/start?character=" + EncodeQueryComponent(character) +
                    "\">" + EscapeHtml(character) + "</a></td><td class=\"action\">" + kCrest +
                    "enter the world</td></tr>\n";
        }
        main += "</tbody>\n</table>\n";
    }
    // A page the login may land on when it presses "submit" before the character page has replaced the
    // login form; pressing it again only shows this page again.
    main += "<form id=\"refresh\" method=\"get\" action=\"/characters\"><p>" + std::string(kCrest) +
            "Character missing? <input type=\"submit\" value=\"Refresh the list\"></p></form>\n";
    return Frame(padding, "characters", main,
                 std::string(kCrest) + "Signed in as " + EscapeHtml(account.name) + ". <a href=\"/\">" +
                     kCrest + "Log out</a>");
}

// The hidden field carries the character over to the post, whose address has no query string.
// Account and password are asked for again because the start handler checks them instead of the
// session cookie.
std::string StartPage(const std::string& character, int padding) {
    return Frame(padding, "start the game",
                 Heading("Start the game") +
                     Paragraph("Confirm your account to enter the world as " + EscapeHtml(character) + ".") +
                     "<form id=\"start\" method=\"post\" action=\"/start\">\n"
                     "<input type=\"hidden\" name=\"character\" value=\"" +
                     EscapeHtml(character) + "\">\n" + Field("Account name", "text", "user", "username") +
                     Field("Password", "password", "pass", "current-password") +
                     "<p><input type=\"submit\" name=\"btnStart\" value=\"Start the game\"></p>\n"
                     "</form>\n");
}

std::string StartingPage(const std::string& character, int padding) {
    return Frame(
        padding, "starting",
        Heading("The game is starting") +
            Paragraph("Horizons is starting for " + EscapeHtml(character) + ". You may close this window."));
}

// heading and message are plain text and are escaped here, the heading once for the title and once
// for the page itself.
std::string MessagePage(const std::string& heading, const std::string& message, int padding) {
    return Frame(padding, EscapeHtml(heading),
                 Heading(EscapeHtml(heading)) + Paragraph(EscapeHtml(message)) + BackToLogin());
}

}  // namespace site
