#include "platform/chromium/page_dialogs.h"

#include "platform/chromium/page_calls.h"

namespace chromium {

bool PageDialogs::OnEvent(const std::string& method) {
    if (method == "Page.javascriptDialogOpening") {
        m_channel.DialogOpened();
    } else if (method == "Page.javascriptDialogClosed") {
        m_channel.DialogClosed();
    } else {
        return false;
    }
    return true;
}

bool PageDialogs::Open() {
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
