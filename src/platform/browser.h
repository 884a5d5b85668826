#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/document.h"
#include "platform/request_failure.h"

// The web browser as the automation object drives it. Every request reports whether it succeeded. A
// handle is released when it is destroyed, and releasing never closes a window: only Quit does.
namespace platform {

constexpr int32_t kReadyStateComplete = 4;

struct NavigateArguments {
    int32_t flags = 0;
    std::string targetFrame;
    std::string headers;
    std::optional<std::vector<uint8_t>> postData;  // none: no post data at all
};

// What the browser shows in place of a page it could not load: its own error page.
struct LoadFailure {
    std::string address;  // the address that could not be loaded
    std::string error;   // the browser's own name for the cause ("net::ERR_CONNECTION_REFUSED"); may be empty
    std::string reason;  // the same in plain words, said of the site ("nothing accepts connections at that
                         // address and port"); may be empty
};

// A dialog of the page's own that waits for the user: alert, confirm and prompt, or the question whether
// to leave the page that a beforeunload handler asks before the page may go elsewhere.
enum class PageDialog { None, Alert, Confirm, Prompt, LeavePage };

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    virtual bool PutVisible(bool visible) = 0;
    virtual bool Navigate(const std::string& url, const NavigateArguments& arguments) = 0;
    // 0 to 4, as Internet Explorer counts: 4 is complete.
    virtual bool GetReadyState(int32_t& state) = 0;
    virtual bool GetDocument(std::unique_ptr<Document>& document) = 0;
    virtual bool GetFullName(std::string& text) = 0;
    virtual bool GetType(std::string& text) = 0;
    virtual bool GetLocationName(std::string& text) = 0;
    virtual bool GetLocationURL(std::string& text) = 0;
    virtual bool GetBusy(bool& busy) = 0;
    // The caption of the browser's top-level window; false when it has no window that can be asked.
    virtual bool GetWindowCaption(std::string& caption) = 0;
    virtual bool Refresh() = 0;
    virtual bool Stop() = 0;
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual bool Quit() = 0;
    // False once the browser has let a request go unanswered (it hangs, is stopped or is gone) and has
    // not answered since; it asks the browser nothing.
    virtual bool IsAnswering() { return true; }
    // Once the browser's program has ended (closed, crashed, ended by a signal): how, in plain words, with
    // its most telling error line on a line of its own where it left one; empty while it runs and when
    // that cannot be told. It asks the browser nothing.
    virtual std::string HowItEnded() { return {}; }
    // Why requests on this browser, or on a document or element it gave out, have failed since the last one
    // that succeeded: the cause of the first of them, or a lasting one (the browser or the page has ended)
    // once it came. None while the last request succeeded and when the browser cannot tell. It asks the
    // browser nothing.
    virtual RequestFailure LastFailure() { return RequestFailure::None; }
    // True, with what it says, while the page shown is the browser's own error page for an address it
    // could not load; false for any other page and when the browser cannot tell.
    virtual bool GetLoadFailure(LoadFailure& failure) {
        (void)failure;
        return false;
    }
    // The dialog of its own the page shows while it waits for the user, so that requests on the page
    // fail; None while there is none. It asks the browser nothing.
    virtual PageDialog ShownPageDialog() { return PageDialog::None; }
    // How long a later click that sends the page to another document may wait for that document to be
    // complete before it returns; 0 returns at once. The browser's own limit holds until this is called.
    virtual void SetClickFollowLimit(uint32_t milliseconds) { (void)milliseconds; }
};

// One entry of the list of open shell windows; not every one is a web browser.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual bool QueryWebBrowser(std::unique_ptr<WebBrowser>& browser) = 0;
};

class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    virtual bool GetCount(int32_t& count) = 0;
    virtual bool Item(int32_t index, std::unique_ptr<ShellWindow>& window) = 0;
};

// The automation runtime of the calling thread: it must be initialised before browsers can be made.
class AutomationRuntime {
public:
    virtual ~AutomationRuntime() = default;
    // False when automation cannot be used on this thread (already initialised counts as success).
    virtual bool Initialize() = 0;
    virtual void Uninitialize() = 0;
    // A new browser window, not yet visible.
    virtual bool CreateBrowser(std::unique_ptr<WebBrowser>& browser) = 0;
    // Why the last CreateBrowser failed, in plain words, then on a line of its own the browser's most
    // telling error line where it left one; empty when the runtime cannot say. A browser that found no
    // display to open its window on says "no display" in the first line.
    virtual std::string CreateBrowserError() const { return {}; }
    virtual bool CreateShellWindows(std::unique_ptr<ShellWindows>& windows) = 0;
};

}  // namespace platform
