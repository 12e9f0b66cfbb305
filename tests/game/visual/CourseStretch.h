#pragma once
// The course the world pictures show in front of the race camera.
#include <string>

#include "game/visual/WorldPicture.h"

namespace visual_test {

// Which course runs through a world: a theme's, or the bonus level's.
struct CourseLook {
    game::SceneThemeController::ThemeType theme = game::SceneThemeController::ThemeType::Snow;
    bool bonusLevel = false;
    // The race camera's view: false the classic one high behind the rider, which the
    // worlds' far shapes are laid out for; true the rider's-eye view the game ships.
    bool newView = false;
};

// Lays the real course of `look` into the world, as the game builds it: the course
// managers draw the theme's road, decoration and content pieces from the piece pool and
// place them end to end from Z = -20, the content pieces with their items (on a bonus
// level: no road, the four bonus pieces). false, with a test failure, when no course
// came out.
bool PlaceCourseStretch(WorldScene& scene, const CourseLook& look);

// Where the first content piece of the course starts (Z); -1 when it has none.
float FirstContentZ(const WorldScene& scene);

}  // namespace visual_test
