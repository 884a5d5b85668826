#pragma once

#include "framework/dialog.h"
#include "store/settings.h"

namespace dialogs {

// Edits a copy of the five settings; the caller takes it back however the dialog closed.
class SettingsDialog : public framework::Dialog {
public:
    explicit SettingsDialog(framework::Dialog* parent);
    bool OnInitDialog() override;
    void DoDataExchange(framework::DataExchange& dx) override;
    void OnOK() override;

    // All five 0 until the caller gives the ones to edit.
    store::Settings m_settings{.timingDelay = 0, .retries = 0};
};

}  // namespace dialogs
