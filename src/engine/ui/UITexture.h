#pragma once
#include <memory>
#include <string>

#include "engine/ui/UIWidget.h"

namespace engine {

class Texture;

// A whole image (a card picture, a render of the outfit preview) stretched over the
// widget. `texturePath` is a PNG under the content folder; code may set a texture of
// its own instead.
class UITexture : public UIWidget {
public:
    std::string texturePath;
    Rect uvRect{0, 0, 1, 1};  // part of the image (v = 0 at its top)

    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const Texture* texture() const;

    void Fill(UIDrawContext& ctx) override;

private:
    std::shared_ptr<Texture> texture_;
    mutable std::shared_ptr<Texture> loaded_;
    mutable std::string loadedPath_;
};

}  // namespace engine
