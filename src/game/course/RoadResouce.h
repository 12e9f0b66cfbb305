#pragma once
#include "game/course/SceneResource.h"

namespace game {

// The component on a road piece (the name is spelled so in the content). A road piece
// has nothing of its own beyond what every piece has.
class RoadResouce : public SceneResource {};

}  // namespace game
