#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace fakes {

// Maps "c:\" onto a folder of the test's choosing, keeping the rest of the path as written with '/'.
// Explain gives what the test put in missing and records what it was asked about.
class FakeDriveMap : public platform::DriveMap {
public:
    std::string Resolve(const std::string& windowsPath) const override {
        if (windowsPath.size() >= 3 && (windowsPath[0] == 'c' || windowsPath[0] == 'C') &&
            windowsPath[1] == ':' && windowsPath[2] == '\\') {
            std::string rest = windowsPath.substr(3);
            for (char& c : rest)
                if (c == '\\') c = '/';
            return root + "/" + rest;
        }
        return windowsPath;
    }
    platform::MissingPart Explain(const std::string& windowsPath) const override {
        explained.push_back(windowsPath);
        return missing;
    }
    std::string root = ".";
    platform::MissingPart missing;
    mutable std::vector<std::string> explained;
};

}  // namespace fakes
