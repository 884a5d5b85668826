#pragma once

#include <cstdint>

#include "framework/dialog.h"

namespace dialogs {

// Edits copies of the five settings; the caller takes them back however the dialog closed.
class SettingsDialog : public framework::Dialog {
public:
    explicit SettingsDialog(framework::Dialog* parent);
    void DoDataExchange(framework::DataExchange& dx) override;
    void OnOK() override;

    int32_t m_timingDelay = 0;
    int32_t m_discoveryMode = 0;
    int32_t m_expressMode = 0;
    int32_t m_closeBrowser = 0;
    int32_t m_retries = 0;
};

}  // namespace dialogs
