#include "engine/render/ImageIO.h"

#include <cstdio>
#include <cstring>

// The stb implementations are compiled here with internal linkage, so another module
// that also compiles them cannot clash with ours at link time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool ImageIO::Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error) {
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unknown error";
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

bool ImageIO::WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
                       bool flipRows) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string part = path + ".part";
    auto commit = [&](bool written) {
        if (!written) {
            std::remove(part.c_str());
            return false;
        }
        return std::rename(part.c_str(), path.c_str()) == 0;
    };
    int stride = width * 4;
    if (!flipRows) return commit(stbi_write_png(part.c_str(), width, height, 4, rgba, stride) != 0);
    std::vector<uint8_t> flipped(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * stride],
                    rgba + static_cast<size_t>(height - 1 - y) * stride,
                    static_cast<size_t>(stride));
    return commit(stbi_write_png(part.c_str(), width, height, 4, flipped.data(), stride) != 0);
}

}  // namespace engine
