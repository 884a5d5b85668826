/*
 * Replays short scripts of page events into a ReadyStateMachine and checks the state number it
 * reports after each one. A script is a row of text events; Apply turns each into one call on the
 * machine, so no browser runs here. The parameterised test starts from a finished page with loader
 * L0, which lets a row mix late L0 events with those of newer loads. Order within a row matters,
 * because each expected state depends on all the events before it. The last test covers what the
 * rows cannot: the state before attaching, and attaching to a page that is still loading.
 */
#include "platform/chromium/ready_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One event as the page session hands it on, written "kind:argument:argument".
void Apply(chromium::ReadyStateMachine& machine, const std::string& event) {
    // A trailing colon adds no part, because getline finds nothing after it: "reply:" yields just
    // "reply", and argument(1) is then empty. An argument therefore cannot itself contain a colon,
    // so rows use short words such as "form" for addresses.
    std::vector<std::string> parts;
    std::stringstream stream(event);
    for (std::string part; std::getline(stream, part, ':');) {
        parts.push_back(part);
    }
    const std::string& kind = parts[0];
    // Missing arguments become empty strings, so "request" asks with an empty address and
    // "navigating:L1" reports none.
    auto argument = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    if (kind == "request") {
        // With an address given, a start for another address does not count as ours: after
        // "request:form", the load of L1 at "welcome" stays at 1 to its end, and L2 at "form" is
        // followed.
        machine.NavigationRequested(argument(1));
    } else if (kind == "reply") {
        // An empty loader id means no new document is coming, so the state goes from 1 back to 4.
        machine.NavigationReplied(argument(1));
    } else if (kind == "navigating") {
        machine.NavigationStarted(argument(1), false, argument(2));
    } else if (kind == "same-document") {
        machine.NavigationStarted(argument(1), true);
    } else if (kind == "loading") {
        machine.LoadingStarted();
    } else if (kind == "commit") {
        machine.Committed(argument(1));
    } else if (kind == "life") {
        // The event name comes first and the loader id second, the reverse of "navigating", where
        // the loader leads.
        machine.Lifecycle(argument(1), argument(2));
    } else if (kind == "stopped") {
        // A stop carries no loader id. It completes the state once a navigation has begun, even
        // before a commit, but right after a bare request it leaves 1.
        machine.LoadingStopped();
    } else if (kind == "expect") {
        machine.NavigationExpected();
    } else if (kind == "lapse") {
        // A lapse ends only a wait still unanswered: "expect", "lapse" gives 4, but after
        // "commit:L2" the state stays 2.
        machine.ExpectationLapsed();
    } else {
        // FAIL returns from Apply alone, which must therefore return void; the caller still checks
        // the state for that step.
        FAIL() << "unknown event " << event;
    }
}

struct Sequence {
    // Becomes the test's name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    // Each event and the state read right after it.
    std::vector<std::pair<std::string, int>> steps;
};

class ReadyStateTest : public testing::TestWithParam<Sequence> {};

TEST_P(ReadyStateTest, FollowsTheMainFrame) {
    chromium::ReadyStateMachine machine;
    // State 4 under L0 is the starting point for every row. In slow_page the request drops it to
    // 1, the commit of L1 gives 2, DOMContentLoaded 3 and load 4.
    machine.Attached("L0", 4);
    int step = 0;
    for (const auto& [event, state] : GetParam().steps) {
        Apply(machine, event);
        // EXPECT lets the remaining steps run after a mismatch, and the step number, counted from
        // 0, tells repeated events apart.
        EXPECT_EQ(machine.State(), state) << "after step " << step << ": " << event;
        ++step;
    }
}

