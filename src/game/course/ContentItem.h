#pragma once
#include <array>

#include "engine/core/CloneMap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class LocalRotate;
class SnowMan;

// A course item placed by a content piece: coins, diamonds, keys, boxes, snowmen,
// ramps. Init puts a pooled item back into its first state; PlayCollectAnimation is the
// pick-up (a quick spin, a hop and a shrink) after which the item switches itself off
// until its piece is used again.
class ContentItem : public Component {
public:
    int id = 0;  // the content-resource table row this template is placed under
    WeakRef<engine::Rigidbody> mRigid;    // found at the first Init
    WeakRef<LocalRotate> localRotate;     // found among the descendants at the first Init
    WeakRef<engine::Collider> mCollider;  // designer-set: the pick-up trigger
    // The pick-up's spin, hop and shrink: always three, kept in place so a pick-up
    // mid-race asks nothing of the heap.
    std::array<engine::TweenHandle, 3> tweenList{};
    WeakRef<SnowMan> snowMan;  // designer-set
    float moveUp = 3;          // how far the pick-up lifts the item

    // A body settles this long after Init before physics takes it over.
    static constexpr float SettleTime = 1.0f;

    void Init();
    // Hands the rigid body to the physics.
    void Active();
    void PlayCollectAnimation();

    // The body and spinner found at run time point at the copy's own.
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool isFindRigid = false;
    bool isFindLocalRotate = false;
};

}  // namespace game
