#include <gtest/gtest.h>

#include "RZoomSteps.h"

namespace {

TEST(RZoomSteps, StepsInAndOutWithinTheRange) {
    const struct {
        int from, in, out;
    } cases[] = {
        {100, 110, 90},
        {90, 100, 80},
        {300, 300, 240},
        {30, 50, 30},
        {125, 133, 120},  // a stored value between two steps goes to its
                          // neighbours
        {1000, 300, 300},
        {-5, 30, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RZoomSteps::In(c.from), c.in) << c.from;
        EXPECT_EQ(RZoomSteps::Out(c.from), c.out) << c.from;
    }
    EXPECT_EQ(RZoomSteps::Clamp(0), 30);
    EXPECT_EQ(RZoomSteps::Clamp(125), 125);
    EXPECT_EQ(RZoomSteps::Clamp(5000), 300);
}

}  // namespace
