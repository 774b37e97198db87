// Plain integer geometry shared by the capture tool: a point and a rectangle in window pixels.
#pragma once

// A point in pixels.
struct RPoint {
    int x = 0;
    int y = 0;
    bool operator==(const RPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const RPoint& o) const { return !(*this == o); }
};

// A rectangle in pixels; right and bottom are exclusive when it is used as an area.
struct RRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // True when all four coordinates are zero (no rectangle at all).
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // True when the rectangle covers no pixel.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // True when left <= x < right and top <= y < bottom.
    bool PtIn(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    RRect Inflated(int d) const { return RRect{left - d, top - d, right + d, bottom + d}; }
    RRect Offset(int dx, int dy) const {
        return RRect{left + dx, top + dy, right + dx, bottom + dy};
    }
    bool operator==(const RRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RRect& o) const { return !(*this == o); }
};
