/*
 * Boils an RGBA picture of four bytes per pixel down to a few numbers a test can compare, with
 * averaged and tested channels scaled to 0..1.
 */
#include "game/visual/WorldPicture.h"

#include <algorithm>
#include <cmath>

namespace visual_test {

float Rgb::spread() const {
    return std::max({r, g, b}) - std::min({r, g, b});
}

float Rgb::DistanceTo(const Rgb& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

Rgb Picture::Average(int cx, int cy, int half) const {
    Rgb sum;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            // Pixels beyond the edge are left out of the mean, so a square near a border averages
            // fewer, and one wholly outside gives black.
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            sum.r += p[0] / 255.0f;
            sum.g += p[1] / 255.0f;
            sum.b += p[2] / 255.0f;
            ++n;
        }
    if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

size_t Picture::DistinctColours(size_t cap) const {
    std::vector<uint32_t> seen;
    // Steps 97 pixels of 4 bytes; stopping at cap keeps the linear search short, so a result of
    // cap means at least that many.
    for (size_t i = 0; i + 2 < rgba.size() && seen.size() < cap; i += 4 * 97) {
        uint32_t c = rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return seen.size();
}

float Picture::Share(bool (*test)(const Rgb&)) const {
    size_t hits = 0, all = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4, ++all) {
        Rgb c{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
        hits += test(c);
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

}  // namespace visual_test
