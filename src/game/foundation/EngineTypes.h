#pragma once
// The engine vocabulary the game is written in.
#include "engine/core/Core.h"

namespace game {
using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Mat4;
using engine::Quat;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::WeakRef;
using engine::World;
}  // namespace game
