#pragma once

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

// A modal message box that waits for the user: Show has an OK button, Ask a yes/no question.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void Show(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // True for Yes. A box that cannot put the question answers No, so nothing goes without a yes.
    virtual bool Ask(const std::string& /*text*/, const std::string& /*caption*/) { return false; }
};

}  // namespace platform
