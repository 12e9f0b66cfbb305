#pragma once
#include "engine/core/ComponentRegistry.h"
#include "game/riders/Person.h"

namespace game {

// Registers the rider components content may name (the contact point, ...).
void RegisterRiderComponents();

// The designer fields every kind of rider shares, for the registration of each kind:
//     PersonFields(registry.Register<Robot>("Robot")).Field("...", &Robot::...);
template <class T>
engine::ComponentTypeBuilder<T> PersonFields(engine::ComponentTypeBuilder<T> builder) {
    static_assert(std::is_base_of_v<Person, T>);
    builder.Field("entityRoot", static_cast<WeakRef<Transform> T::*>(&Person::entityRoot))
        .Field("mCollider", static_cast<WeakRef<engine::Collider> T::*>(&Person::mCollider))
        .Field("MaxSpeed", static_cast<float T::*>(&Person::MaxSpeed))
        .Field("perfectBoostSpeed", static_cast<float T::*>(&Person::perfectBoostSpeed))
        .Field("playStartRunInterval", static_cast<float T::*>(&Person::playStartRunInterval));
    return builder;
}

}  // namespace game
