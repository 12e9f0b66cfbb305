#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/ui/UITexture.h"

namespace engine {

// A texture drawn through a threshold mask (OverlayShade::Threshold): the image's alpha
// is the mask. Its material's "_Threshold" (1: nothing shows, 0: all of it) and "_Alpha"
// (fades what shows) are shader parameters a screen animates, as on any material; the
// material is made on first use with both at 1.
class UIThresholdTexture : public UITexture {
public:
    static constexpr const char* ThresholdProperty = "_Threshold";
    static constexpr const char* AlphaProperty = "_Alpha";

    // How wide the soft rim of the mask's edge is, in mask levels.
    float softness = 0.08f;

    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    void Fill(UIDrawContext& ctx) override;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
