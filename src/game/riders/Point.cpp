#include "game/riders/Point.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Person.h"

namespace game {

void Point::Init(Person* owner) {
    person = owner;
    rayMask = static_cast<int>(ConstantVar::Mask_PointRay);
    ResetPara();
}

void Point::ResetPara() {
    isOnGround = false;
    isOnSlope = false;
    isOnBigSlope = false;
    isOnBoost = false;
}

void Point::PointUpdate() {
    if (!person) return;
    // A fallen rider's points freeze; a parked far-away rider keeps standing where it stood.
    if (person->isDead || (person->isFarFromPlayer && isOnGround)) return;

    Transform& t = transform();
    const Transform& rider = person->transform();
    Vec3 pos = t.position();
    pos.x = rider.position().x;
    Vec3 euler = t.eulerAngles();
    euler.x = rider.eulerAngles().x;
    t.SetPositionAndRotation(pos, engine::QuatFromEuler(euler));

    isOnBoost = false;
    isOnSlope = false;
    isOnBigSlope = false;

    const Vec3 origin = pos + Vec3(0, rayPara, 0);
    if (!Physics::Raycast(origin, Vec3(0, -1, 0), rayPara + rayPara1, rayMask, raycastHit)) {
        isOnGround = false;
        return;
    }
    const int layer = raycastHit.collider ? raycastHit.collider->gameObject()->layer() : 0;
    isTouchLowSlope = false;
    if (layer == ConstantVar::Layer_Slope || layer == ConstantVar::Layer_BigSlope ||
        layer == ConstantVar::Layer_lowSlope || layer == ConstantVar::Layer_HighSlope) {
        isOnSlope = true;
        isOnBigSlope = layer == ConstantVar::Layer_BigSlope;
        isTouchLowSlope = layer == ConstantVar::Layer_lowSlope;
    } else if (layer == ConstantVar::Layer_Boost) {
        isOnBoost = true;
    }
    isOnGround = true;

    // A fast rider that is not falling flies off a lip instead of being glued to the
    // surface below it; a slow or falling one is pulled onto the ground. Big ramps
    // always hold their riders.
    const float hitY = raycastHit.point.y;
    const float k = layer == ConstantVar::Layer_HighSlope ? 0.1f : 0.05f;
    const bool flies = person->GetVerticalVelocity() < 0.05f && pos.y - hitY >= k &&
                       person->GetSpeedFactor() >= 0.5f;
    if (isOnBigSlope || !flies) t.SetPosition(Vec3(pos.x, hitY, pos.z));
}

}  // namespace game
