// One subscription of an event: a target object and a member function of it. Records are made
// by REvent::Subscribe and owned by the event's list.
#pragma once

#include <cstdint>
#include <memory>

class RDelegate {
public:
    virtual ~RDelegate() = default;

    // Calls the handler while the target lives; false (and no call) once it is gone.
    virtual bool Invoke() = 0;
    // True when this record is for target and for the handler of probe; a null probe matches
    // every handler of target. The target is compared by address only, never read.
    virtual bool Matches(const void* target, const RDelegate* probe) const = 0;
    // An exact copy (same kind, target and handler, bound to the same liveness token), used for
    // a firing's snapshot.
    virtual std::unique_ptr<RDelegate> Clone() const = 0;

    RDelegate* next = nullptr;
    // Tells a record from a later one that happens to reuse its address.
    uint64_t serial = 0;
};
