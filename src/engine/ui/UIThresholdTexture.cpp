/*
 * Draws the inherited texture as a single threshold-shaded quad, reading the cut and fade from a
 * material on each Fill; without a texture it draws nothing.
 */
#include "engine/ui/UIThresholdTexture.h"

#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

const std::shared_ptr<Material>& UIThresholdTexture::material() {
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->name = "UIThreshold";
        // At 1 Fill returns early, so a new widget stays invisible until a screen lowers the
        // threshold.
        material_->SetFloat(ThresholdProperty, 1);
        material_->SetFloat(AlphaProperty, 1);
    }
    return material_;
}

void UIThresholdTexture::Fill(UIDrawContext& ctx) {
    const Texture* tex = texture();
    if (!tex) return;
    const Material& m = *material();
    OverlayQuad q;
    q.texture = tex;
    q.color = color;
    q.color.a *= m.GetFloat(AlphaProperty, 1);
    q.shade = OverlayShade::Threshold;
    q.threshold = m.GetFloat(ThresholdProperty, 1);
    q.softness = softness;
    // Fully clear: nothing to draw.
    if (q.threshold >= 1 || q.color.a <= 0) return;
    ctx.Quad(localRect(), uvRect, q);
}

}  // namespace engine
