#pragma once
// The settings file the start-up benchmarks write: many accounts as players make them.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace bench {

// Account names as players make them: letters of either case and digits, some differing only in case,
// some listed twice, a few with accented letters, in no order.
inline std::vector<std::string> MakeAccounts(int count) {
    std::mt19937 random(20261223);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::vector<std::string> accented{"\xC3\xA9", "\xC3\xB6", "\xC3\x9F", "\xC3\x85"};
    std::vector<std::string> accounts;
    while (static_cast<int>(accounts.size()) < count) {
        int kind = static_cast<int>(random() % 100);
        if (kind < 3 && !accounts.empty()) {
            accounts.push_back(accounts[random() % accounts.size()]);
            continue;
        }
        if (kind < 6 && !accounts.empty()) {
            std::string other = accounts[random() % accounts.size()];
            for (char& c : other) {
                if (c >= 'a' && c <= 'z') {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
            accounts.push_back(other);
            continue;
        }
        std::string name;
        int length = 4 + static_cast<int>(random() % 11);
        for (int i = 0; i < length; ++i) {
            name += letters[random() % letters.size()];
        }
        if (kind < 8) {
            name += accented[random() % accented.size()];
        }
        accounts.push_back(name);
    }
    return accounts;
}

inline void WriteSettingsFile(const std::vector<std::string>& accounts, bool sorted) {
    std::vector<std::string> names = accounts;
    if (sorted) {
        std::sort(names.begin(), names.end());
    }
    std::string text = "1500\r\n30\r\n0\r\n0\r\n0\r\n";
    for (const std::string& name : names) {
        text += name + "\r\n";
    }
    testsupport::WriteBytes("OV.ini", text);
}

}  // namespace bench
