#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG (and other stb-readable formats) in and out, always as 8-bit RGBA.
class ImageIO {
public:
    // Reads an image file; false (and `error` set) when it cannot.
    static bool Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
    // Writes rows top to bottom; `flipRows` writes bottom-up data (as GL reads it) the right way
    // up.
    static bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
                         bool flipRows = false);
};

}  // namespace engine
