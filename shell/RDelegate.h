// One subscription of an event: a target object and a member function of it. Records are made
// by REvent::Subscribe and owned by the event's list.
#pragma once

#include <cstdint>
#include <memory>

class RDelegate {
public:
    virtual ~RDelegate() = default;

    // Calls the handler when the target's mark is intact; false (and no call) otherwise.
    virtual bool Invoke() = 0;
    // True when this record is for target and for the handler of probe; a null probe matches
    // every handler of target.
    virtual bool Matches(const void* target, const RDelegate* probe) const = 0;
    // An exact copy (same kind, target, handler and mark), used for a firing's snapshot.
    virtual std::unique_ptr<RDelegate> Clone() const = 0;

    RDelegate* next = nullptr;
    int32_t size = 0;
    // Tells a record from a later one that happens to reuse its address.
    uint64_t serial = 0;
};
