#pragma once

#include <memory>
#include <string>

#include "platform/browser.h"

namespace chromium_test {

// Small pages served on the loopback interface for the real-browser tests.
class TestSite {
public:
    TestSite();
    ~TestSite();
    std::string Address(const std::string& path) const;  // "127.0.0.1:port/path", without a scheme
    int Port() const;
    // The last form submission the site received, as its query or body.
    std::string LastSubmission() const;
    std::string LastHeader(const std::string& name) const;
    std::string LastMethod() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Polls the ready state until it is complete; false when the limit passes first or a read fails.
bool WaitComplete(platform::WebBrowser& browser, int limitMs = 10000);

// Waits until the page's address contains the text and the page is complete.
bool WaitForPage(platform::WebBrowser& browser, const std::string& part, int limitMs = 10000);

// The index of the first element whose input name is the one given, read through the document model;
// -1 when there is none.
struct Found {
    std::unique_ptr<platform::ElementCollection> all;
    int32_t index = -1;
};
Found FindInput(platform::WebBrowser& browser, const std::string& name);

}  // namespace chromium_test
