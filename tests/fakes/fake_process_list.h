#pragma once

#include <string>
#include <vector>

#include "platform/process_list.h"

namespace fakes {

// The player's programs by file name, as a test sets them; counts the snapshots taken.
class FakeProcessList : public platform::ProcessList {
public:
    bool Snapshot(std::vector<std::string>& executableNames) override {
        ++snapshots;
        if (failSnapshot) {
            return false;
        }
        executableNames = names;
        return true;
    }
    std::vector<std::string> names;
    bool failSnapshot = false;
    int snapshots = 0;
};

}  // namespace fakes
