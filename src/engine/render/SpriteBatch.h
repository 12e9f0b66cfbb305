#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

// How an overlay quad turns its texture into colour.
enum class OverlayShade : uint8_t {
    Image,          // texture times colour
    DistanceField,  // the texture's alpha is a signed distance (0.5 on the edge): text
};

// One textured rectangle of the 2D overlay.
struct OverlayQuad {
    Rect rect;  // pixels, (0, 0) at the lower left of the frame
    Rect uv;    // part of the texture, 0..1 with v = 0 at the top row of the image
    const Texture* texture = nullptr;  // nullptr: plain colour
    Color color{};
    OverlayShade shade = OverlayShade::Image;
    // Distance-field quads: the outline's colour and how far it reaches outside the
    // edge (in distance units, 0..0.5), and extra edge blur (0 = crisp, for shadows).
    Color outlineColor{};
    float outline = 0;
    float softness = 0;
    // A turned quad: its corners in pixels (lower left, lower right, upper right, upper
    // left of the picture) replace `rect`.
    bool hasCorners = false;
    Vec2 corners[4]{};
};

// The 2D pass drawn over the world each frame, in the order quads were added: the
// base a UI toolkit draws its widgets with, plus a small debug text. Quads are kept
// until the renderer has drawn the frame, then cleared.
class SpriteBatch {
public:
    SpriteBatch() {
        quads_.reserve(1024);
        textVertices_.resize(kMaxTextLength * 300 * 4);
    }
    static constexpr size_t kMaxTextLength = 255;

    void DrawQuad(Rect rect, Rect uvRect, const Texture* texture, Color color);
    void DrawQuad(const OverlayQuad& quad) { quads_.push_back(quad); }
    // Debug text with its top-left corner at `topLeft` (pixels, y up), letters about
    // 6 x 7 pixels times `scale`; "\n" starts a new line. Text past kMaxTextLength
    // characters is cut. No heap use.
    void DrawText(Vec2 topLeft, std::string_view text, Color color, float scale = 2);
    // Width in pixels of DrawText's output.
    static float TextWidth(std::string_view text, float scale = 2);

    const std::vector<OverlayQuad>& quads() const { return quads_; }
    // Moves the quads added since `firstIndex` in front of all others, so they draw
    // first (under what the UI queued earlier in the frame). No heap use.
    void MoveToBack(size_t firstIndex);
    void Clear() { quads_.clear(); }

private:
    std::vector<OverlayQuad> quads_;
    std::vector<unsigned char> textVertices_;  // stb_easy_font output, made once
};

}  // namespace engine
