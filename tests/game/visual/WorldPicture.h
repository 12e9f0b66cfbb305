#pragma once
// A themed world loaded from the shipped content into a world of its own, with the
// services the renderer and the course managers need, and the picture it renders.
#include <cstdint>
#include <vector>

#include "RaceScene.h"

namespace visual_test {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float spread() const;  // max - min channel: 0 for a grey
    float DistanceTo(const Rgb& o) const;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Average colour of a square of pixels around (x, y), y counted from the top row.
    Rgb Average(int cx, int cy, int half) const;
    // Distinct colours among every 97th pixel, up to `cap`.
    size_t DistinctColours(size_t cap) const;
    // The share of all pixels whose colour passes `test`.
    float Share(bool (*test)(const Rgb&)) const;
};

// The world scene, the course managers and the race camera the pictures show, with the
// shipped content.
struct WorldScene : pd_support::RaceScene {
    WorldScene() : RaceScene(PD_TEST_CONTENT_DIR) {}
};

}  // namespace visual_test
