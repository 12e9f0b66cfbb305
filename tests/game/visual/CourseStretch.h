#pragma once
// The stretch of course the world pictures show in front of the camera.
#include <string>

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"

namespace visual_test {

// What a world's course looks like: where its pieces live and, for the stand-in road,
// its colours.
struct CourseLook {
    std::string folderPath;  // the theme's piece folder, "1.Scene Resources/SnowScene/"
    std::string roadColor;
    std::string rampColor;
};

// Lays the first stretch of course, from the start line about 60 units down, into
// `world`. Until the themed road pieces are in, it is a stand-in: a flat road on the
// ground layer as wide as the road pieces (16), with a low and a steep ramp.
void PlaceCourseStretch(engine::World& world, engine::ResourceService& resources,
                        const CourseLook& look);

}  // namespace visual_test
