// The concrete subscription record for a subscriber class T and a handler of it that takes no
// arguments (whatever it returns is ignored). T exposes its mark as
// `const RDelegateTarget& DelegateTarget() const`.
#pragma once

#include <memory>

#include "RDelegate.h"
#include "RDelegateTarget.h"

template <class T, class R>
class RMemberDelegate final : public RDelegate {
public:
    using Handler = R (T::*)();

    // A record for subscribing: takes the address of the target's mark now.
    static std::unique_ptr<RMemberDelegate> ForSubscription(T* target, Handler handler) {
        auto record = std::make_unique<RMemberDelegate>(target, handler);
        record->mark = reinterpret_cast<const char*>(target) + target->DelegateTarget().markOffset;
        return record;
    }

    // A record that only serves as a probe for Matches; it never reads the target.
    RMemberDelegate(T* target, Handler handler) : target(target), handler(handler) {
        size = static_cast<int32_t>(sizeof(RMemberDelegate));
    }

    bool Invoke() override {
        if (!mark || !RDelegateTarget::IsIntact(mark)) return false;
        (target->*handler)();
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

    T* target;
    Handler handler;
    const char* mark = nullptr;
};
