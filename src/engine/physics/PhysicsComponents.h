#pragma once
// Every header of the physics module, and the registration of its components.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody and
// CharacterJoint with their content fields. Call once before loading content.
void RegisterPhysicsComponents();

}  // namespace engine
