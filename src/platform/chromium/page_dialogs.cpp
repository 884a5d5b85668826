/*
 * Turns dialog events into the channel's open or closed state, which makes ordinary calls fail
 * while a dialog shows. Answer does not clear that state itself; the closed event does.
 */
#include "platform/chromium/page_dialogs.h"

#include "platform/chromium/page_calls.h"

namespace chromium {

bool PageDialogs::OnEvent(const std::string& method, const nlohmann::json& params) {
    std::optional<DialogEvent> event = ReadDialogEvent(method, params);
    if (!event) {
        return false;
    }
    if (event->opened) {
        m_kind = event->kind;
        m_channel.DialogOpened();
    } else {
        m_channel.DialogClosed();
    }
    return true;
}

platform::PageDialog PageDialogs::Shown() {
    m_channel.Pump();
    // m_kind keeps its value after the dialog closes, so it counts only while the channel shows
    // one.
    return m_channel.DialogShown() ? m_kind : platform::PageDialog::None;
}

bool PageDialogs::Answer(bool accept, Deadline deadline) {
    if (!m_channel.IsUsable() || !m_channel.DialogShown()) {
        return false;
    }
    // Past the channel's refusal, which holds while the dialog is open.
    return m_channel.CallDespiteDialog(AnswerDialogRequest(accept), deadline).Ok();
}

}  // namespace chromium
