// An observer of the X server's map events, for timing a command to its full-screen window.
//
//   map_observer COMMAND [ARG...]
//
// Watches the root window's children, notes the time, starts COMMAND, and prints the
// milliseconds from the start to the first MapNotify of a top-level window that covers the
// whole screen ("map_ms N"), then ends without waiting for COMMAND. Exit status 1 when no such
// window is mapped within 10 seconds.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

extern char** environ;

namespace {

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from)
        .count();
}

bool CoversScreen(Display* display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    return a.x <= 0 && a.y <= 0 && a.x + a.width >= DisplayWidth(display, DefaultScreen(display)) &&
           a.y + a.height >= DisplayHeight(display, DefaultScreen(display));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_observer COMMAND [ARG...]\n");
        return 2;
    }
    std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "map_observer: no display\n");
        return 2;
    }
    Display* d = display.get();
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const auto start = std::chrono::steady_clock::now();
    // The command's output goes nowhere, so that it holds none of the observer's pipes open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "map_observer: cannot start %s\n", argv[1]);
        return 2;
    }
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    while (Ms(start) < 10000) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == MapNotify && CoversScreen(d, event.xmap.window)) {
                std::printf("map_ms %.2f\n", Ms(start));
                std::fflush(stdout);
                return 0;
            }
        }
        poll(&fd, 1, 100);
    }
    std::fprintf(stderr, "map_observer: no full-screen window mapped\n");
    return 1;
}
