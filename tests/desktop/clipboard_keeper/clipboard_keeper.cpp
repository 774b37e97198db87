// A minimal clipboard manager, as desktops run one, for the desktop tests.
//
//   clipboard_keeper
//
// Owns the CLIPBOARD_MANAGER selection. When a program asks it to save its clipboard (the
// SAVE_TARGETS conversion that GTK's gtk_clipboard_store sends), it fetches the clipboard's
// image/png, becomes the clipboard's owner and then answers the program, and from then on serves
// image/png (and TARGETS) to anyone. Prints "READY" once it owns CLIPBOARD_MANAGER and "KEPT n"
// after taking over n bytes. Runs until it is stopped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

namespace {

struct Atoms {
    Atom manager, clipboard, saveTargets, targets, png, incr, data;
};

void Reply(Display* d, const XSelectionRequestEvent& req, Atom property) {
    XEvent ev = {};
    ev.xselection.type = SelectionNotify;
    ev.xselection.display = d;
    ev.xselection.requestor = req.requestor;
    ev.xselection.selection = req.selection;
    ev.xselection.target = req.target;
    ev.xselection.property = property;
    ev.xselection.time = req.time;
    XSendEvent(d, req.requestor, False, 0, &ev);
    XFlush(d);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "clipboard_keeper: no display\n");
        return 1;
    }
    const Atoms a = {XInternAtom(d, "CLIPBOARD_MANAGER", False), XInternAtom(d, "CLIPBOARD", False),
                     XInternAtom(d, "SAVE_TARGETS", False),      XInternAtom(d, "TARGETS", False),
                     XInternAtom(d, "image/png", False),         XInternAtom(d, "INCR", False),
                     XInternAtom(d, "KEEPER_DATA", False)};
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    XSetSelectionOwner(d, a.manager, w, CurrentTime);
    if (XGetSelectionOwner(d, a.manager) != w) {
        std::fprintf(stderr, "clipboard_keeper: CLIPBOARD_MANAGER is taken\n");
        return 1;
    }
    std::printf("READY\n");
    std::fflush(stdout);

    std::vector<unsigned char> png;
    bool saving = false;
    XSelectionRequestEvent pending = {};
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == SelectionRequest) {
            const XSelectionRequestEvent& req = ev.xselectionrequest;
            const Atom property = req.property != None ? req.property : req.target;
            if (req.selection == a.manager && req.target == a.saveTargets && !saving) {
                // Fetch the picture from the owner before it goes; answer once it is ours.
                saving = true;
                pending = req;
                XConvertSelection(d, a.clipboard, a.png, a.data, w, CurrentTime);
                XFlush(d);
            } else if (req.selection == a.clipboard && req.target == a.targets && !png.empty()) {
                const Atom list[] = {a.targets, a.png};
                XChangeProperty(d, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list), 2);
                Reply(d, req, property);
            } else if (req.selection == a.clipboard && req.target == a.png && !png.empty()) {
                XChangeProperty(d, req.requestor, property, a.png, 8, PropModeReplace, png.data(),
                                static_cast<int>(png.size()));
                Reply(d, req, property);
            } else {
                Reply(d, req, None);
            }
        } else if (ev.type == SelectionNotify && saving && ev.xselection.selection == a.clipboard) {
            if (ev.xselection.property != None) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* bytes = nullptr;
                if (XGetWindowProperty(d, w, a.data, 0, 64 * 1024 * 1024, True, AnyPropertyType,
                                       &type, &format, &count, &after, &bytes) == Success &&
                    bytes) {
                    if (type == a.png && format == 8)
                        png.assign(bytes, bytes + count);
                    else if (type == a.incr)
                        std::fprintf(stderr, "clipboard_keeper: INCR transfers not supported\n");
                    XFree(bytes);
                }
            }
            if (!png.empty()) {
                XSetSelectionOwner(d, a.clipboard, w, CurrentTime);
                std::printf("KEPT %zu\n", png.size());
                std::fflush(stdout);
            }
            const Atom property = pending.property != None ? pending.property : pending.target;
            XChangeProperty(d, pending.requestor, property, XA_ATOM, 32, PropModeReplace, nullptr,
                            0);
            Reply(d, pending, png.empty() ? None : property);
            saving = false;
        }
    }
}
