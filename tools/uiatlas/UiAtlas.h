#pragma once
// The UI atlas maker: reads a compact description of the game's sprites (content/ui/),
// paints each one and packs them into one image with a JSON list of where each is.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Canvas.h"

namespace uiatlas {

struct Painted {
    std::string name;
    Canvas canvas;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top (pixels kept when sliced)
};

// Paints one sprite of the description; `fontFile` is the TrueType font word sprites use.
// Throws std::runtime_error naming the sprite when its description is wrong.
Painted PaintSprite(const nlohmann::json& sprite, const std::filesystem::path& fontFile);

struct Atlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // rows top to bottom
    nlohmann::json description;  // the sprite list the engine reads
};
// Packs painted sprites (2 pixels apart, edges repeated outward so filtering never
// reaches a neighbour).
Atlas Pack(const std::string& name, std::vector<Painted>& sprites, int width);

// The whole run: description file in, <outDir>/<name>.png and <name>.json out.
void Build(const std::filesystem::path& description, const std::filesystem::path& fontFile,
           const std::filesystem::path& outDir);

}  // namespace uiatlas
