#pragma once

#include <string>

#include "platform/chromium/browser_session.h"
#include "platform/chromium/page_channel.h"

// The window of one page: shown in front or minimised through the browser, which owns the windows.
namespace chromium {

class PageWindow {
public:
    PageWindow(PageChannel& channel, BrowserSession& browser, std::string targetId)
        : m_channel(channel), m_browser(browser), m_targetId(std::move(targetId)) {}

    bool Show(bool visible, Deadline deadline);

private:
    PageChannel& m_channel;
    BrowserSession& m_browser;
    std::string m_targetId;
};

}  // namespace chromium
