#pragma once

#include <string>
#include <vector>

#include "platform/process_list.h"

namespace fakes {

class FakeProcessList : public platform::ProcessList {
public:
    bool Snapshot(std::vector<std::string>& executableNames) override {
        ++snapshots;
        if (failSnapshot) return false;
        executableNames = names;
        return true;
    }
    std::vector<std::string> names;
    bool failSnapshot = false;
    int snapshots = 0;
};

}  // namespace fakes
