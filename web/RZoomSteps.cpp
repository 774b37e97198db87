/*
 * Steps a zoom percentage up or down a table by binary search, whether or not it starts on a
 * level.
 */
#include "RZoomSteps.h"

#include <algorithm>
#include <iterator>

namespace RZoomSteps {
namespace {

// Must stay ascending for the searches.
constexpr int kSteps[] = {30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300};

}  // namespace

int In(int percent) {
    const int* next = std::upper_bound(std::begin(kSteps), std::end(kSteps), percent);
    return next == std::end(kSteps) ? kLargest : *next;
}

int Out(int percent) {
    // 100 gives 90, 105 gives 100.
    const int* at = std::lower_bound(std::begin(kSteps), std::end(kSteps), percent);
    return at == std::begin(kSteps) ? kSmallest : *(at - 1);
}

int Clamp(int percent) { return std::min(std::max(percent, kSmallest), kLargest); }

}  // namespace RZoomSteps
