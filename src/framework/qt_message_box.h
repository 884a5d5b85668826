#pragma once

#include <functional>
#include <string>

#include "platform/message_box.h"

namespace framework {

// The toolkit's message box. A test installs an answerer, which then stands in for the user: the box
// is never shown and the answerer sees what it would have said. A question goes to the question
// answerer; with only the answerer installed it is told there and answered No.
class QtMessageBox : public platform::MessageBox {
public:
    using Answerer =
        std::function<void(const std::string& text, const std::string& caption, platform::MessageIcon)>;
    using QuestionAnswerer = std::function<bool(const std::string& text, const std::string& caption)>;

    void Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) override;
    bool Ask(const std::string& text, const std::string& caption) override;

    static void SetAnswerer(Answerer answerer);
    static void SetQuestionAnswerer(QuestionAnswerer answerer);
};

}  // namespace framework
