#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An RGBA8 image. A texture made from a file reads its pixels only when a backend
// first needs them, so headless runs never decode images.
class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture backed by an image file (read on first use).
    static std::shared_ptr<Texture> FromFile(std::string path);
    // A texture made of the given pixels (rows top to bottom).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "");

    const std::string& path() const { return path_; }
    // Loads the file if needed; false when it could not be read (logged once; the
    // texture then reads as 1x1 magenta so the fault shows).
    bool EnsureLoaded() const;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    bool linearFilter = true;  // smooth sampling; false for crisp pixel art
    bool repeat = true;        // wrap uvs outside 0..1

    struct GpuHandle {
        unsigned id = 0;
        // The backend that made it (empty: none). A token, not an id from a counter, so
        // a later backend never mistakes an earlier one's handles for its own.
        std::weak_ptr<const void> owner;
    };
    mutable GpuHandle gpu;

private:
    std::string path_;
    mutable int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable bool loaded_ = false;
};

}  // namespace engine
