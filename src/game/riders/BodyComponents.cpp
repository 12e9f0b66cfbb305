/*
 * Tells the engine's component registry which components make up a rider's body and which of their
 * members can be reached by name. A registration pairs a string with a pointer to a member, so the
 * compiler checks that the member exists but not that the string matches it.
 */
#include "game/riders/BodyComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/riders/AnimatorEventReceive.h"
#include "game/riders/IKTest.h"
#include "game/riders/Person.h"
#include "game/riders/PersonCollider.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"

namespace game {

void RegisterBodyComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // A member added to PersonEntity stays unknown to the registry until it gets a Field line in
    // this chain.
    registry.Register<PersonEntity>("PersonEntity")
        .Field("mAnimator", &PersonEntity::mAnimator)
        .Field("ac", &PersonEntity::ac)
        .Field("mCamera", &PersonEntity::mCamera)
        .Field("personEntitySkin", &PersonEntity::personEntitySkin)
        .Field("headBone", &PersonEntity::headBone)
        .Field("pelvisBone", &PersonEntity::pelvisBone)
        .Field("crownRoot", &PersonEntity::crownRoot)
        .Field("shadow", &PersonEntity::shadow)
        .Field("trailRoot", &PersonEntity::trailRoot)
        .Field("smokeRoot", &PersonEntity::smokeRoot)
        .Field("speedSmokeRoot", &PersonEntity::speedSmokeRoot)
        .Field("rootRigid", &PersonEntity::rootRigid)
        .Field("deadForceDir", &PersonEntity::deadForceDir)
        .Field("leftStickRoot", &PersonEntity::leftStickRoot)
        .Field("rightStickRoot", &PersonEntity::rightStickRoot)
        .Field("leftBoardRoot", &PersonEntity::leftBoardRoot)
        .Field("rightBoardRoot", &PersonEntity::rightBoardRoot);
    // The link to the body is a WeakRef, so it does not keep the body alive.
    registry.Register<AnimatorEventReceive>("AnimatorEventReceive")
        .Field("personEntity", &AnimatorEventReceive::personEntity);
    registry.Register<PersonCollider>("PersonCollider")
        .Field("person", &PersonCollider::person)
        .Field("mRigid", &PersonCollider::mRigid);
    // IKTest::Start looks anima up again and replaces what the field held, while target and weight
    // are used as they were set.
    registry.Register<IKTest>("IKTest")
        .Field("anima", &IKTest::anima)
        .Field("target", &IKTest::target)
        .Field("weight", &IKTest::weight);
}

}  // namespace game
