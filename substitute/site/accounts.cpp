#include "accounts.h"

#include <algorithm>
#include <fstream>

namespace site {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A character name has to survive the trip through the page unchanged: the login clicks the first
// element whose serialised inner HTML begins with it, and every other element of the pages begins with
// markup or a space, so a name that holds nothing the browser writes back differently, and that is no
// wildcard from its first letter on, can only meet its own link.
const char* CharacterProblem(const std::string& name) {
    if (name.empty()) {
        return "an empty character name";
    }
    if (name[0] == '*' || name[0] == '?') {
        return "a character name that begins with * or ?";
    }
    for (unsigned char c : name) {
        if (IsControl(c) || c == '&' || c == '<' || c == '>') {
            return "a character name with a control character or one of & < >";
        }
    }
    if (name.find("\xc2\xa0") != std::string::npos) {
        return "a character name with a no-break space";
    }
    return nullptr;
}

bool SameBytes(const std::string& a, const std::string& b) {
    // Constant time in the content, so a wrong password does not tell how much of it was right.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::string& longer = a.size() >= b.size() ? a : b;
    for (size_t i = 0; i < longer.size(); ++i) {
        const unsigned char x = i < a.size() ? a[i] : 0;
        const unsigned char y = i < b.size() ? b[i] : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

}  // namespace

std::optional<Accounts> Accounts::Parse(std::istream& in, std::string& error) {
    Accounts accounts;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (Trim(line).empty() || line[0] == '#') {
            continue;
        }

        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos) {
            return fail("expected three fields separated by tabs");
        }
        Account account;
        account.name = line.substr(0, tab1);
        account.password = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (account.name.empty()) {
            return fail("an empty account name");
        }
        if (std::any_of(account.name.begin(), account.name.end(),
                        [](unsigned char c) { return IsControl(c); })) {
            return fail("an account name with a control character");
        }
        if (accounts.Find(account.name)) {
            return fail("a second account of the same name");
        }

        const std::string list = line.substr(tab2 + 1);
        size_t start = 0;
        while (start <= list.size()) {
            auto comma = list.find(',', start);
            if (comma == std::string::npos) {
                comma = list.size();
            }
            const std::string name = Trim(list.substr(start, comma - start));
            start = comma + 1;
            if (name.empty() && Trim(list).empty()) {
                break;  // an account without characters
            }
            if (const char* problem = CharacterProblem(name)) {
                return fail(problem);
            }
            auto sameName = [&](const std::string& other) { return LowerAscii(other) == LowerAscii(name); };
            if (std::none_of(account.characters.begin(), account.characters.end(), sameName)) {
                account.characters.push_back(name);
            }
        }
        // A name that begins another one comes first, so that the first link that begins with a name is
        // that character's own ("Bob" before "Bobby").
        std::stable_sort(
            account.characters.begin(), account.characters.end(),
            [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
        accounts.m_accounts.push_back(std::move(account));
    }
    error.clear();
    return accounts;
}

std::optional<Accounts> Accounts::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    auto accounts = Parse(in, error);
    if (!accounts) {
        error = path + ", " + error;
    }
    return accounts;
}

const Account* Accounts::Find(const std::string& name) const {
    for (const Account& account : m_accounts) {
        if (account.name == name) {
            return &account;
        }
    }
    return nullptr;
}

const Account* Accounts::Authenticate(const std::string& name, const std::string& password) const {
    const Account* account = Find(name);
    if (!account || !SameBytes(account->password, password)) {
        return nullptr;
    }
    return account;
}

bool Accounts::Owns(const Account& account, const std::string& character) const {
    return std::find(account.characters.begin(), account.characters.end(), character) !=
           account.characters.end();
}

}  // namespace site
