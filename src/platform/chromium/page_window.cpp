#include "platform/chromium/page_window.h"

#include "platform/chromium/page_calls.h"

namespace chromium {

bool PageWindow::Show(bool visible, Deadline deadline) {
    if (!m_channel.IsUsable()) {
        return false;
    }
    bool hasWindow = false;
    Reply shown = m_browser.ShowWindow(m_targetId, visible, hasWindow, deadline);
    if (!hasWindow) {
        // A headless browser has no window to show; the page is there all the same.
        return true;
    }
    if (visible && !m_channel.DialogShown()) {
        m_channel.Post(BringToFrontRequest(), deadline);
    }
    return shown.Ok();
}

}  // namespace chromium
