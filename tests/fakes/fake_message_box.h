/*
 * Stands in for the platform's message boxes without opening a window: each call is recorded and
 * returns at once.
 */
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
    struct Asked {
        std::string text;
        std::string caption;
    };
    void Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) override {
        shown.push_back({text, caption, icon});
    }
    bool Ask(const std::string& text, const std::string& caption) override {
        asked.push_back({text, caption});
        return answer;
    }
    // Notices and questions go to separate lists, so order is kept within each list but not
    // between them.
    std::vector<Shown> shown;
    std::vector<Asked> asked;
    bool answer = true;  // what the player says to every question
};

}  // namespace fakes
