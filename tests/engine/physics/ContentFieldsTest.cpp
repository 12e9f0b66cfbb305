/*
 * Checks that physics components can be filled from JSON by type and field name, and that the
 * values take effect. FromContent looks the type up in the ComponentRegistry, adds a component and
 * sets its fields one by one. The test builds a crate with a jointed lid and a ramp this way while
 * they are still unborn, reads the values back through the getters, then gives birth to the
 * objects and confirms the result with rays, a joint count and a copy.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"

namespace physics_test {
namespace {

using nlohmann::json;

// Builds a component the way the prefab loader does: by type name, fields from JSON,
// references through a resolver, on an object that is born afterwards.
Component* FromContent(GameObject* go, const std::string& type, const json& fields,
                       const ObjectResolver& resolver = nullptr) {
    // An unknown type, an unknown field or a refused value is reported under its type and field
    // name. EXPECT is used because gtest's ASSERT macros can't be used in a function that returns
    // a value.
    const ComponentType* t = ComponentRegistry::Instance().Find(type);
    EXPECT_NE(t, nullptr) << type;
    if (!t) return nullptr;
    Component* c = go->AddComponent(t->create());
    // nlohmann::json keeps object keys sorted, so fields are set in alphabetical order and not as
    // written. For the joint, autoConfigureConnectedAnchor is therefore switched off before
    // connectedAnchor is set.
    for (auto& [name, value] : fields.items()) {
        const FieldInfo* f = t->FindField(name);
        EXPECT_NE(f, nullptr) << type << "." << name;
        if (!f) continue;
        // A reference needs the resolver to turn its path into an object; a plain value is set
        // directly.
        bool ok = f->isReference ? f->resolve(*c, value, resolver) : f->set(*c, value);
        EXPECT_TRUE(ok) << type << "." << name;
    }
    return c;
}

TEST_F(PhysicsFixture, ContentNamesEveryDesignerField) {
    GameObject* root = world.CreateObject("Crate");
    root->SetLayer(kBox);
    auto* box = static_cast<BoxCollider*>(FromContent(
        root, "BoxCollider", {{"size", {2, 1, 2}}, {"center", {0, 0.5, 0}}, {"isTrigger", false}}));
    auto* rb = static_cast<Rigidbody*>(
        FromContent(root, "Rigidbody",
                    {{"mass", 3},
                     {"drag", 0.5},
                     {"angularDrag", 0.2},
                     {"useGravity", false},
                     {"isKinematic", true},
                     {"constraints", RigidbodyConstraints::FreezeRotation}}));
    GameObject* lid = world.CreateObject("Lid", &root->transform());
    // The lid gets its own body because a CharacterJoint needs a Rigidbody on the same object.
    lid->AddComponent<Rigidbody>();
    auto* sphere =
        static_cast<SphereCollider*>(FromContent(lid, "SphereCollider", {{"radius", 0.25}}));
    auto* capsule = static_cast<CapsuleCollider*>(
        FromContent(lid, "CapsuleCollider",
                    {{"radius", 0.1}, {"height", 0.8}, {"direction", 2}, {"isTrigger", true}}));
    auto* joint = static_cast<CharacterJoint*>(
        FromContent(lid, "CharacterJoint",
                    {{"connectedBody", ""},
                     {"anchor", {0, -0.2, 0}},
                     {"axis", {0, 0, 1}},
                     {"swingAxis", {1, 0, 0}},
                     {"connectedAnchor", {0, 1, 0}},
                     {"autoConfigureConnectedAnchor", false},
                     {"lowTwistLimit", -10},
                     {"highTwistLimit", 30},
                     {"swing1Limit", 20},
                     {"swing2Limit", 15},
                     {"enableProjection", true},
                     {"enableCollision", true}},
                    [root](std::string_view path) { return path.empty() ? root : nullptr; }));
    GameObject* ramp = world.CreateObject("Ramp");
    // Inner lists that start with a number become JSON arrays, so vertices is a list of three
    // points. Indices 0, 2, 1 wind the triangle so that its normal, (0, 4, -2) before scaling,
    // points up toward the ray cast down on it later.
    auto* mesh = static_cast<MeshCollider*>(
        FromContent(ramp, "MeshCollider",
                    {{"vertices", {{-1, 0, 0}, {1, 0, 0}, {0, 1, 2}}}, {"indices", {0, 2, 1}}}));

    EXPECT_EQ(box->size(), Vec3(2, 1, 2));
    EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.2f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.25f);
    EXPECT_FLOAT_EQ(capsule->height(), 0.8f);
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_TRUE(capsule->isTrigger());
    // The resolver returns the root object, and the joint ends up with the Rigidbody found on it.
    EXPECT_EQ(joint->connectedBody(), rb);
    EXPECT_EQ(joint->axis(), Vec3(0, 0, 1));
    EXPECT_EQ(joint->connectedAnchor(), Vec3(0, 1, 0));
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor());
    EXPECT_FLOAT_EQ(joint->lowTwistLimit(), -10.0f);
    EXPECT_FLOAT_EQ(joint->swing2Limit(), 15.0f);
    EXPECT_TRUE(joint->enableProjection());
    EXPECT_TRUE(joint->enableCollision());
    EXPECT_EQ(mesh->triangleCount(), 1);

    world.Birth(root);
    world.Birth(ramp);
    RaycastHit hit;
    // The box spans -1 to 1 in x and z and 0 to 1 in y. A ray at 0.9 hits only if the size was
    // applied, and a top at 1.0 instead of 0.5 shows that the centre was too.
    ASSERT_TRUE(Physics::Raycast({0.9f, 3, 0.9f}, Vectors::down, 10, 1 << kBox, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // The ramp was given no layer, so it is looked for on layer 0. At z = 1 its slope is 0.5 high,
    // and the lid's small colliders around the origin don't reach that far.
    EXPECT_TRUE(Physics::Raycast({0, 3, 1}, Vectors::down, 10, 1 << 0, hit));
    FixedStep();
    EXPECT_EQ(physics.activeJointCount(), 1);
    // A copy keeps the designer values and points its joint into the copy.
    GameObject* copy = world.Instantiate(root);
    auto* copiedJoint = copy->transform().Find("Lid")->gameObject()->GetComponent<CharacterJoint>();
    // The copied joint must not stay tied to the original crate's body.
    EXPECT_EQ(copiedJoint->connectedBody(), copy->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(copiedJoint->swing1Limit(), 20.0f);
    FixedStep();
    // The original's joint is still there, and the copy has added one of its own.
    EXPECT_EQ(physics.activeJointCount(), 2);
}

}  // namespace
}  // namespace physics_test
