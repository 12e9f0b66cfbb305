#include "game/course/CourseComponents.h"

#include <type_traits>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/ChangeContentID.h"
#include "game/course/ContentResource.h"
#include "game/course/CourseItemComponents.h"
#include "game/course/DecorationResource.h"
#include "game/course/RoadResouce.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneResource.h"
#include "game/course/SceneResourcePool.h"
#include "game/foundation/EnumJson.h"

namespace game {

namespace {

using ObjectList = std::vector<WeakRef<GameObject>>;

// A piece type with the detail lists every piece has, and its own fields.
template <class T>
void RegisterPiece(engine::ComponentRegistry& registry, const char* name) {
    auto builder = registry.Register<T>(name);
    builder.template Field<ObjectList>("smallItem", &SceneResource::smallItem)
        .template Field<ObjectList>("middleItem", &SceneResource::middleItem);
    if constexpr (std::is_same_v<T, DecorationResource>) {
        builder.Field("itemWithContent", &DecorationResource::itemWithContent);
    } else if constexpr (std::is_same_v<T, ContentResource>) {
        builder.Field("isHideNearFinish", &ContentResource::isHideNearFinish)
            .Field("contentItemDataArr", &ContentResource::contentItemDataArr)
            .Field("conversionIDList", &ContentResource::conversionIDList);
    }
}

}  // namespace

void RegisterCourseComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    RegisterPiece<SceneResource>(registry, "SceneResource");
    RegisterPiece<RoadResouce>(registry, "RoadResouce");
    RegisterPiece<DecorationResource>(registry, "DecorationResource");
    RegisterPiece<ContentResource>(registry, "ContentResource");
    registry.Register<ChangeContentID>("ChangeContentID")
        .Field("conversionIDList", &ChangeContentID::conversionIDList);
    registry.Register<SceneResourcePool>("SceneResourcePool");
    registry.Register<SceneGenerateManager>("SceneGenerateManager")
        .Field("scenePath", &SceneGenerateManager::scenePath)
        .Field("isBornAuto", &SceneGenerateManager::isBornAuto)
        .Field("isBornRoad", &SceneGenerateManager::isBornRoad)
        .Field("isBornDecoration", &SceneGenerateManager::isBornDecoration)
        .Field("isBornContent", &SceneGenerateManager::isBornContent)
        .Field("successEffect", &SceneGenerateManager::successEffect)
        .Field("key", &SceneGenerateManager::key)
        .Field("guideContentResources", &SceneGenerateManager::guideContentResources)
        .Field("isClearBackContent", &SceneGenerateManager::isClearBackContent)
        .Field("bonusContentPath", &SceneGenerateManager::bonusContentPath)
        .Field("bonusEffectMaterial", &SceneGenerateManager::bonusEffectMaterial)
        .Field("bonusEffectMaterialNormalColor",
               &SceneGenerateManager::bonusEffectMaterialNormalColor)
        .Field("bonusEffectMaterialBonusColor",
               &SceneGenerateManager::bonusEffectMaterialBonusColor)
        .Field("tempBox", &SceneGenerateManager::tempBox)
        .Field("grounds", &SceneGenerateManager::grounds);
    // The items and themes come last: the theme controller's full description replaces
    // any shorter one.
    RegisterCourseItemComponents();
}

}  // namespace game
