/*
 * Runs the four element operations of BrowserAutomation, on inputs, elements of any kind, anchors
 * and options, through the same failure checks. Operations() is the shared table: each row holds a
 * call, the labels of the first and second candidate on MixedPage() and the action expected on the
 * one found. The tests break the page or one element, apply each row and compare the fakes' logs
 * of actions, requests and live handles.
 */
#include <gtest/gtest.h>

#include <functional>

#include "browser_fixture.h"

namespace {

using fakes::Anchor;
using fakes::Input;
using fakes::MakePage;
using fakes::Option;
using fakes::Tag;

// Two candidates of each kind, so that a skipped first candidate shows as the second one acted on.
std::shared_ptr<fakes::FakePage> MixedPage() {
    return MakePage({
        Input("text", "a").Label("input1"),
        Input("text", "b").Label("input2"),
        Anchor("x", "x").Label("anchor1"),
        Anchor("y", "y").Label("anchor2"),
        Option("1", "one").Label("option1"),
        Option("2", "two").Label("option2"),
    });
}

// One row of the table. The scratch string is used only by the element operation; the others
// ignore it. The labels in first and second must name elements of MixedPage(), in page order.
struct Operation {
    const char* name;
    std::function<bool(browser::BrowserAutomation&, std::string& scratch)> apply;
    const char* first;
    const char* second;
    const char* kindQuery;  // nullptr: no kind interface
    const char* action;     // what the operation does to what it finds
};

const std::vector<Operation>& Operations() {
    // Built once and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Operation> operations{
        {"input",
         [](browser::BrowserAutomation& a, std::string&) {
             return a.ApplyToInput(1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr);
         },
         "input1", "input2", "Item.QueryInput", "Click"},
        {"element",
         [](browser::BrowserAutomation& a, std::string& s) {
             // The same string is passed for all four text results, so a single check tells
             // whether the call wrote to them.
             return a.ApplyToElement(0, 0, 0, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, s, s, s, s);
         },
         "input1", "input2", nullptr, "Click"},
        {"anchor",
         [](browser::BrowserAutomation& a, std::string&) {
             return a.ApplyToAnchor(1, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
         },
         "anchor1", "anchor2", "Item.QueryAnchor", "Click"},
        {"option",
         [](browser::BrowserAutomation& a, std::string&) {
             return a.ApplyToOption(0, 0, 0, nullptr, nullptr);
         },
         "option1", "option2", "Item.QueryOption", "PutSelected"},
    };
    return operations;
}

TEST_F(BrowserTest, EveryOperationFindsNothingWhereThereIsNoElementList) {
    struct Setup {
        const char* why;
        std::function<void(fakes::FakeWindow&)> apply;
    };
    // Each setup cuts the path from window to elements at a later point: the document, its HTML
    // interface, the element list, its length and finally a length of zero.
    const Setup setups[] = {
        {"no document", [](fakes::FakeWindow& w) { w.page = nullptr; }},
        {"document request fails", [](fakes::FakeWindow& w) { w.failing.insert("Browser.GetDocument"); }},
        {"not an HTML page", [](fakes::FakeWindow& w) { w.page->isHtml = false; }},
        {"element list fails", [](fakes::FakeWindow& w) { w.page->failing.insert("HtmlDocument.GetAll"); }},
        {"length fails", [](fakes::FakeWindow& w) { w.page->failing.insert("Collection.GetLength"); }},
        {"empty page", [](fakes::FakeWindow& w) { w.page->elements.clear(); }},
    };
    for (const Operation& operation : Operations()) {
        for (const Setup& setup : setups) {
            SCOPED_TRACE(std::string(operation.name) + ": " + setup.why);
            // A fresh window and page each time, so a failure scripted by one setup cannot leak
            // into the next.
            std::shared_ptr<fakes::FakeWindow> window = OpenOn(MixedPage());
            setup.apply(*window);
            std::string scratch = "scratch";
            EXPECT_FALSE(operation.apply(Automation(), scratch));
            EXPECT_TRUE(world.actions.empty());
            for (const std::string& request : world.requests) {
                // rfind with position 0 can only match at the start, so this is a prefix test: no
                // element may have been requested.
                EXPECT_NE(request.rfind("Collection.Item", 0), 0u);
            }
            EXPECT_EQ(world.LiveHandles(), 1);
            // With a browser held, the results are cleared even though the search fails, so the
            // caller never sees old text.
            if (std::string(operation.name) == "element") {
                EXPECT_EQ(scratch, "");
            }
        }
    }
}

TEST_F(BrowserTest, EveryOperationSkipsAnElementItCannotExamine) {
    for (const Operation& operation : Operations()) {
        std::vector<const char*> failures{"Collection.Item", "Item.QueryElement"};
        // The element operation has no kind interface to ask for, so it gets one failure fewer.
        if (operation.kindQuery) {
            failures.push_back(operation.kindQuery);
        }
        for (const char* failure : failures) {
            SCOPED_TRACE(std::string(operation.name) + ": " + failure);
            std::shared_ptr<fakes::FakeWindow> window = OpenOn(MixedPage());
            window->page->Element(operation.first).Failing(failure);
            std::string scratch;
            // Failing on the first candidate must not end the search: the operation still
            // succeeds, on the second one.
            EXPECT_TRUE(operation.apply(Automation(), scratch));
            ASSERT_FALSE(world.actions.empty());
            // Compares only the start, such as "Click input2", so that anything logged after the
            // label does not matter.
            EXPECT_EQ(world.actions[0].rfind(std::string(operation.action) + " " + operation.second, 0), 0u)
                << world.actions[0];
            ExpectOnlyBrowserAlive();
        }
    }
}

TEST_F(BrowserTest, EveryOperationWithoutABrowserAsksNothing) {
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        // Makes the object before the log is cleared, so that the requests of construction are not
        // counted against the operation.
        Automation();
        world.requests.clear();
        std::string scratch = "kept";
        EXPECT_FALSE(operation.apply(Automation(), scratch));
        EXPECT_TRUE(world.requests.empty());
        // Without a browser the call returns before it clears its results, unlike the failed
        // searches above, which empty them.
        EXPECT_EQ(scratch, "kept");
    }
}

}  // namespace
