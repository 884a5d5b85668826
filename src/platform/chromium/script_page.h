#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/chromium/deadline.h"
#include "platform/chromium/runtime_calls.h"

// A page as the document model and the element list use it, whichever protocol reaches it: page
// functions called on objects of the page, the document's handle and address, and whether an action
// did what it was asked. Chromium's page session and Firefox's page both answer to it.
namespace chromium {

class ScriptPage {
public:
    virtual ~ScriptPage() = default;
    virtual bool IsUsable() = 0;
    // A page function or an expression. It fails at once while a dialog is open, the page has gone or the
    // browser has, and as ScriptFailed when it threw.
    virtual ScriptResult CallFunction(const FunctionCall& call, Deadline deadline) = 0;
    virtual ScriptResult Evaluate(const std::string& expression, Deadline deadline,
                                  ResultAs resultAs = ResultAs::Value, bool awaitPromise = false) = 0;
    // A page function not waited for, sent by the deadline of the operation it reads ahead for: its result
    // goes to the handler when it comes, or a failure if the session ends first. False when it could not
    // be sent.
    virtual bool PostFunction(const FunctionCall& call, Deadline sendBy,
                              std::function<void(const ScriptResult&)> onResult) = 0;
    virtual void Release(const std::string& objectId) = 0;
    // A handle on the main frame's document, asked for once per document shown; it stays with the page, so
    // its users never release it. Its class name is "HTMLDocument" for an HTML page.
    virtual ScriptResult DocumentObject(Deadline deadline) = 0;
    // The address of the main frame's document of that loader as the browser reports it, which the page
    // cannot change; empty when that document is not the one shown.
    virtual std::string DocumentUrl(const std::string& loaderId, Deadline deadline) = 0;
    // Counts the documents the main frame has shown; an object of an earlier document is stale.
    virtual uint64_t Generation() = 0;
    // Counts the navigations to another document that the browser has begun in the main frame.
    virtual uint64_t NavigationStarts() = 0;
    // Whether an action script (act.js, or a search that acts) did what it was asked, from its answer; the
    // navigation count startsBefore was read before it was sent. A click that sent the page to another
    // document answers "navigates" and is followed there.
    virtual bool ActionDone(const ScriptResult& result, bool clicked, uint64_t startsBefore) = 0;
};

}  // namespace chromium
