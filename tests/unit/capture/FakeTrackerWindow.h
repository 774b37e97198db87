// A tracker window without a screen: it paints into a pixel grid and records restore requests.
#pragma once

#include <cstdint>
#include <vector>

#include "ITrackerWindow.h"
#include "RTracker.h"

class FakeTrackerWindow : public ITrackerWindow, public ITrackerPainter {
public:
    FakeTrackerWindow(int w = 400, int h = 300) : width(w), height(h), pixels(w * h, 0) {}

    // The tracker asks its window to be drawn, and the window hands itself back as the painter, so
    // the outline ends up in pixels.
    void DrawTracker(RTracker& tracker) override {
        ++draws;
        tracker.Draw(*this);
    }
    bool RestoreArea(const RRect& area) override {
        restores.push_back(area);
        // Restoring writes 0, the value the grid starts with, so an erased pixel equals one never
        // painted. Right and bottom are exclusive.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) Set(x, y, 0);
        return true;
    }
    void FillRect(int x, int y, int w, int h, uint32_t rgb) override {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, rgb);
    }
    // Not range-checked, unlike Set: the point must lie inside the grid.
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }
    int Count(uint32_t rgb) const {
        int n = 0;
        for (uint32_t p : pixels) n += p == rgb;
        return n;
    }

    int width, height;
    std::vector<uint32_t> pixels;
    std::vector<RRect> restores;
    int draws = 0;

private:
    // Drops points outside the grid, since a selection near the border has handles and a restore
    // margin that reach past it.
    void Set(int x, int y, uint32_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = v;
    }
};
