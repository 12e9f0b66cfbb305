#pragma once
#include <cstdint>

#include "engine/physics/RaycastHit.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class Person;

// One of a rider's two contact points, half a unit ahead of or behind its centre.
// Once a frame it casts a ray straight down at the course and reports whether it stands
// on ground, a ramp (and which kind) or a boost pad. The rider's height, pitch, take-off
// and landing all follow from the two points. Points hang under unrotated nodes at the
// origin, so their local coordinates are world coordinates.
class Point : public Component {
public:
    Person* person = nullptr;  // the owning rider (set by Init)
    bool isOnGround = false;
    bool isOnSlope = false;
    bool isOnBigSlope = false;
    bool isOnBoost = false;
    bool isTouchLowSlope = false;
    // The ray starts this far above the point ...
    float rayPara = 1.2f;
    // ... and reaches this far below it, so a surface from 1.2 above to 0.1 below counts.
    float rayPara1 = 0.1f;
    int rayMask = 0;
    engine::RaycastHit raycastHit;

    void Init(Person* owner);
    void ResetPara();
    // The per-frame sample; the rider calls it for its front point, then its rear one.
    void PointUpdate();

    bool GetIsOnGround() const { return isOnGround; }
    bool GetIsOnSlope() const { return isOnSlope; }
    bool GetIsOnBigSlope() const { return isOnBigSlope; }
    bool GetIsOnBoost() const { return isOnBoost; }
    bool IsTouchLowSlope() const { return isTouchLowSlope; }
};

}  // namespace game
