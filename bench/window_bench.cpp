// Start-up as whole processes: from the exec of the real orvelin program, in a folder whose OV.ini holds
// many accounts, to its first top-level window on screen, beside plain_dialog (a bare dialog with one
// combo box filled from the same file) measured the same way, alternating. Two ends: "mapped", the
// server's MapNotify for a child of the root window whose _NET_WM_PID is the started process (an event
// waited for); "painted", the first time after that the window's pixels are not all one colour, read back
// with XGetImage every millisecond. A program may map its window before it can draw it (the plain one
// loads its fonts only to paint), so painted is the end a player sees. Needs DISPLAY; with no window
// manager a mapped window is on screen at once.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "settings_file.h"

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

pid_t WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// Whether the window shows more than one colour: drawn by its program, not the background it was mapped on.
bool Painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < image->height && !varied; y += 2) {
        for (int x = 0; x < image->width && !varied; x += 2) {
            varied = XGetPixel(image, x, y) != first;
        }
    }
    XDestroyImage(image);
    return varied;
}

struct Start {
    double mapped = -1;
    double painted = -1;
};

// Milliseconds from the exec to the first window of the started process mapped and painted; title gets
// its name. The process is ended once its window is painted.
Start StartOnce(Display* display, const std::string& program, std::string& title) {
    Window root = DefaultRootWindow(display);
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // drops what came before

    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    auto began = SteadyClock::now();
    Start took;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return took;
    }
    auto deadline = began + std::chrono::seconds(20);
    Window window = None;
    while (took.mapped < 0 && SteadyClock::now() < deadline) {
        if (XPending(display) == 0) {
            pollfd wait{ConnectionNumber(display), POLLIN, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.event != root) {
            continue;
        }
        double at = std::chrono::duration<double, std::milli>(SteadyClock::now() - began).count();
        if (WindowPid(display, event.xmap.window, pidAtom) != pid) {
            continue;
        }
        took.mapped = at;
        window = event.xmap.window;
        char* name = nullptr;
        title = XFetchName(display, event.xmap.window, &name) && name != nullptr ? name : "";
        if (name != nullptr) {
            XFree(name);
        }
    }
    XSelectInput(display, root, NoEventMask);
    while (window != None && took.painted < 0 && SteadyClock::now() < deadline) {
        if (Painted(display, window)) {
            took.painted = std::chrono::duration<double, std::milli>(SteadyClock::now() - began).count();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return took;
}

struct Figures {
    double median;
    double worst;
};

Figures Summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_bench: no X display (set DISPLAY)\n");
        return 1;
    }
    const std::string ours = ORVELIN_PROGRAM, plain = PLAIN_DIALOG_PROGRAM;
    testsupport::ScopedTempDir folder;  // both start here: OV.ini, no last-used file
    std::printf("Exec to the first window, median and worst of %d runs each, alternating\n\n", runs);
    std::printf(
        "| accounts | end | ours ms (worst) | plain Qt ms (worst) | ours / plain (worst / worst) |\n");
    std::printf("|---:|---|---:|---:|---:|\n");
    for (int accounts : {0, 10000}) {
        bench::WriteSettingsFile(bench::MakeAccounts(accounts), false);
        std::string title, plainTitle;
        StartOnce(display, ours, title);  // warm: the programs, libraries and fonts in the page cache
        StartOnce(display, plain, plainTitle);
        std::vector<double> oursMapped, plainMapped, oursPainted, plainPainted;
        for (int run = 0; run < runs; ++run) {
            bool oursFirst = run % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                bool isOurs = (turn == 0) == oursFirst;
                Start took = StartOnce(display, isOurs ? ours : plain, isOurs ? title : plainTitle);
                if (took.painted < 0) {
                    std::fprintf(stderr, "window_bench: %s showed no window\n", isOurs ? "orvelin" : "plain");
                    return 1;
                }
                (isOurs ? oursMapped : plainMapped).push_back(took.mapped);
                (isOurs ? oursPainted : plainPainted).push_back(took.painted);
            }
        }
        for (bool painted : {false, true}) {
            Figures o = Summary(painted ? oursPainted : oursMapped);
            Figures p = Summary(painted ? plainPainted : plainMapped);
            std::printf("| %d | %s | %.1f (%.1f) | %.1f (%.1f) | %.2f (%.2f) |\n", accounts,
                        painted ? "painted" : "mapped", o.median, o.worst, p.median, p.worst,
                        o.median / p.median, o.worst / p.worst);
        }
        std::printf("(ours' window: %s)\n", title.c_str());
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
