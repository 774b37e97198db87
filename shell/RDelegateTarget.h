// The liveness mark every event subscriber carries.
//
// From construction until destruction the mark holds sixteen '#' characters (no terminator);
// the destructor overwrites all sixteen with zero bytes. A subscription keeps the address of its
// target's mark and checks it before every call, so a subscriber whose mark is no longer intact is
// not called. The subscriber sets markOffset, the distance from its own start to the mark, with
// Bind(this) in its constructor, and exposes the mark through DelegateTarget().
#pragma once

#include <cstddef>
#include <cstdint>

class RDelegateTarget {
public:
    static constexpr size_t kMarkSize = 16;

    RDelegateTarget();
    ~RDelegateTarget();
    RDelegateTarget(const RDelegateTarget&) = delete;
    RDelegateTarget& operator=(const RDelegateTarget&) = delete;

    // Records the distance from owner's first byte to this mark.
    template <class T>
    void Bind(const T* owner) {
        markOffset = static_cast<int32_t>(reinterpret_cast<const char*>(this) -
                                          reinterpret_cast<const char*>(owner));
    }

    // True when the sixteen bytes at mark are all '#'.
    static bool IsIntact(const char* mark);

    char mark[kMarkSize];
    int32_t markOffset = 0;
};
