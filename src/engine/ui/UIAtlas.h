#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/RenderTypes.h"

namespace engine {

class Texture;

// One picture in an atlas: where it is (pixels, y down from the image's top) and the
// border that stays unscaled when it is drawn sliced (left, bottom, right, top pixels).
struct UIAtlasSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    Rect uv{};  // the same in 0..1 of the image (v down)
};

// A sheet of sprites made by the atlas tool at build time: <name>.png with <name>.json
// listing the sprites.
class UIAtlas {
public:
    // nullptr with the reason in `error` when the description is missing or broken (the
    // image is read on first draw).
    static std::unique_ptr<UIAtlas> Load(const std::filesystem::path& description,
                                         std::string& error);
    // An atlas made in memory (tests, tools).
    static std::unique_ptr<UIAtlas> FromTexture(std::string name, std::shared_ptr<Texture> texture);
    void AddSprite(UIAtlasSprite sprite);

    const std::string& name() const { return name_; }
    const UIAtlasSprite* Find(std::string_view spriteName) const;
    const Texture* texture() const { return texture_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t spriteCount() const { return sprites_.size(); }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    int width_ = 1, height_ = 1;
    std::unordered_map<std::string, UIAtlasSprite> sprites_;
};

}  // namespace engine
