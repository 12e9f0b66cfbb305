/*
 * Stands a box prop in a fixed first pose and makes its body jump away. Init opens the trigger and
 * resets prop and body; DoAnima closes the trigger and starts three tweens on the body, either on
 * a rider's touch or on the R key. Init has to run between two jumps, because DoAnima leaves the
 * trigger closed and the body shrunk to nothing.
 */
#include "game/course/TempBox.h"

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"

namespace game {

namespace {
// Layer 13 has no name of its own; riders on it count like those on Layer_Person.
constexpr int kSecondPersonLayer = 13;
}  // namespace

void TempBox::Init() {
    if (engine::Collider* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(true);
    Transform& t = transform();
    t.SetLocalPosition(StandPosition);
    t.SetLocalRotation(engine::QuatFromEuler(StandEuler));
    t.SetLocalScale(Vec3(StandScale));
    if (Transform* body = moveItem.Get()) {
        // A jump still running would pull the body away from its first pose again.
        engine::Tween::KillTarget(body);
        body->SetLocalPosition(Vec3(0, 0, 0));
        body->SetLocalRotation(engine::QuatIdentity());
        body->SetLocalScale(Vec3(1, 1, 1));
    }
}

void TempBox::DoAnima() {
    // Closed before the body is checked, so one touch starts one jump and the trigger goes off
    // even when moveItem is unset.
    if (engine::Collider* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
    Transform* body = moveItem.Get();
    if (!body) return;
    const float yaw = body->localEulerAngles().y;
    // The turn is relative, so taking off the current yaw ends it on three full turns: from yaw 90
    // it adds 990 and reaches 1080.
    engine::Tween::Rotate(body, Vec3(0, 1080 - yaw, 0), 0.2f, engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(engine::Ease::OutSine)
        .SetOwner(this);
    engine::Tween::Move(body, engine::Vectors::up * 1.5f, 0.2f)
        .SetRelative()
        .SetEase(engine::Ease::OutSine)
        .SetOwner(this);
    // The delay equals the length of the spin and rise, so the shrinking starts as they end and
    // the whole jump takes 0.3 seconds.
    engine::Tween::Scale(body, 0.0f, 0.1f)
        .SetDelay(0.2f)
        .SetEase(engine::Ease::OutSine)
        .SetOwner(this);
}

void TempBox::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()) return;
    const int layer = other->gameObject()->layer();
    if (layer == ConstantVar::Layer_Person || layer == kSecondPersonLayer) DoAnima();
}

void TempBox::Update() {
    if (!Input::GetKeyUp(engine::Key::R)) return;
    Init();
    DoAnima();
}

}  // namespace game
