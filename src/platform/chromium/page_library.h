#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/chromium/deadline.h"
#include "platform/chromium/runtime_calls.h"

// The page functions (page_scripts/) installed once in each document the page shows, as one object of them
// all made there by one request (scripts::kLibrary) and kept by its handle; every call after sends the
// function's name and its arguments only. A new document has none: the first call on it installs it
// again, in the world of the object the call runs on (ours, apart from the page's scripts: PageWorld, or
// the Firefox page's sandbox), where the calls of the functions themselves run. A handle that has gone
// without a new document being heard of is replaced once.
namespace chromium {

class ScriptPage;

class PageLibrary {
public:
    explicit PageLibrary(std::shared_ptr<ScriptPage> page) : m_page(std::move(page)) {}
    // Lets go of the library in the page, where the document still holds it.
    ~PageLibrary();
    PageLibrary(const PageLibrary&) = delete;
    PageLibrary& operator=(const PageLibrary&) = delete;

    // As ScriptPage::CallFunction, with call.function a name of scripts::name; the object it runs on
    // belongs to the document of that generation (ScriptPage::Generation).
    ScriptResult Call(FunctionCall call, uint64_t generation, Deadline deadline);
    // As ScriptPage::PostFunction; false, and nothing sent, while that document has no library yet.
    bool Post(FunctionCall call, uint64_t generation, Deadline sendBy,
              std::function<void(const ScriptResult&)> onResult);
    // The handle on the library of the document last installed in; empty before the first.
    const std::string& Handle() const { return m_handle; }

private:
    ScriptResult Install(const std::string& objectId, uint64_t generation, Deadline deadline);

    std::shared_ptr<ScriptPage> m_page;
    std::string m_handle;
    uint64_t m_generation = 0;
};

}  // namespace chromium
