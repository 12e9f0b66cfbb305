/*
 * Makes the outfit components known to the engine's component registry under string names. The
 * Field calls chained to a Register call belong to that component up to the semicolon, and they
 * tie a name to a member of that same class. The function only describes types and creates no
 * component itself.
 */
#include "game/riders/OutfitComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/economy/SkinManager.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/PersonManager.h"
#include "game/riders/PersonSkin.h"
#include "game/riders/SkinBoneSave.h"

namespace game {

void RegisterOutfitComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Several members come in pairs, left and right or 0 and 1, and have matching types of name. A
    // string set beside the wrong half of a pair would still compile, so check both halves of a
    // line together when you edit it.
    registry.Register<PersonEntitySkin>("PersonEntitySkin")
        .Field("mAnimator", &PersonEntitySkin::mAnimator)
        .Field("glassesRoot", &PersonEntitySkin::glassesRoot)
        .Field("leftStickRoot", &PersonEntitySkin::leftStickRoot)
        .Field("rightStickRoot", &PersonEntitySkin::rightStickRoot)
        .Field("leftBoardRoot", &PersonEntitySkin::leftBoardRoot)
        .Field("rightBoardRoot", &PersonEntitySkin::rightBoardRoot)
        .Field("scarfRoot", &PersonEntitySkin::scarfRoot)
        .Field("cloakRoot0", &PersonEntitySkin::cloakRoot0)
        .Field("cloakRoot1", &PersonEntitySkin::cloakRoot1)
        .Field("rootBone", &PersonEntitySkin::rootBone)
        .Field("isBornHead", &PersonEntitySkin::isBornHead)
        .Field("isBornClothes", &PersonEntitySkin::isBornClothes)
        .Field("isBornSkate", &PersonEntitySkin::isBornSkate)
        .Field("bones", &PersonEntitySkin::bones)
        .Field("currHeadID", &PersonEntitySkin::currHeadID)
        .Field("currClothesID", &PersonEntitySkin::currClothesID)
        .Field("currSkateID", &PersonEntitySkin::currSkateID)
        .Field("head", &PersonEntitySkin::head)
        .Field("glasses", &PersonEntitySkin::glasses)
        .Field("clothes", &PersonEntitySkin::clothes)
        .Field("leftStick", &PersonEntitySkin::leftStick)
        .Field("rightStick", &PersonEntitySkin::rightStick)
        .Field("leftBoard", &PersonEntitySkin::leftBoard)
        .Field("rightBoard", &PersonEntitySkin::rightBoard);
    // rootBone is also a field name of PersonEntitySkin above; here it is tied to SkinBoneSave's
    // own member. rootBoneTrans is a separate field beside it.
    registry.Register<SkinBoneSave>("SkinBoneSave")
        .Field("mSkinnedMesh", &SkinBoneSave::mSkinnedMesh)
        .Field("boneNameList", &SkinBoneSave::boneNameList)
        .Field("rootBone", &SkinBoneSave::rootBone)
        .Field("rootBoneTrans", &SkinBoneSave::rootBoneTrans)
        .Field("boundParts", &SkinBoneSave::boundParts);
    registry.Register<PersonSkin>("PersonSkin").Field("isInGame", &PersonSkin::isInGame);
    // No Field calls follow, so this component is registered by its name alone.
    registry.Register<PersonManager>("PersonManager");
    registry.Register<SkinManager>("SkinManager")
        .Field("isUnlockAll", &SkinManager::isUnlockAll)
        .Field("unlockBoardPrice", &SkinManager::unlockBoardPrice)
        .Field("endlessSkinTexture", &SkinManager::endlessSkinTexture)
        .Field("newEndlessAtlas", &SkinManager::newEndlessAtlas)
        .Field("suitAtlas", &SkinManager::suitAtlas)
        .Field("headAtlas", &SkinManager::headAtlas);
}

}  // namespace game
