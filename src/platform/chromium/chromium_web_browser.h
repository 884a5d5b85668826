#pragma once

#include <memory>

#include "platform/browser.h"

// A browser handle on one page of a Chromium we started. Destroying it lets go of the page and leaves the
// window open; Quit closes the browser.
namespace chromium {

class PageLibrary;
class PageSession;

class ChromiumWebBrowser : public platform::WebBrowser {
public:
    explicit ChromiumWebBrowser(std::shared_ptr<PageSession> page);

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

    PageSession& Page() { return *m_page; }
    PageLibrary& Library() { return *m_library; }

private:
    std::shared_ptr<PageSession> m_page;
    // The page functions for every document of this handle's page.
    std::shared_ptr<PageLibrary> m_library;
};

}  // namespace chromium
