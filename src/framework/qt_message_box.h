#pragma once

#include <functional>
#include <string>

#include "platform/message_box.h"

namespace framework {

// The toolkit's message box. A test installs an answerer, which then stands in for the user: the box
// is never shown and the answerer sees what it would have said.
class QtMessageBox : public platform::MessageBox {
public:
    using Answerer =
        std::function<void(const std::string& text, const std::string& caption, platform::MessageIcon)>;

    void Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) override;

    static void SetAnswerer(Answerer answerer);
};

}  // namespace framework
