// The concrete subscription record for a subscriber class T and a handler of it that takes no
// arguments (whatever it returns is ignored). T exposes its liveness token as
// `const RDelegateTarget& DelegateTarget() const`.
#pragma once

#include <sigc++/adaptors/track_obj.h>
#include <sigc++/functors/slot.h>

#include <memory>

#include "RDelegate.h"
#include "RDelegateTarget.h"

template <class T, class R>
class RMemberDelegate final : public RDelegate {
public:
    using Handler = R (T::*)();

    // A record for subscribing: its call is tracked by the target's token, so it empties itself
    // when the target is destroyed.
    static std::unique_ptr<RMemberDelegate> ForSubscription(T* target, Handler handler) {
        auto record = std::make_unique<RMemberDelegate>(target, handler);
        record->call =
            sigc::track_obj([target, handler] { (target->*handler)(); }, target->DelegateTarget());
        return record;
    }

    // A record that only serves as a probe for Matches; it cannot be invoked.
    RMemberDelegate(const T* target, Handler handler) : target(target), handler(handler) {}

    bool Invoke() override {
        if (call.empty()) return false;
        call();
        return true;
    }

    bool Matches(const void* t, const RDelegate* probe) const override {
        if (t != target) return false;
        if (!probe) return true;
        const auto* other = dynamic_cast<const RMemberDelegate*>(probe);
        return other && other->handler == handler;
    }

    std::unique_ptr<RDelegate> Clone() const override {
        return std::make_unique<RMemberDelegate>(*this);
    }

    const void* target;
    Handler handler;
    sigc::slot<void> call;
};
