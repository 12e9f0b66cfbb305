/*
 * Readies a course item for use and plays its pick-up effect. Init clears what the last use left
 * behind and holds a physics body still until Active frees it. PlayCollectAnimation runs Init
 * itself, then starts three tweens, the last of which switches the object off; their handles are
 * kept so the next Init can stop them.
 */
#include "game/course/ContentItem.h"

#include "engine/tween/Tween.h"
#include "game/course/LocalRotate.h"
#include "game/course/SnowMan.h"

namespace game {

void ContentItem::Init() {
    // A shrink left running would switch the object off again after it had been readied.
    for (engine::TweenHandle& tween : tweenList) {
        tween.Kill();
        tween = {};
    }
    gameObject()->SetActive(true);
    // The flag, not the reference, records the search, so an item without a body is not searched
    // again.
    if (!isFindRigid) {
        isFindRigid = true;
        mRigid = WeakRef<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    }
    if (engine::Rigidbody* body = mRigid.Get()) {
        body->SetVelocity(Vec3(0, 0, 0));
        body->SetAngularVelocity(Vec3(0, 0, 0));
        body->Sleep();
        // Kinematic until the item has settled where the piece put it.
        body->SetIsKinematic(true);
        // A repeated Init restarts the full wait instead of being cut short by the earlier call.
        CancelInvoke(this, &ContentItem::Active);
        Invoke(this, &ContentItem::Active, SettleTime);
    }
    if (!isFindLocalRotate) {
        isFindLocalRotate = true;
        localRotate = WeakRef<LocalRotate>(gameObject()->GetComponentInChildren<LocalRotate>(true));
    }
    if (LocalRotate* spinner = localRotate.Get()) spinner->Init();
    if (engine::Collider* trigger = mCollider.Get()) trigger->SetEnabled(true);
    if (SnowMan* snow = snowMan.Get()) snow->Init();
}

void ContentItem::Active() {
    if (engine::Rigidbody* body = mRigid.Get()) body->SetIsKinematic(false);
}

void ContentItem::PlayCollectAnimation() {
    engine::Collider* trigger = mCollider.Get();
    if (!trigger) return;
    // Must come before the trigger is disabled, because Init enables it.
    Init();
    trigger->SetEnabled(false);  // no second pick-up until the next Init
    // The spinner's node carries the look; an item without one animates itself.
    LocalRotate* spinner = localRotate.Get();
    Transform* node = spinner ? &spinner->transform() : &transform();
    const float yaw = node->localEulerAngles().y;
    // The relative turn ends at yaw 1980 whatever the start: from 90 it adds 1890, giving five
    // full turns plus 180.
    tweenList[0] = engine::Tween::LocalRotate(node, Vec3(0, 1980 - yaw, 0), 0.2f,
                                              engine::RotateMode::FastBeyond360)
                       .SetRelative()
                       .SetEase(engine::Ease::OutSine)
                       .SetOwner(this);
    tweenList[1] = engine::Tween::Move(node, engine::Vectors::up * moveUp, 0.2f)
                       .SetRelative()
                       .SetEase(engine::Ease::OutSine)
                       .SetOwner(this);
    // Starts after the 0.2 s spin and rise are over and ends at 0.4 s.
    tweenList[2] = engine::Tween::Scale(node, 0.0f, 0.1f)
                       .SetDelay(0.3f)
                       .SetEase(engine::Ease::OutSine)
                       .SetOwner(this)
                       .OnComplete([this] { gameObject()->SetActive(false); });
}

// Points the found references at the clone's own parts and drops the tween handles, so its Init
// cannot kill the source's tweens.
void ContentItem::OnCloned(const engine::CloneMap& map) {
    mRigid = WeakRef<engine::Rigidbody>(map.Remap(mRigid.Get()));
    localRotate = WeakRef<LocalRotate>(map.Remap(localRotate.Get()));
    tweenList.fill({});
}

}  // namespace game
