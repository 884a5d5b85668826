#pragma once

#include <memory>

#include "platform/browser.h"

namespace chromium {
class PageLibrary;
}

// A browser handle on one tab of a Firefox we started. Destroying it lets go of the tab and leaves the
// window open; Quit closes the browser.
namespace firefox {

class FirefoxPage;

class FirefoxWebBrowser : public platform::WebBrowser {
public:
    explicit FirefoxWebBrowser(std::shared_ptr<FirefoxPage> page);

    bool PutVisible(bool visible) override;
    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments) override;
    bool GetReadyState(int32_t& state) override;
    bool GetDocument(std::unique_ptr<platform::Document>& document) override;
    bool GetFullName(std::string& text) override;
    bool GetType(std::string& text) override;
    bool GetLocationName(std::string& text) override;
    bool GetLocationURL(std::string& text) override;
    bool GetBusy(bool& busy) override;
    bool GetWindowCaption(std::string& caption) override;
    bool Refresh() override;
    bool Stop() override;
    bool GoBack() override;
    bool GoForward() override;
    bool Quit() override;
    bool IsAnswering() override;
    std::string HowItEnded() override;
    platform::RequestFailure LastFailure() override;
    bool GetLoadFailure(platform::LoadFailure& failure) override;
    platform::PageDialog ShownPageDialog() override;
    void SetClickFollowLimit(uint32_t milliseconds) override;

    FirefoxPage& Page() { return *m_page; }

private:
    bool Read(const char* expression, std::string& text);

    std::shared_ptr<FirefoxPage> m_page;
    // The page functions for every document of this handle's page.
    std::shared_ptr<chromium::PageLibrary> m_library;
};

}  // namespace firefox
