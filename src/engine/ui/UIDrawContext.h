#pragma once
#include <glm/mat2x2.hpp>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class UIService;
class UIWidget;

// What a widget draws with: quads in its own local units (pivot at the origin), cut to
// the clip above it, faded by its inherited alpha and turned into screen pixels.
class UIDrawContext {
public:
    UIDrawContext(SpriteBatch& batch, UIService& ui, Vec2 screenCentre)
        : batch_(batch), ui_(ui), centre_(screenCentre) {}

    void Begin(const UIWidget& widget);
    UIService& ui() const { return ui_; }
    // Inherited alpha of the widget being drawn (colour alphas are multiplied by it).
    float alpha() const { return alpha_; }
    // Screen pixels per local unit of the widget (for pixel-exact decisions).
    Vec2 pixelsPerLocalUnit() const { return scale_ * ppu_; }

    // A rectangle in local units with a part of a texture (v = 0 at the image's top).
    void Quad(Rect local, Rect uv, const Texture* texture, Color color);
    // The same with the quad's other settings (text shade, outline) taken from `style`.
    void Quad(Rect local, Rect uv, const OverlayQuad& style);

private:
    SpriteBatch& batch_;
    UIService& ui_;
    Vec2 centre_;
    float ppu_ = 1;
    Vec2 origin_{0, 0}, scale_{1, 1};
    glm::mat2 m_{1.0f};
    bool turned_ = false;
    Rect clip_{};
    bool clipped_ = false;
    float alpha_ = 1;
};

}  // namespace engine