// Sequences as the browser sent them (loader ids shortened), for a slow page, a refused connection
// and the late events of earlier loads.
INSTANTIATE_TEST_SUITE_P(
    Recorded, ReadyStateTest,
    testing::Values(
        Sequence{"slow_page",
                 {{"request", 1},
                  {"navigating:L1", 1},
                  {"loading", 1},
                  {"life:networkIdle:L0", 1},  // late, from the page before
                  {"reply:L1", 1},
                  {"life:init:L1", 1},
                  {"commit:L1", 2},
                  {"life:DOMContentLoaded:L1", 3},
                  {"life:load:L1", 4},
                  {"stopped", 4},
                  {"life:networkIdle:L1", 4}}},
        Sequence{"error_page",
                 {{"request", 1},
                  {"navigating:L1", 1},
                  {"loading", 1},
                  {"reply:L1", 1},
                  {"commit:L1", 2},
                  {"life:DOMContentLoaded:L1", 3},
                  {"life:load:L1", 4},
                  {"stopped", 4},
                  // the error page retries by itself
                  {"navigating:L2", 1},
                  {"loading", 1},
                  {"stopped", 4},
                  {"life:networkIdle:L1", 4}}},
        Sequence{"earlier_load_finishes_after_request",
                 {{"request", 1},
                  {"life:load:L0", 1},
                  {"stopped", 1},  // the old page's stop: ours has not begun
                  {"navigating:L1", 1},
                  {"loading", 1},
                  {"commit:L1", 2},
                  {"life:load:L0", 2},
                  {"stopped", 4}}},
        Sequence{"a_navigation_the_page_began_before_ours",
                 {{"request:form", 1},
                  {"navigating:L1:welcome", 1},
                  {"commit:L1", 1},
                  {"life:load:L1", 1},
                  {"stopped", 1},
                  {"navigating:L2:form", 1},
                  {"commit:L2", 2},
                  {"life:load:L2", 4}}},
        Sequence{"reply_before_start_event",
                 {{"request", 1}, {"reply:L1", 1}, {"commit:L1", 2}, {"life:load:L1", 4}}},
        Sequence{"page_starts_its_own_navigation",
                 {{"navigating:L1", 1},
                  {"loading", 1},
                  {"life:load:L0", 1},
                  {"commit:L1", 2},
                  {"life:DOMContentLoaded:L1", 3},
                  {"stopped", 4}}},
        Sequence{"stopped_before_commit",
                 {{"request", 1}, {"navigating:L1", 1}, {"loading", 1}, {"stopped", 4}, {"reply:", 4}}},
        Sequence{"within_the_document", {{"request", 1}, {"same-document:L0", 1}, {"reply:", 4}}},
        Sequence{"navigation_refused_by_the_browser", {{"request", 1}, {"reply:", 4}}},
        // A click that leaves the page: the state is below complete from the click's answer on, whatever
        // address was asked for before and whatever earlier loads still report.
        Sequence{"a_click_leaves_the_page",
                 {{"request:form", 1},
                  {"navigating:L1:form", 1},
                  {"life:load:L1", 4},
                  {"expect", 1},
                  {"stopped", 1},
                  {"life:load:L1", 1},
                  {"navigating:L2:welcome", 1},
                  {"commit:L2", 2},
                  {"lapse", 2},
                  {"life:load:L2", 4}}},
        Sequence{"a_late_reply_does_not_end_the_wait_for_a_click",
                 {{"request", 1},
                  {"navigating:L1", 1},
                  {"commit:L1", 2},
                  {"life:load:L1", 4},
                  {"expect", 1},
                  {"reply:L1", 1},
                  {"navigating:L2", 1},
                  {"life:load:L2", 4}}},
        Sequence{"a_click_whose_navigation_never_begins", {{"expect", 1}, {"expect", 1}, {"lapse", 4}}},
        Sequence{"a_click_while_our_navigation_is_still_to_begin",
                 {{"request:form", 1},
                  {"expect", 1},
                  {"lapse", 1},
                  {"navigating:L1:form", 1},
                  {"life:load:L1", 4}}},
        Sequence{"a_new_navigation_replaces_one_in_progress",
                 {{"request", 1},
                  {"navigating:L1", 1},
                  {"loading", 1},
                  {"request", 1},
                  {"navigating:L2", 1},
                  {"reply:L1", 1},
                  {"life:load:L1", 1},
                  {"reply:L2", 1},
                  {"commit:L2", 2},
                  {"life:load:L2", 4}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(ReadyState, StartsFromWhatTheAttachedPageReports) {
    chromium::ReadyStateMachine machine;
    EXPECT_EQ(machine.State(), 0);
    machine.Attached("L0", 3);
    EXPECT_EQ(machine.State(), 3);
    EXPECT_TRUE(machine.Busy());
    // The load names the attached loader, so it completes the page without any request or commit
    // before it.
    machine.Lifecycle("load", "L0");
    EXPECT_EQ(machine.State(), 4);
    EXPECT_FALSE(machine.Busy());
}

}  // namespace
