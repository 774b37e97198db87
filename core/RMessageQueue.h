// Posting work to the main loop, the program's counterpart of posting a window message: the
// call runs later from the loop, never inside the caller.
#pragma once

#include <glibmm/main.h>
#include <sigc++/sigc++.h>

#include <functional>

namespace RMessageQueue {

// Runs fn once from the main loop; the call is dropped when owner is destroyed first.
template <class Fn>
void Post(sigc::trackable& owner, Fn fn) {
    Glib::signal_idle().connect_once(sigc::track_obj(std::move(fn), owner), Glib::PRIORITY_DEFAULT);
}

}  // namespace RMessageQueue
