/*
 * Reads a JSON sprite sheet description, or wraps a texture already in memory, and answers lookups
 * of sprites by name. Both ways fix the sheet's pixel size first, because AddSprite divides by it
 * to turn each pixel rectangle into 0..1 texture coordinates. A description that cannot be opened
 * or parsed comes back as nullptr plus a text in error.
 */
#include "engine/ui/UIAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

namespace engine {

std::unique_ptr<UIAtlas> UIAtlas::Load(const std::filesystem::path& description,
                                       std::string& error) {
    std::ifstream in(description);
    if (!in) {
        error = "no atlas description " + description.string();
        return nullptr;
    }
    // With exceptions off, malformed JSON yields a discarded value, which the next check turns
    // into an error.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("sprites")) {
        error = "the atlas description " + description.string() + " is not an atlas";
        return nullptr;
    }
    auto atlas = std::make_unique<UIAtlas>();
    atlas->name_ = description.stem().string();
    // At least 1, since AddSprite divides by both sizes.
    atlas->width_ = std::max(1, j.value("width", 1));
    atlas->height_ = std::max(1, j.value("height", 1));
    std::string image = j.value("image", atlas->name_ + ".png");
    atlas->texture_ = Texture::FromFile((description.parent_path() / image).string());
    atlas->texture_->repeat = false;
    for (auto& [name, s] : j["sprites"].items()) {
        UIAtlasSprite sprite;
        sprite.name = name;
        sprite.x = s.value("x", 0);
        sprite.y = s.value("y", 0);
        sprite.width = s.value("w", 0);
        sprite.height = s.value("h", 0);
        // Without exactly four entries here the borders stay 0.
        if (s.contains("border") && s["border"].is_array() && s["border"].size() == 4) {
            sprite.borderLeft = s["border"][0].get<int>();
            sprite.borderBottom = s["border"][1].get<int>();
            sprite.borderRight = s["border"][2].get<int>();
            sprite.borderTop = s["border"][3].get<int>();
        }
        atlas->AddSprite(std::move(sprite));
    }
    return atlas;
}

std::unique_ptr<UIAtlas> UIAtlas::FromTexture(std::string name, std::shared_ptr<Texture> texture) {
    auto atlas = std::make_unique<UIAtlas>();
    atlas->name_ = std::move(name);
    // A null texture gives a 1 x 1 atlas.
    atlas->width_ = std::max(1, texture ? texture->width() : 1);
    atlas->height_ = std::max(1, texture ? texture->height() : 1);
    atlas->texture_ = std::move(texture);
    return atlas;
}

void UIAtlas::AddSprite(UIAtlasSprite sprite) {
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // A sprite at x 64, 32 wide, in a 256 wide sheet gets uv x 0.25 and uv width 0.125.
    sprite.uv = {static_cast<float>(sprite.x) / w, static_cast<float>(sprite.y) / h,
                 static_cast<float>(sprite.width) / w, static_cast<float>(sprite.height) / h};
    std::string key = sprite.name;
    // A second sprite of the same name replaces the first.
    sprites_[key] = std::move(sprite);
}

const UIAtlasSprite* UIAtlas::Find(std::string_view spriteName) const {
    // Heterogeneous lookup would need a transparent hash; sprite names are short, so a
    // temporary string stays in the small-string buffer and allocates nothing.
    auto it = sprites_.find(std::string(spriteName));
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace engine
