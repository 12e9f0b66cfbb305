/*
 * Queues 2D rectangles in drawing order. Debug text becomes plain-colour quads in the same list,
 * so it layers with images purely by when it was added.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

void SpriteBatch::DrawQuad(Rect rect, Rect uvRect, const Texture* texture, Color color) {
    quads_.push_back({rect, uvRect, texture, color});
}

void SpriteBatch::DrawText(Vec2 topLeft, std::string_view text, Color color, float scale) {
    // stb_easy_font wants a NUL-terminated string: copy into a fixed buffer (debug
    // labels are short; longer text is cut).
    char line[kMaxTextLength + 1];
    size_t n = text.copy(line, kMaxTextLength);
    line[n] = 0;
    int quads = stb_easy_font_print(0, 0, line, nullptr, textVertices_.data(),
                                    static_cast<int>(textVertices_.size()));
    for (int q = 0; q < quads; ++q) {
        // 4 vertices of 16 bytes (x, y, z, rgba) per quad, corners in order.
        float v0[2], v2[2];
        // Vertices 0 and 2 are opposite corners, top left and bottom right, which is enough to
        // rebuild the rectangle.
        std::memcpy(v0, textVertices_.data() + q * 64, sizeof(v0));
        std::memcpy(v2, textVertices_.data() + q * 64 + 32, sizeof(v2));
        float x0 = topLeft.x + v0[0] * scale, x1 = topLeft.x + v2[0] * scale;
        // The font's y grows downwards and the overlay's upwards, hence the subtraction: with
        // topLeft.y 100 and scale 2, a font y of 7 lands at 86.
        float yTop = topLeft.y - v0[1] * scale, yBottom = topLeft.y - v2[1] * scale;
        DrawQuad({x0, yBottom, x1 - x0, yTop - yBottom}, {0, 0, 1, 1}, nullptr, color);
    }
}

float SpriteBatch::TextWidth(std::string_view text, float scale) {
    char line[kMaxTextLength + 1];
    // Cuts at the same length as DrawText, so both measure the same characters.
    size_t n = text.copy(line, kMaxTextLength);
    line[n] = 0;
    return static_cast<float>(stb_easy_font_width(line)) * scale;
}

void SpriteBatch::MoveToBack(size_t firstIndex) {
    if (firstIndex >= quads_.size()) return;
    // Both groups keep their inner order: A B C D with firstIndex 2 becomes C D A B.
    std::rotate(quads_.begin(), quads_.begin() + static_cast<long>(firstIndex), quads_.end());
}

}  // namespace engine
