/*
 * Registers the course's two managers with the component registry, then passes on to the item
 * components.
 */
#include "game/course/CourseComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/course/CourseItemComponents.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/EnumJson.h"

namespace game {

void RegisterCourseComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<SceneThemeController>("SceneThemeController")
        .Field("defaultType", &SceneThemeController::defaultType);
    registry.Register<SceneGenerateManager>("SceneGenerateManager");
    // Must stay after the short SceneThemeController entry above, which the call replaces with a
    // fuller one.
    RegisterCourseItemComponents();
}

}  // namespace game
