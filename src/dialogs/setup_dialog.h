#pragma once

#include <string>

#include "framework/dialog.h"

namespace dialogs {

// The first-run setup: up to four account names. Its OK ("DONE !") takes the four boxes; Escape
// and the close box leave the members empty.
class SetupDialog : public framework::Dialog {
public:
    explicit SetupDialog(framework::Dialog* parent);
    void DoDataExchange(framework::DataExchange& dx) override;

    std::string m_account1;
    std::string m_account2;
    std::string m_account3;
    std::string m_account4;
};

}  // namespace dialogs
