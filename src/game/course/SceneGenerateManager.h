#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// Lays the course out ahead of the riders. For now it holds the level's length, which
// riders, screens and the collection progress read; the generation of the course
// comes with the course pieces.
class SceneGenerateManager : public MSingleton<SceneGenerateManager> {
public:
    float levelLength = 500.0f;  // recomputed whenever the course is rebuilt

    // Where the finish is: short on the tutorial, far away for the fixed camera
    // placements, else the level's length.
    float GetLevelLength() const;
};

}  // namespace game
