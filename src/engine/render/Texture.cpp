/*
 * Builds images either from a path, whose pixels are read later, or from pixels handed over at
 * once. Both routes fill the same fields, and loaded_ marks them as settled, so EnsureLoaded goes
 * to the disk at most once. Until that call an image made from a path has size 0x0 and no pixels.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"

namespace engine {

std::shared_ptr<Texture> Texture::FromFile(std::string path) {
    auto t = std::make_shared<Texture>();
    t->path_ = std::move(path);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    auto t = std::make_shared<Texture>();
    t->path_ = std::move(name);
    // Widening before multiplying keeps large sizes from overflowing int. A 2x2 image must bring
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Debug::LogError("Texture: pixel data does not match " + std::to_string(width) + "x" +
                        std::to_string(height));
        width = height = 1;
        rgba = {255, 0, 255, 255};
    }
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->loaded_ = true;
    return t;
}

bool Texture::EnsureLoaded() const {
    if (loaded_) return width_ > 0;
    loaded_ = true;
    std::string error;
    if (!ImageIO::Load(path_, width_, height_, pixels_, error)) {
        Debug::LogError("Texture: cannot read " + path_ + ": " + error);
        width_ = height_ = 1;
        pixels_ = {255, 0, 255, 255};
        return false;
    }
    return true;
}

}  // namespace engine
