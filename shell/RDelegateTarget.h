// The liveness token every event subscriber carries as a member.
//
// A subscription made by REvent::Subscribe is bound to its target's token as a sigc::trackable:
// when the token is destroyed together with its owner, sigc empties every subscription bound to
// it, so an event learns that a subscriber is gone without reading the subscriber's memory. A
// subscriber class T holds one token and exposes it as
// `const RDelegateTarget& DelegateTarget() const`; it may be destroyed while still subscribed.
#pragma once

#include <sigc++/trackable.h>

class RDelegateTarget : public sigc::trackable {
public:
    RDelegateTarget() = default;
    RDelegateTarget(const RDelegateTarget&) = delete;
    RDelegateTarget& operator=(const RDelegateTarget&) = delete;
};
