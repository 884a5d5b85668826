#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace fakes {

class FakeMessageBox : public platform::MessageBox {
public:
    struct Shown {
        std::string text;
        std::string caption;
        platform::MessageIcon icon;
    };
    void Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) override {
        shown.push_back({text, caption, icon});
    }
    std::vector<Shown> shown;
};

}  // namespace fakes
