#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/Texture.h"

namespace game {

// The picture of the freezing screen transition, made in code: icy blue-white with
// crystal streaks, its alpha a mask that is highest at the edges and lowest in the
// middle, so lowering the threshold freezes the screen over from its edges inwards.
// Every mask value is above 0, so a threshold of 0 covers the whole screen.
struct FrostPattern {
    static std::shared_ptr<engine::Texture> Make(int size, uint32_t seed);
};

}  // namespace game
