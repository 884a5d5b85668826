#pragma once

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

// A modal message box with an OK button that waits for the user.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void Show(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
};

}  // namespace platform
