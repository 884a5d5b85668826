#pragma once

#include "framework/dialog.h"

namespace app {

// The About box: its OK button, Escape and the close box end it through the framework's defaults.
class AboutDialog : public framework::Dialog {
public:
    explicit AboutDialog(framework::Dialog* parent = nullptr);
};

}  // namespace app
