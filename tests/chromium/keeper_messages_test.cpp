/*
 * Builds the messages a keeper reports about its browser, joins them into whole reports and reads
 * them back, so writer and parser are held to the same format. A report runs in order: the started
 * line, perhaps stopped or listening lines, then the end with its wait status and the tail of
 * stderr. Wait statuses are put together by hand, so no process is started. The choice of the line
 * quoted from stderr is tested apart, at the end, on plain text.
 */
#include "platform/chromium/keeper_messages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "platform/chromium/browser_end.h"
#include "platform/chromium/telling_line.h"

namespace {

TEST(KeeperMessages, StartedCarriesBothPidsAndNothingElsePasses) {
    // Both start at 0, so the values checked below must have come from the message.
    pid_t browser = 0;
    pid_t keeper = 0;
    ASSERT_TRUE(chromium::ReadStartedMessage(chromium::StartedMessage(4242, 77), browser, keeper));
    EXPECT_EQ(browser, 4242);
    EXPECT_EQ(keeper, 77);
    // Each line breaks one rule: a second pid is missing, the newline is missing (a message not
    // whole yet), a third number follows, a pid is negative, zero or not a number, the message is
    // another one or empty, or two spaces stand where one belongs.
    for (const char* line : {"started 1\n", "started 1 2", "started 1 2 3\n", "started -1 2\n",
                             "started 0 2\n", "started x 2\n", "ended 0\n", "", "started  1 2\n"}) {
        EXPECT_FALSE(chromium::ReadStartedMessage(line, browser, keeper)) << line;
    }
}

TEST(KeeperMessages, AnEndSaysHowTheBrowserEndedWithItsMostTellingLine) {
    // The telling line is the second of four, so taking simply the first or the last would fail.
    // The expected text also drops its bracketed prefix.
    const std::string noDisplay =
        "[1:1:ERROR:dbus/bus.cc:405] Failed to connect to the bus: no socket\n"
        "[1:1:ERROR:ui/ozone/platform/x11/ozone_platform_x11.cc:257] Missing X server or $DISPLAY\n"
        "[1:1:ERROR:ui/aura/env.cc:253] The platform failed to initialize.  Exiting.\n"
        "[2:2:ERROR:content/zygote/zygote_linux.cc:662] write: Broken pipe (32)\n";
    // W_EXITCODE(1, 0) is the wait status of an exit with 1, while a bare signal number is that of
    // a death by that signal. A shell reports a crashed child as 128 plus the signal, so 139 - 128
    // = 11, SIGSEGV. With empty stderr the sentence ends without a colon or a quote.
    struct Case {
        std::string report;
        std::string expected;
    } cases[] = {
        {chromium::EndedMessage(W_EXITCODE(1, 0), noDisplay),
         "the browser found no display to open its window on (it exited with status 1):\n"
         "Missing X server or $DISPLAY"},
        {chromium::EndedMessage(SIGSEGV, "starting\n"), "the browser crashed (signal SIGSEGV):\nstarting"},
        // Debian's chromium is a shell script, which passes a crash on as its exit status.
        {chromium::EndedMessage(W_EXITCODE(139, 0), ""),
         "the browser crashed (it exited with status 139, which means signal SIGSEGV)"},
        {chromium::EndedMessage(SIGTERM, ""), "the browser was ended by signal SIGTERM"},
        {chromium::EndedMessage(W_EXITCODE(3, 0), "starting\nno profile here\n"),
         "the browser exited with status 3:\nno profile here"},
        // What came before the end, the started and stopped lines, is passed over.
        {chromium::StartedMessage(5, 6) + chromium::StoppedMessage(SIGSTOP) +
             chromium::EndedMessage(0, "bye\n"),
         "the browser exited with status 0:\nbye"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_TRUE(chromium::DescribeEnd(c.report, text)) << c.report;
        EXPECT_EQ(text, c.expected) << c.report;
    }
    // None of these holds a whole end: an empty report, a browser only started, an end without its
    // status, and a browser stopped but not ended. DescribeEnd must return false for them rather
    // than make up an end.
    for (const std::string& report : {std::string(), chromium::StartedMessage(5, 6), std::string("ended \n"),
                                      chromium::StartedMessage(5, 6) + "stopped 19\n"}) {
        std::string text = "untouched";
        EXPECT_FALSE(chromium::DescribeEnd(report, text)) << report;
    }
}

TEST(KeeperMessages, TheFirstStopIsToldWithItsSignalButNotTextTheBrowserWrote) {
    using chromium::ParseKeeperReport;
    // The stop stays on record though an end by another signal follows it.
    EXPECT_EQ(ParseKeeperReport(chromium::StartedMessage(5, 6) + chromium::StoppedMessage(SIGSTOP) +
                                chromium::EndedMessage(SIGKILL, ""))
                  .stopSignal,
              SIGSTOP);
    // No end is needed for a stop to be told, so a browser that hangs while stopped can be
    // explained.
    EXPECT_EQ(
        ParseKeeperReport(chromium::StartedMessage(5, 6) + chromium::StoppedMessage(SIGTSTP)).stopSignal,
        SIGTSTP);
    // The browser's own stderr imitates two keeper lines. Were they parsed as messages, the stop
    // signal would be 19 and the wait status 0; past the end line they must remain plain text.
    const std::string report = chromium::EndedMessage(SIGKILL, "stopped 19\nended 0\n");
    chromium::KeeperReport told = ParseKeeperReport(report);
    EXPECT_EQ(told.stopSignal, 0);
    EXPECT_EQ(told.waitStatus, SIGKILL);
    EXPECT_EQ(std::string(told.stderrTail), "stopped 19\nended 0\n");
}

// Only the first line that begins as Firefox's announcement counts, whole and naming the loopback
// interface; a page cannot write to the browser's output, and no later line can change the port.
TEST(KeeperMessages, TheBidiPortIsTheFirstAnnouncementsAndNoOther) {
    const std::string line = "WebDriver BiDi listening on ws://127.0.0.1:";
    struct Case {
        std::string output;
        int port;
    };
    // Port 0 stands for no announcement accepted. A first announcement that is malformed settles
    // the matter: with "4444x" before a good 5555 the result is 0, not 5555. 70000 is over the
    // highest port, 65535.
    for (const Case& c : std::vector<Case>{
             {"*** You are running in headless mode.\n" + line + "37443\n[GFX1-]: noise\n", 37443},
             {line + "37443\n" + line + "4444\n", 37443},
             {line + "3744", 0},  // not whole yet
             {"console: " + line + "4444\n", 0},
             {"WebDriver BiDi listening on ws://192.0.2.1:4444\n" + line + "5555\n", 0},
             {line + "4444x\n" + line + "5555\n", 0},
             {line + "70000\n", 0},
             {line + "0\n", 0},
             {"", 0},
         }) {
        EXPECT_EQ(chromium::AnnouncedBidiPort(c.output), c.port) << c.output;
    }
    int port = 0;
    EXPECT_TRUE(chromium::ReadListeningMessage(chromium::ListeningMessage(37443), port));
    EXPECT_EQ(port, 37443);
    // 0 and 65536 lie just outside the valid ports; the others have a stray space, no number, or
    // another message's name.
    for (const char* other :
         {"listening 0\n", "listening 65536\n", "listening 12 \n", "listening\n", "started 1 2\n"}) {
        EXPECT_FALSE(chromium::ReadListeningMessage(other, port)) << other;
    }
    // A report that tells the port still tells how the browser ended.
    chromium::KeeperReport report =
        chromium::ParseKeeperReport(chromium::StartedMessage(5, 6) + chromium::ListeningMessage(37443) +
                                    chromium::EndedMessage(0, "bye\n"));
    // The listening line stands between start and end, so the parser has to go past it to reach
    // both values.
    EXPECT_TRUE(report.ended);
    EXPECT_EQ(report.stderrTail, "bye\n");
}

TEST(KeeperMessages, TheLogKeepsTheLastTwelveLines) {
    std::string many;
    for (int line = 1; line <= 20; ++line) {
        many += "line " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(chromium::LastLinesOnStderr(chromium::EndedMessage(W_EXITCODE(1, 0), many)),
              many.substr(many.find("line 9\n")));
}

// The line the box quotes names why the browser ended, before any noise that came after it.
TEST(TellingLine, ACauseComesBeforeAFatalErrorBeforeAnErrorBeforeTheLastLineThatIsNotNoise) {
    // Both lines are logged as errors but count as noise, so they must lose even to plain words.
    const std::string zygote = "[9:9:ERROR:content/zygote/zygote_linux.cc:662] write: Broken pipe (32)";
    const std::string dbus = "[9:9:ERROR:dbus/bus.cc:405] Failed to connect to the bus";
    struct Case {
        std::string text;
        std::string line;
    } cases[] = {
        {"Failed to connect to Wayland display: No such file or directory (2)\n" + zygote + "\n",
         "Failed to connect to Wayland display: No such file or directory (2)"},
        {"chrome: error while loading shared libraries: libnss3.so: cannot open shared object file\n" + dbus,
         "chrome: error while loading shared libraries: libnss3.so: cannot open shared object file"},
        {"[9:9:FATAL:sandbox_linux.cc:1] Check failed: sandbox\n[9:9:ERROR:a.cc:1] later\n" + zygote,
         "Check failed: sandbox"},
        {"[9:9:ERROR:a.cc:1] first\n[9:9:ERROR:b.cc:2] second\n" + dbus + "\n" + zygote + "\n", "second"},
        {"plain words\r\n  \n" + zygote + "\n", "plain words"},
        {"/usr/bin/chromium: 9: [: 25270337536: unexpected operator\n" + zygote + "\n", ""},
        {zygote + "\n" + dbus + "\n", ""},
        {"", ""},
    };
    // Among equal errors the later wins, "second" over "first", but a fatal one beats an error
    // after it. Blank lines and the carriage return are dropped, and text made up of noise alone
    // gives an empty line.
    for (const Case& c : cases) {
        EXPECT_EQ(chromium::TellingLine(c.text), c.line) << c.text;
    }
    // Two different wordings count as a missing display; an unrelated error does not.
    EXPECT_TRUE(chromium::SaysNoDisplay("Missing X server or $DISPLAY"));
    EXPECT_TRUE(chromium::SaysNoDisplay("Error: cannot open display: :5"));
    EXPECT_FALSE(chromium::SaysNoDisplay(zygote));
}

}  // namespace
