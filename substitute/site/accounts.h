#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace site {

struct Account {
    std::string name;
    std::string password;
    std::vector<std::string> characters;  // in the order the character page lists them
};

// The site's accounts, read from a file of lines "name<TAB>password<TAB>char1,char2,...".
class Accounts {
public:
    // Reads the whole file; on a bad line gives no accounts and an error naming the line (never its text,
    // which holds a password).
    static std::optional<Accounts> Parse(std::istream& in, std::string& error);
    static std::optional<Accounts> Load(const std::string& path, std::string& error);

    const Account* Find(const std::string& name) const;
    // The account when name and password both match; the password is compared in constant time.
    const Account* Authenticate(const std::string& name, const std::string& password) const;
    bool Owns(const Account& account, const std::string& character) const;
    const std::vector<Account>& All() const { return m_accounts; }

private:
    std::vector<Account> m_accounts;
};

}  // namespace site
