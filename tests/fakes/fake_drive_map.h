#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace fakes {

// Maps "c:\" onto a folder of the test's choosing, keeping the rest of the path as written with '/'.
// Explain gives what the test put in missing and records what it was asked about. A choice of prefix
// gives what the test put in search and records the folder and files; when that names exactly one
// prefix, it becomes the map's prefix and "c:\" its drive_c.
class FakeDriveMap : public platform::DriveMap {
public:
    std::string Resolve(const std::string& windowsPath) const override {
        if (windowsPath.size() >= 3 && (windowsPath[0] == 'c' || windowsPath[0] == 'C') &&
            windowsPath[1] == ':' && windowsPath[2] == '\\') {
            std::string rest = windowsPath.substr(3);
            for (char& c : rest) {
                if (c == '\\') {
                    c = '/';
                }
            }
            return root + "/" + rest;
        }
        return windowsPath;
    }
    platform::MissingPart Explain(const std::string& windowsPath) const override {
        explained.push_back(windowsPath);
        return missing;
    }
    platform::PrefixSearch ChoosePrefixHolding(const std::string& windowsFolder,
                                               const std::vector<std::string>& files) override {
        std::string asked = windowsFolder;
        for (const std::string& file : files) {
            asked += "|" + file;
        }
        chosen.push_back(asked);
        if (search.holding.size() == 1) {
            prefix = search.holding.front();
            root = prefix + "/drive_c";
        }
        return search;
    }
    std::string Prefix() const override { return prefix; }

    std::string root = ".";
    std::string prefix;  // empty: a map without a prefix
    platform::MissingPart missing;
    platform::PrefixSearch search;
    mutable std::vector<std::string> explained;
    std::vector<std::string> chosen;  // "folder|file|file" per choice
};

}  // namespace fakes
