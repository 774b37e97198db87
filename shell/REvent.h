// An event without data: a lock-protected list of subscriptions, newest first.
//
// Fire() calls every record listed when it starts exactly once, through a copy, in ascending
// order of the records' addresses (not in subscription order); records added meanwhile wait for
// the next firing. Records whose target was destroyed (its RDelegateTarget is gone, which the
// record learns from sigc, not from the target's memory) are not called and are removed at the
// end of the firing. Subscribe, Unsubscribe and Fire hold the event's recursive lock for their
// whole run, handlers included, so a handler on the same thread may subscribe, unsubscribe or fire
// again. A handler's exception leaves Fire with the lock released and without the purge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "RMemberDelegate.h"

class REvent {
public:
    REvent() = default;
    // Releases every record without calling any handler.
    ~REvent();
    REvent(const REvent&) = delete;
    REvent& operator=(const REvent&) = delete;

    // Adds one subscription of target's handler; a null target adds nothing. Subscribing the same
    // pair twice gives two records.
    template <class T, class R>
    void Subscribe(T* target, R (T::*handler)()) {
        if (!target) return;
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Link(RMemberDelegate<T, R>::ForSubscription(target, handler).release());
    }

    // Removes the most recent subscription of target with handler; a null handler removes every
    // subscription of target. Removing what is not subscribed changes nothing.
    template <class T, class R>
    void Unsubscribe(T* target, R (T::*handler)()) {
        if (!handler) {
            Remove(target, nullptr, true);
            return;
        }
        RMemberDelegate<T, R> probe(target, handler);
        Remove(target, &probe, false);
    }
    void Unsubscribe(const void* target, std::nullptr_t) { Remove(target, nullptr, true); }

    void Fire();

    // Number of records in the list.
    size_t Count() const;

private:
    void Link(RDelegate* record);
    void Remove(const void* target, const RDelegate* probe, bool all);

    mutable std::recursive_mutex m_lock;
    RDelegate* m_head = nullptr;
    uint64_t m_nextSerial = 1;
};
