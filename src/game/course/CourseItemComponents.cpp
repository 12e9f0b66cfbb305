/*
 * Describes the course's items and world components to the component registry, tying each type and
 * its chosen members to names. A single function makes the registrations in one pass and keeps no
 * state of its own. Members that a component works out at run time are left out, as with the lists
 * of FixedLevel.
 */
#include "game/course/CourseItemComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/course/BoxItem.h"
#include "game/course/Coin.h"
#include "game/course/ContentItem.h"
#include "game/course/DuplicateBg.h"
#include "game/course/FarMountains.h"
#include "game/course/FinishResource.h"
#include "game/course/FixedLevel.h"
#include "game/course/GreenPlanes.h"
#include "game/course/LayerCullDistances.h"
#include "game/course/LocalRotate.h"
#include "game/course/SceneGlobalCurve.h"
#include "game/course/SceneGlobalGradient.h"
#include "game/course/SceneItemOnGround.h"
#include "game/course/SceneThemeController.h"
#include "game/course/Slope.h"
#include "game/course/SnowMan.h"
#include "game/course/TempBox.h"
#include "game/course/TransportMove.h"
#include "game/foundation/EnumJson.h"

namespace game {

// Field takes a pointer to the member, so a member can be renamed in C++ while its registered
// string stays the same. Changing a string changes the name the registry knows.
void RegisterCourseItemComponents() {
    auto& registry = engine::ComponentRegistry::Instance();

    // Course items.
    registry.Register<ContentItem>("ContentItem")
        .Field("id", &ContentItem::id)
        .Field("mCollider", &ContentItem::mCollider)
        .Field("snowMan", &ContentItem::snowMan)
        .Field("moveUp", &ContentItem::moveUp);
    registry.Register<Coin>("Coin");
    // The box's body is a registered field, whereas ContentItem looks for its mRigid at its first
    // Init and so does not list it above.
    registry.Register<BoxItem>("BoxItem")
        .Field("mRigid", &BoxItem::mRigid)
        .Field("soundType", &BoxItem::soundType);
    registry.Register<SnowMan>("SnowMan")
        .Field("mAnima", &SnowMan::mAnima)
        .Field("colli", &SnowMan::colli);
    registry.Register<TempBox>("TempBox").Field("moveItem", &TempBox::moveItem);
    registry.Register<TransportMove>("TransportMove")
        .Field("initPosX", &TransportMove::initPosX)
        .Field("startPosX", &TransportMove::startPosX)
        .Field("endPosX", &TransportMove::endPosX)
        .Field("moveSpeed", &TransportMove::moveSpeed);
    // isRotate is not registered: it starts false, and the node turns only after Init has set it.
    registry.Register<LocalRotate>("LocalRotate")
        .Field("rotateSpeed", &LocalRotate::rotateSpeed)
        .Field("rotateAround", &LocalRotate::rotateAround);
    registry.Register<SceneItemOnGround>("SceneItemOnGround")
        .Field("childTrans", &SceneItemOnGround::childTrans)
        .Field("curve", &SceneItemOnGround::curve);
    // isAdd stays out because it records a live listener, which a stored value could not vouch
    // for.
    registry.Register<FinishResource>("FinishResource")
        .Field("directionalLight", &FinishResource::directionalLight);
    registry.Register<Slope>("Slope").Field("mType", &Slope::mType);
    // Its boxes and their poses are gathered in Awake, so there is nothing to set here.
    registry.Register<FixedLevel>("FixedLevel");

    // Themes and the look of the worlds. The theme controller's full description
    // replaces any shorter one registered before it.
    registry.Register<SceneThemeController>("SceneThemeController")
        .Field("isUnlockAllTheme", &SceneThemeController::isUnlockAllTheme)
        .Field("defaultType", &SceneThemeController::defaultType)
        .Field("unlockThemeOrder", &SceneThemeController::unlockThemeOrder)
        .Field("bonusSceneName", &SceneThemeController::bonusSceneName)
        .Field("bonus_HelMet", &SceneThemeController::bonus_HelMet)
        .Field("bonus_Skate", &SceneThemeController::bonus_Skate)
        .Field("bonus_Clothes", &SceneThemeController::bonus_Clothes);
    registry.Register<SceneGlobalCurve>("SceneGlobalCurve")
        .Field("curvePara", &SceneGlobalCurve::curvePara);
    // With no cameraTrans the mountains stay where they are, since LateUpdate returns early.
    registry.Register<FarMountains>("FarMountains")
        .Field("cameraTrans", &FarMountains::cameraTrans);
    // Start works on the node's own children, so no list of planes is needed.
    registry.Register<GreenPlanes>("GreenPlanes");
    registry.Register<LayerCullDistances>("LayerCullDistances")
        .Field("cam", &LayerCullDistances::cam);
    registry.Register<SceneGlobalGradient>("SceneGlobalGradient")
        .Field("gradient", &SceneGlobalGradient::gradient)
        .Field("mats", &SceneGlobalGradient::mats);
    // The tile size defaults to zero and has to be given, while the grid defaults to 5 columns by
    // 8 rows. Overlap is a compile-time constant and cannot be set per object.
    registry.Register<DuplicateBg>("DuplicateBg")
        .Field("uiWidget", &DuplicateBg::uiWidget)
        .Field("horCount", &DuplicateBg::horCount)
        .Field("verCount", &DuplicateBg::verCount)
        .Field("widgetWidth", &DuplicateBg::widgetWidth)
        .Field("widgetHeight", &DuplicateBg::widgetHeight);
}

}  // namespace game
