/*
 * Draws one image over the widget, preferring a texture set by code to the one named by path; with
 * neither, a plain rectangle of the colour.
 */
#include "engine/ui/UITexture.h"

#include "engine/render/Texture.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIService.h"

namespace engine {

const Texture* UITexture::texture() const {
    if (texture_) return texture_.get();
    if (texturePath.empty()) return nullptr;
    // While nothing has loaded, each call asks the service again.
    if (!loaded_ || loadedPath_ != texturePath) {
        loadedPath_ = texturePath;
        UIService* ui = UIService::Current();
        loaded_ = ui ? ui->FindTexture(texturePath) : nullptr;
    }
    return loaded_.get();
}

void UITexture::Fill(UIDrawContext& ctx) {
    const Texture* tex = texture();
    if (!tex && !texturePath.empty()) return;
    ctx.Quad(localRect(), uvRect, tex, color);
}

}  // namespace engine
