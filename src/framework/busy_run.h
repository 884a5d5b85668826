#pragma once

#include <functional>
#include <memory>
#include <string>

namespace framework {

class Dialog;

// While it lives, the dialog keeps painting but takes no input except the user's wish to stop: Escape,
// the close box or the Cancel button call onCancel. The caption may show progress meanwhile; it is
// restored when the run ends.
class BusyRun {
public:
    BusyRun(Dialog& dialog, std::function<void()> onCancel);
    ~BusyRun();
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

    void SetCaption(const std::string& caption);

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

}  // namespace framework
