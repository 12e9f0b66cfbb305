/*
 * Ties the physics components to the names content uses for them. One call fills the shared
 * ComponentRegistry, pairing each field string with the member that holds its value. Content
 * depends on the strings, so a member can be renamed freely but a string cannot.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents() {
    auto& registry = ComponentRegistry::Instance();

    // isTrigger_ and center_ belong to Collider, so their addresses are pointers to members of
    // Collider; the casts turn them into pointers to members of the registered class, like size_
    // beside them.
    registry.Register<BoxCollider>("BoxCollider")
        .Field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger_))
        .Field("center", static_cast<Vec3 BoxCollider::*>(&Collider::center_))
        .Field("size", &BoxCollider::size_);
    registry.Register<SphereCollider>("SphereCollider")
        .Field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger_))
        .Field("center", static_cast<Vec3 SphereCollider::*>(&Collider::center_))
        .Field("radius", &SphereCollider::radius_);
    registry.Register<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger_))
        .Field("center", static_cast<Vec3 CapsuleCollider::*>(&Collider::center_))
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    // The arrays bound here are the component's own, not those of MeshShapeData, which do not
    // change once made.
    registry.Register<MeshCollider>("MeshCollider")
        .Field("isTrigger", static_cast<bool MeshCollider::*>(&Collider::isTrigger_))
        .Field("center", static_cast<Vec3 MeshCollider::*>(&Collider::center_))
        .Field("vertices", &MeshCollider::contentVertices_)
        .Field("indices", &MeshCollider::contentIndices_);

    // RebuildBody reads mass_ and isKinematic_ together: a kinematic body gets mass 0 whatever is
    // set here, a dynamic one at least 0.0001.
    registry.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_);

    // Only settings are bound. Simulation state such as constraint_, builtA_ and listIndex_ is
    // cleared by PhysicsWorld and does not belong in content.
    registry.Register<CharacterJoint>("CharacterJoint")
        .Field("connectedBody", &CharacterJoint::connectedBody_)
        .Field("anchor", &CharacterJoint::anchor_)
        .Field("axis", &CharacterJoint::axis_)
        .Field("swingAxis", &CharacterJoint::swingAxis_)
        .Field("connectedAnchor", &CharacterJoint::connectedAnchor_)
        .Field("autoConfigureConnectedAnchor", &CharacterJoint::autoConfigureConnectedAnchor_)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .Field("swing1Limit", &CharacterJoint::swing1Limit_)
        .Field("swing2Limit", &CharacterJoint::swing2Limit_)
        .Field("enableProjection", &CharacterJoint::enableProjection_)
        .Field("enableCollision", &CharacterJoint::enableCollision_);
}

}  // namespace engine
