/*
 * Keeps the channel's dialog flag in step with the page's dialog events and answers an open dialog
 * through the one waiting call the flag does not block.
 */
#include "platform/chromium/page_dialogs.h"

#include "platform/chromium/page_calls.h"

namespace chromium {

bool PageDialogs::OnEvent(const std::string& method) {
    std::optional<bool> opened = ReadDialogEvent(method);
    if (!opened) {
        return false;
    }
    if (*opened) {
        m_channel.DialogOpened();
    } else {
        m_channel.DialogClosed();
    }
    return true;
}

bool PageDialogs::Open() {
    // An event that has arrived but not been read would leave the flag out of date.
    m_channel.Pump();
    return m_channel.DialogShown();
}

bool PageDialogs::Answer(bool accept, Deadline deadline) {
    if (!m_channel.IsUsable() || !m_channel.DialogShown()) {
        return false;
    }
    // Past the channel's refusal, which holds while the dialog is open.
    return m_channel.CallDespiteDialog(AnswerDialogRequest(accept), deadline).Ok();
}

}  // namespace chromium
