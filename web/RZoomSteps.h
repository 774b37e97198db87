// The zoom levels of a browser view, in percent, as browsers offer them. Display-free.
#pragma once

namespace RZoomSteps {

constexpr int kNormal = 100;
constexpr int kSmallest = 30;
constexpr int kLargest = 300;

// The next level above percent; kLargest at most.
int In(int percent);
// The next level below percent; kSmallest at least.
int Out(int percent);
// percent brought into [kSmallest, kLargest] (a stored value from elsewhere may be anything).
int Clamp(int percent);

}  // namespace RZoomSteps
