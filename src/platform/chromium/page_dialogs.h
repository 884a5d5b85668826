#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/browser.h"
#include "platform/chromium/page_channel.h"

// The page's own dialogs (alert, confirm, prompt, and the question whether to leave the page) are left for
// the user to answer; meanwhile every request on the page fails at once instead of waiting for the user.
namespace chromium {

class PageDialogs {
public:
    explicit PageDialogs(PageChannel& channel) : m_channel(channel) {}

    // A dialog opened or closed; false for any other event.
    bool OnEvent(const std::string& method, const nlohmann::json& params);
    // The dialog open now; None while there is none.
    platform::PageDialog Shown();
    // Answers the open dialog as the user would; for tests, which have no user.
    bool Answer(bool accept, Deadline deadline);

private:
    PageChannel& m_channel;
    platform::PageDialog m_kind = platform::PageDialog::None;  // of the last dialog opened
};

}  // namespace chromium
