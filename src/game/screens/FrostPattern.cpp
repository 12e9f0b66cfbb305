/*
 * Paints a square RGBA picture pixel by pixel and hands it over as a texture. Hash gives
 * repeatable values at lattice corners, Noise blends them smoothly, and Make layers three noises
 * to disturb both the alpha mask and the bright streaks. The same size and seed give the same
 * picture.
 */
#include "game/screens/FrostPattern.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {
// Smooth value noise on a lattice of `cells`, repeating, from a small integer hash.
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic lets the products wrap around, where signed overflow would be undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give a value from 0 to 1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float Noise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothed weights have no slope at the corners, which hides the lattice lines: 0.25 becomes
    // 0.0625 * 2.5 = 0.156, while 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // Corners wrap, so with 4 cells corner 4 reads corner 0. Adding cells before the second
        // remainder keeps a negative index in range.
        return Hash((i % cells + cells) % cells, (j % cells + cells) % cells, seed);
    };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}
}  // namespace

std::shared_ptr<engine::Texture> FrostPattern::Make(int size, uint32_t seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // The weights add up to 1, so n stays between 0 and 1.
            const float n = 0.5f * Noise(u, v, 4, seed) + 0.3f * Noise(u, v, 9, seed + 1) +
                            0.2f * Noise(u, v, 23, seed + 2);
            // 0 at the edges, 1 in the middle, rounded towards the corners.
            const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * 2;
            const float inward = std::pow(std::clamp(edge, 0.0f, 1.0f), 0.8f);
            // With n = 0.5 the mask is 0.18 in the middle and close to 1 at the border. The floor
            // of 0.02 is stored as 5 of 255, so cutting to a byte cannot bring it to 0.
            const float mask = std::clamp(1.0f - 0.82f * inward - 0.3f * (n - 0.5f), 0.02f, 1.0f);
            // Crystal streaks: thin bright lines along two slants, broken by the noise.
            const float streak =
                std::pow(std::abs(std::sin((u * 11 + v * 4 + n * 1.5f) * 6.2831f)), 90.0f) +
                std::pow(std::abs(std::sin((u * 4 - v * 12 + n * 1.2f) * 6.2831f)), 90.0f) +
                0.6f * std::pow(std::abs(std::sin((u * 17 + v * 15 + n * 0.8f) * 6.2831f)), 120.0f);
            const float light = std::clamp(0.86f + 0.12f * n + 0.4f * streak, 0.0f, 1.0f);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                static_cast<size_t>(x)) *
                               4];
            p[0] = static_cast<uint8_t>(255 * std::clamp(light * 0.86f, 0.0f, 1.0f));
            p[1] = static_cast<uint8_t>(255 * std::clamp(light * 0.95f, 0.0f, 1.0f));
            // The blue factor passes 1 for bright pixels, so the clamp is needed before the byte
            // cast.
            p[2] = static_cast<uint8_t>(255 * std::clamp(light * 1.05f, 0.0f, 1.0f));
            p[3] = static_cast<uint8_t>(255 * mask);
        }
    }
    auto texture = engine::Texture::FromPixels(size, size, std::move(rgba), "FrostPattern");
    texture->repeat = false;
    return texture;
}

}  // namespace game
