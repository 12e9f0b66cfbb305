#pragma once
#include <string>
#include <vector>

#include "game/course/SceneThemeController.h"
#include "game/foundation/MSingleton.h"

namespace game {

// Lays the course out ahead of the riders. For now it holds the level's length, which
// riders, screens and the collection progress read, and the world scene of each theme;
// the generation of the course comes with the course pieces.
class SceneGenerateManager : public MSingleton<SceneGenerateManager> {
public:
    // Where one theme lives. For now only the name of its world scene.
    struct Path {
        SceneThemeController::ThemeType themeType = SceneThemeController::ThemeType::Snow;
        std::string sceneName;
    };

    std::vector<Path> scenePath;  // designer: one entry per theme
    float levelLength = 500.0f;   // recomputed whenever the course is rebuilt

    // Where the finish is: short on the tutorial, far away for the fixed camera
    // placements, else the level's length.
    float GetLevelLength() const;
};

}  // namespace game
