#include "RDelegateTarget.h"

#include <cstring>

RDelegateTarget::RDelegateTarget() { std::memset(mark, '#', kMarkSize); }

RDelegateTarget::~RDelegateTarget() {
    // Written through a volatile pointer so that the wipe of an object about to die is kept.
    volatile char* p = mark;
    for (size_t i = 0; i < kMarkSize; ++i) p[i] = 0;
}

bool RDelegateTarget::IsIntact(const char* mark) {
    for (size_t i = 0; i < kMarkSize; ++i)
        if (mark[i] != '#') return false;
    return true;
}
