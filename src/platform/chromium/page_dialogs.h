#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/chromium/page_channel.h"

// The page's own dialogs (alert, confirm, prompt) are left for the user to answer; meanwhile every request
// on the page fails at once instead of waiting for the user.
namespace chromium {

class PageDialogs {
public:
    explicit PageDialogs(PageChannel& channel) : m_channel(channel) {}

    // A dialog opened or closed; false for any other event.
    bool OnEvent(const std::string& method);
    bool Open();
    // Answers the open dialog as the user would; for tests, which have no user.
    bool Answer(bool accept, Deadline deadline);

private:
    PageChannel& m_channel;
};

}  // namespace chromium
