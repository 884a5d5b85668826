// A web login in the Wayland sessions of GNOME (mutter), wlroots (sway) and KDE (KWin), with and without
// XWayland: the browser starts, the dialog's progress and Cancel are not covered by it while the run
// waits, and the template is captured. Each case runs a compositor of its own.

#include <nlohmann/json.hpp>
#include <optional>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"
#include "e2e/wayland_compositor.h"

using namespace e2e;

namespace {

// Sets or unsets environment variables of the test process (the tools it runs read them) until it ends.
class SessionEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        Keep(name);
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }
    ~SessionEnvironment() {
        for (const auto& [name, value] : m_kept) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    void Keep(const char* name) {
        if (m_kept.count(name)) {
            return;
        }
        const char* value = std::getenv(name);
        m_kept[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> m_kept;
};

class Wayland : public EndToEnd {
protected:
    // Starts the compositor and makes its session the test's; false, the test failed, when it cannot run.
    bool EnterSession(Compositor::Kind kind, bool xwayland) {
        if (CompositorProgram(kind).empty()) {
            ADD_FAILURE() << "the compositor is not installed (scripts/bootstrap installs it)";
            return false;
        }
        compositor = std::make_unique<Compositor>(kind, xwayland, root.path() / "compositor");
        if (!compositor->ready()) {
            ADD_FAILURE() << "the compositor did not start:\n" << compositor->Output();
            return false;
        }
        sessionEnvironment.Set("DISPLAY", compositor->display);
        sessionEnvironment.Set("WAYLAND_DISPLAY", compositor->waylandDisplay);
        sessionEnvironment.Set("XDG_RUNTIME_DIR", compositor->runtimeFolder);
        sessionEnvironment.Set("SWAYSOCK", compositor->swaySocket);
        // As in a session started by hand: nothing says Wayland but WAYLAND_DISPLAY, and the program
        // chooses its own platform.
        sessionEnvironment.Set("XDG_SESSION_TYPE", "");
        sessionEnvironment.Set("QT_QPA_PLATFORM", "");
        return true;
    }

    void TearDown() override {
        EndToEnd::TearDown();
        compositor.reset();
    }

    // "LOGIN !" from the command line, the password on standard input.
    void StartLogin() {
        WriteBytes(launcher / "OV.ini", std::string("1500\r\n30\r\n0\r\n0\r\n1\r\n") + kAccount + "\r\n");
        WriteBytes(launcher / kAccount, std::string(kCharacter) + "\r\nSidekick\r\n");
        WriteBytes(root.path() / "password", std::string(kPassword) + "\n");
        std::map<std::string, std::string> environment = commonEnvironment;
        environment["WINEPREFIX"] = prefix.string();
        environment["TMPDIR"] = BrowserFolder();
        orvelin = Program("/bin/sh",
                          {"-c", "exec \"$0\" --login \"$1\" \"$2\" --password-stdin < \"$3\"",
                           ORVELIN_PROGRAM, kAccount, kCharacter, (root.path() / "password").string()},
                          launcher, environment, (root.path() / "orvelin.out").string());
    }

    // Looks at the desktop while the run goes on: whenever both the dialog and the browser are shown,
    // the dialog must not be under the browser. uncovered says so for one look: empty while either
    // window is not there.
    void WatchTheRun(const std::function<std::optional<bool>()>& uncovered) {
        int looks = 0;
        int covered = 0;
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (orvelin.Running() && std::chrono::steady_clock::now() < deadline) {
            if (std::optional<bool> seen = uncovered()) {
                ++looks;
                if (!*seen) {
                    ++covered;
                }
            }
            std::this_thread::sleep_for(250ms);
        }
        // The run shows both for several seconds: the pauses after opening the site and after the login.
        EXPECT_GE(looks, 8) << "the dialog and the browser were seen together too rarely\n"
                            << ReadBytes(root.path() / "orvelin.out");
        EXPECT_EQ(covered, 0) << "the browser covered the dialog in " << covered << " of " << looks
                              << " looks";
    }

    void ExpectTheTemplateCaptured() {
        ASSERT_TRUE(orvelin.WaitForExit(10s));
        EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");
        const std::string capture = ReadBytes(launcher / (std::string(kCharacter) + ".def"));
        EXPECT_NE(capture.find("userName = \"demo\""), std::string::npos) << capture;
        EXPECT_EQ(capture.find(kPassword), std::string::npos);
    }

    // On X11, as XWayland keeps it: the dialog above the browser in the window manager's stacking.
    std::optional<bool> UncoveredInTheStacking() {
        const std::vector<std::string> dialogs = VisibleWindowsOf(orvelin.pid());
        const std::string browser = VisibleWindowOfClass("chromium");
        if (dialogs.empty() || browser.empty()) {
            return std::nullopt;
        }
        const std::vector<std::string> stack = StackingOrder();
        auto place = [&](const std::string& window) { return std::find(stack.begin(), stack.end(), window); };
        if (place(dialogs.front()) == stack.end() || place(browser) == stack.end()) {
            return std::nullopt;
        }
        return place(dialogs.front()) > place(browser);
    }

    // In sway's tree: floating windows are drawn above the tiled ones, later floating ones above
    // earlier ones, and a fullscreen one above all.
    std::optional<bool> UncoveredInSwaysTree() {
        struct View {
            bool floating = false;
            int order = 0;
            bool fullscreen = false;
        };
        std::optional<View> dialog, browser;
        int order = 0;
        std::function<void(const nlohmann::json&, bool)> walk = [&](const nlohmann::json& node,
                                                                    bool floating) {
            const std::string name = node.value("name", nlohmann::json()).is_string() ? node["name"] : "";
            if (node.value("type", "") == "con" || node.value("type", "") == "floating_con") {
                View view{floating, ++order, node.value("fullscreen_mode", 0) != 0};
                if (name.rfind("ORVELIN", 0) == 0 && node.value("pid", 0) == orvelin.pid()) {
                    dialog = view;
                }
                if (name.find("Chromium") != std::string::npos) {
                    browser = view;
                }
            }
            for (const auto& child : node.value("nodes", nlohmann::json::array())) {
                walk(child, floating);
            }
            for (const auto& child : node.value("floating_nodes", nlohmann::json::array())) {
                walk(child, true);
            }
        };
        const std::string tree =
            CommandOutput({"swaymsg", "-s", compositor->swaySocket, "-r", "-t", "get_tree"});
        const nlohmann::json parsed = nlohmann::json::parse(tree, nullptr, false);
        if (parsed.is_discarded()) {
            return std::nullopt;
        }
        walk(parsed, false);
        if (!dialog || !browser) {
            return std::nullopt;
        }
        if (browser->fullscreen) {
            return false;
        }
        if (!dialog->floating) {
            return !browser->floating;
        }
        return !browser->floating || browser->order < dialog->order;
    }

    std::unique_ptr<Compositor> compositor;
    SessionEnvironment sessionEnvironment;
};

// How a case tells that the dialog is not under the browser.
enum class Look { Stacking, SwaysTree, None };

struct Session {
    const char* name;
    Compositor::Kind kind;
    bool xwayland;
    Look look;
};

// Without XWayland nothing but WAYLAND_DISPLAY tells the browser that the session is Wayland's. Mutter
// tells no client how it stacks native windows, so its case shows only that the browser starts and the
// login completes there.
const Session kSessions[] = {
    {"MutterWithXWayland", Compositor::Kind::Mutter, true, Look::Stacking},
    {"KWinWithXWayland", Compositor::Kind::KWin, true, Look::Stacking},
    {"SwayWithXWayland", Compositor::Kind::Sway, true, Look::SwaysTree},
    {"SwayWithoutXWayland", Compositor::Kind::Sway, false, Look::SwaysTree},
    {"MutterWithoutXWayland", Compositor::Kind::Mutter, false, Look::None},
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

class WaylandSession : public Wayland, public ::testing::WithParamInterface<Session> {};

TEST_P(WaylandSession, TheBrowserStartsLeavesTheDialogUncoveredAndTheTemplateIsCaptured) {
    const Session& tried = GetParam();
    if (!EnterSession(tried.kind, tried.xwayland)) {
        return;
    }
    StartSite();
    StartLogin();
    if (tried.look == Look::Stacking) {
        // The window manager offers no maximise for the fixed-size dialog.
        std::vector<std::string> dialogs;
        ASSERT_TRUE(WaitUntil([&] { return !(dialogs = VisibleWindowsOf(orvelin.pid())).empty(); }, 20s));
        const std::string actions =
            CommandOutput({"xprop", "-id", dialogs.front(), "_NET_WM_ALLOWED_ACTIONS"});
        EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
        EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
        WatchTheRun([&] { return UncoveredInTheStacking(); });
    }
    if (tried.look == Look::SwaysTree) {
        WatchTheRun([&] { return UncoveredInSwaysTree(); });
    }
    ASSERT_TRUE(orvelin.WaitForExit(60s)) << ReadBytes(root.path() / "orvelin.out");
    ExpectTheTemplateCaptured();
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandSession, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
