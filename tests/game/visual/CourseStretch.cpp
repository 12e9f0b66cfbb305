/*
 * Builds the course for the world pictures and finds where its content begins. FirstContentZ reads
 * the queues that the course managers filled, so PlaceCourseStretch has to succeed first.
 */
#include "game/visual/CourseStretch.h"

#include <gtest/gtest.h>

namespace visual_test {

bool PlaceCourseStretch(WorldScene& scene, const CourseLook& look) {
    pd_support::RaceCourse course;
    course.theme = look.theme;
    course.bonusLevel = look.bonusLevel;
    course.newView = look.newView;
    // The same draw every run, so a picture can be compared with the last one.
    course.seed = 1 + static_cast<uint64_t>(look.theme);
    std::string error;
    if (!scene.BuildCourse(course, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    return true;
}

float FirstContentZ(const WorldScene& scene) {
    const game::SceneGenerateManager* manager = scene.course;
    if (!manager) return -1;
    // Bonus pieces take precedence; the road's content queue is used only when there are none.
    const auto& queue =
        manager->bonusContentQueue.empty() ? manager->roadContentQueue : manager->bonusContentQueue;
    if (queue.empty()) return -1;
    const game::ContentResource* first = queue.front().Get();
    // The queue may hold a reference to a piece that no longer exists, which also gives -1.
    return first ? first->transform().position().z : -1;
}

}  // namespace visual_test
