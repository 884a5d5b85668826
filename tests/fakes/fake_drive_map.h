#pragma once

#include <string>

#include "platform/drive_map.h"

namespace fakes {

// Maps "c:\" onto a folder of the test's choosing, keeping the rest of the path as written with '/'.
class FakeDriveMap : public platform::DriveMap {
public:
    std::string Resolve(const std::string& windowsPath) const override {
        if (windowsPath.size() >= 3 && (windowsPath[0] == 'c' || windowsPath[0] == 'C') && windowsPath[1] == ':' &&
            windowsPath[2] == '\\') {
            std::string rest = windowsPath.substr(3);
            for (char& c : rest)
                if (c == '\\') c = '/';
            return root + "/" + rest;
        }
        return windowsPath;
    }
    std::string root = ".";
};

}  // namespace fakes
